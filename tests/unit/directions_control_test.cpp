// The map control's directions methods: the request goes to the endpoint setting,
// the listing reads the control's model, and the display scripts go through the
// command channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/FixtureServer.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaDirections.h"
#include "support/MapSession.h"

namespace orvista {
namespace {

using test::FixtureFile;
using test::FixtureResponse;
using test::FixtureServer;
using test::ScopedSettings;
using test::TMapSession;
using test::Wrapped;

// The fixture answer holds two routes. The test follows them from the request target through the
// control's model to the step listing.
TEST(DirectionsControl, GetDirectionsAsksTheConfiguredServiceAndFillsTheModel) {
  FixtureServer Server;
  Server.Answer(
      "/maps/api/directions/json",
      FixtureResponse{
          200, "application/json", FixtureFile("directions/driving_alternatives.json"), {}});
  // The override lasts as long as Use, so it has to stand before GetDirections builds its URL from
  // the endpoint setting.
  ScopedSettings Use([&](auto& S) { S.DirectionsEndpoint = Server.BaseUrl(); });
  TMapSession Session;
  TOrvista& Map = Session.Map();
  TStringList WayPoints{"Wannsee"};
  Map.GetDirections("Berlin Mitte", "Potsdam", true, tmBicycling, usImperial, lnGerman, true, true,
                    false, &WayPoints, true);
  ASSERT_EQ(Server.RequestCount(), 1u);
  // The single waypoint is joined to the optimize prefix by a bar, giving "optimize:true|Wannsee",
  // and the space in the origin becomes %20.
  EXPECT_EQ(Server.Requests()[0].Target,
            "/maps/api/directions/json?origin=Berlin%20Mitte&destination=Potsdam"
            "&alternatives=true&mode=bicycling&units=imperial&language=de&avoid=highways"
            "&waypoints=optimize:true|Wannsee&sensor=false");
  ASSERT_EQ(Map.Directions()->Count(), 2);
  EXPECT_EQ(Map.Directions()->GetOwner(), &Map);
  // Each route finds its way back to the control through the model's owner, which is why the owner
  // is checked first.
  EXPECT_EQ(Map.Directions()->GetItem(0)->Orvista(), &Map);

  TStringList Lines;
  Map.FillDirectionList(&Lines, 1);
  EXPECT_EQ(Lines.Lines(), (std::vector<std::string>{"Head south (35.0 km)"}));
  // With two routes the valid indexes are 0 and 1. Index 2 has to fail before any line is added,
  // so the list still holds the one line from route 1.
  EXPECT_THROW(Map.FillDirectionList(&Lines, 2), EListError);
  EXPECT_EQ(Lines.Count(), 1);

  // Directions polylines leave the numbering of the map's polylines alone.
  EXPECT_EQ(Map.Polylines()->Add()->Polyline()->ItemIndex(), 1);
}

TEST(DirectionsControl, AnUnreachableServiceRaisesCannotOpenUrl) {
  // Nothing listens on this port, so the connection itself fails and no HTTP answer is involved.
  const std::string Endpoint = "http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort());
  ScopedSettings Use([&](auto& S) { S.DirectionsEndpoint = Endpoint; });
  TMapSession Session;
  try {
    Session.Map().GetDirections("a", "b", false, tmDriving, usMetric, lnDefault, false, false,
                                false, nullptr, false);
    // Without this line a call that raised nothing would pass the test silently.
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Cannot open URL " + Endpoint +
                               "/maps/api/directions/json?origin=a&destination=b"
                               "&alternatives=false&units=metric&sensor=false");
  }
}

TEST(DirectionsControl, RenderAndRemoveGoThroughTheCommandChannel) {
  TMapSession Session;
  TOrvista& Map = Session.Map();
  TStringList Two{"A", "B"};
  // Callback returns the commands issued while the lambda runs, in order, so the drawing script
  // has to come before the removal script.
  std::vector<std::string> Sent = Session.Callback([&] {
    EXPECT_TRUE(Map.RenderDirections("Berlin", "Potsdam", tmDriving, false, false, &Two, false));
    EXPECT_TRUE(Map.RemoveDirections());
  });
  EXPECT_EQ(Sent, (std::vector<std::string>{
                      Wrapped("calcDirections(\"Berlin\", \"Potsdam\", "
                              "google.maps.TravelMode.DRIVING, false, false, "
                              "[{ location: 'A'}, { location: 'B'}], false);"),
                      Wrapped("if (directionsDisplay) directionsDisplay.setMap(null);")}));
  // Drawing a route leaves the model alone.
  EXPECT_EQ(Map.Directions()->Count(), 0);
}

} // namespace
} // namespace orvista
