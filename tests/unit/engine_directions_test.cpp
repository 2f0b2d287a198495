// The answer to the local engine's directions requests: the page's request asked of
// the configured provider (here OSRM and the Routes API against their fixtures) and
// the routes written as a DirectionsResult.
#include <gtest/gtest.h>
#include <simdjson.h>

#include <string>

#include "fixtures/FixtureServer.h"
#include "fixtures/ProviderFixtures.h"
#include "orvista/platform/Settings.h"
#include "services/relay/EngineDirections.h"

namespace orvista {
namespace {

using test::FixtureFile;
using test::FixtureResponse;
using test::FixtureServer;
using test::ScopedSettings;

// Server is declared before Use, so the settings that point at it are undone before the server
// goes away.
class EngineDirectionsTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::ServeEveryProviderFixture(Server);
    Use = std::make_unique<ScopedSettings>([&](auto& S) {
      S.DirectionsProvider = "osrm";
      S.GeocodingProvider = "nominatim";
      S.DirectionsEndpoint = Server.BaseUrl();
      S.GeocodingEndpoint = Server.BaseUrl();
      // Set although osrm is the provider here, because one test switches to the Routes API and
      // must reach the fixtures as well.
      S.RoutesEndpoint = Server.BaseUrl();
      S.ServicesApiKey = "fixture-key";
      S.GeocodingRequestsPerSecond = 0;
    });
  }
  // Answer keeps the raw text for tests that compare it as a whole. The returned element points
  // into Parser, so the next Ask makes it invalid: read everything needed from one result before
  // asking again.
  simdjson::dom::element Ask(const std::string& Request) {
    Answer = services::AnswerEngineDirections(Request, *platform::Settings());
    return Parser.parse(Answer).value();
  }

  FixtureServer Server;
  std::unique_ptr<ScopedSettings> Use;
  std::string Answer;
  simdjson::dom::parser Parser;
};

TEST_F(EngineDirectionsTest, TheProvidersRoutesComeBackAsADirectionsResult) {
  Server.AnswerPrefix("/route/v1/",
                      [Body = FixtureFile("osrm/monaco_drive.json")](const test::FixtureRequest&) {
                        return FixtureResponse{200, "application/json", Body, {}};
                      });
  const auto Result = Ask(R"({"origin":"43.72956,7.41337","destination":"43.73743,7.4219",)"
                          R"("travelMode":"DRIVING","unitSystem":1,"avoidHighways":true})");
  // OSRM takes longitude before latitude, so the origin "43.72956,7.41337" becomes
  // "7.41337,43.72956". avoidHighways turns into exclude=motorway.
  EXPECT_EQ(Server.Requests().back().Target,
            "/route/v1/driving/7.41337,43.72956;7.4219,43.73743?overview=full&steps=true"
            "&geometries=polyline&alternatives=false&exclude=motorway");
  EXPECT_EQ(std::string_view(Result["status"]), "OK");
  const auto Route = Result["routes"].at(0);
  EXPECT_EQ(Result["routes"].get_array().size(), 1u);
  EXPECT_EQ(std::string_view(Route["summary"]), "Boulevard Charles III, Boulevard du Larvotto");
  EXPECT_EQ(std::string_view(Route["copyrights"]), "© OpenStreetMap contributors");
  // The bounds have the five decimals of an encoded polyline, while the end of the leg below has
  // six: 7.42187 here and 7.421874 there.
  EXPECT_DOUBLE_EQ(double(Route["bounds"]["south"]), 43.72955);
  EXPECT_DOUBLE_EQ(double(Route["bounds"]["east"]), 7.42187);
  EXPECT_GT(Route["overview_path"].get_array().size(), 20u);
  EXPECT_DOUBLE_EQ(double(Route["overview_path"].at(0)["lat"]), 43.72955);
  const auto Leg = Route["legs"].at(0);
  EXPECT_EQ(std::string_view(Leg["start_address"]), "Boulevard Charles III");
  EXPECT_EQ(std::string_view(Leg["distance"]["text"]), "0.8 mi"); // imperial asked for
  // The value stays in metres whatever unit the text uses: 1266 / 1609.344 is about 0.79, written
  // as "0.8 mi".
  EXPECT_EQ(int64_t(Leg["distance"]["value"]), 1266);
  EXPECT_DOUBLE_EQ(double(Leg["end_location"]["lng"]), 7.421874);
  ASSERT_EQ(Leg["steps"].get_array().size(), 8u);
  const auto Step = Leg["steps"].at(1);
  EXPECT_EQ(std::string_view(Step["instructions"]),
            "Enter the roundabout and take the 2nd exit onto <b>Tunnel de la Colle</b>");
  EXPECT_EQ(std::string_view(Step["travel_mode"]), "DRIVING");
  EXPECT_EQ(int64_t(Step["duration"]["value"]), 4);
  // Two points are the fewest that make a line to draw for the step.
  EXPECT_GE(Step["path"].get_array().size(), 2u);
}

TEST_F(EngineDirectionsTest, PlacesWaypointsAndOptionsReachTheProvider) {
  const auto Result =
      Ask(R"({"origin":"Louvre","destination":"48.87379,2.29503","travelMode":"WALKING",)"
          R"("waypoints":[{"location":"Notre-Dame","stopover":false},{"location":"Eiffel"}],)"
          R"("provideRouteAlternatives":false})");
  EXPECT_EQ(std::string_view(Result["status"]), "OK");
  // The last request is the route, since the places given by name must first be turned into
  // coordinates. The order is origin, waypoints as listed, destination, each with its longitude
  // first.
  EXPECT_EQ(Server.Requests().back().Path,
            "/route/v1/walking/2.33764,48.86061;2.3499,48.85297;2.29448,48.85837;2.29503,48.87379");
  const auto Route = Result["routes"].at(0);
  // Four points give three legs: with OSRM the waypoint marked as no stopover still divides the
  // route.
  EXPECT_EQ(Route["legs"].get_array().size(), 3u);
  // A place asked for by name keeps that name as its address, whereas the coordinates in the test
  // above got a street name.
  EXPECT_EQ(std::string_view(Route["legs"].at(0)["start_address"]), "Louvre");
  EXPECT_EQ(std::string_view(Route["legs"].at(0)["steps"].at(0)["travel_mode"]), "WALKING");
  // One entry for each of the two waypoints.
  EXPECT_EQ(Route["waypoint_order"].get_array().size(), 2u);

  // The Routes API: a waypoint that is no stopover is a via point.
  ScopedSettings Routes([](auto& S) { S.DirectionsProvider = "routes"; });
  EXPECT_EQ(std::string_view(
                Ask(R"({"origin":"Louvre","destination":"Eiffel",)"
                    R"("waypoints":[{"location":"Notre-Dame","stopover":false}]})")["status"]),
            "OK");
  // The place goes out as an address in the request body, not as coordinates as it does for OSRM.
  EXPECT_NE(Server.Requests().back().Body.find(
                R"("intermediates":[{"via":true,"address":"Notre-Dame"}])"),
            std::string::npos)
      << Server.Requests().back().Body;
}

TEST_F(EngineDirectionsTest, NoRouteBadRequestsAndFailuresHaveTheirStatus) {
  EXPECT_EQ(std::string_view(Ask(R"({"origin":"Louvre","destination":"no route"})")["status"]),
            "ZERO_RESULTS");
  // The routes member is there even when empty, so the page can read its length without a check.
  EXPECT_EQ(Answer, R"({"status":"ZERO_RESULTS","routes":[]})");
  // In turn: no text, an array instead of an object, a missing destination, text that is cut off,
  // and numbers in place of the two places. Each still gets an answer that parses, or Ask itself
  // would throw.
  for (const char* Bad :
       {"", "[1]", "{\"origin\":\"Louvre\"}", "{\"origin\":", "{\"origin\":1,\"destination\":2}"}) {
    EXPECT_EQ(std::string_view(Ask(Bad)["status"]), "INVALID_REQUEST") << Bad;
  }
  // Begun only now, so the log text below comes from the failing request alone.
  test::CapturedServiceLog Log;
  const auto Failed = Ask(R"({"origin":"Louvre","destination":"-89,0"})");
  EXPECT_EQ(std::string_view(Failed["status"]), "UNKNOWN_ERROR");
  // The provider answered with HTTP 200, yet a body that cannot be read is a failure and must not
  // pass for ZERO_RESULTS.
  EXPECT_EQ(std::string_view(Failed["error_message"]),
            "routing service answered 200: malformed answer");
  EXPECT_EQ(Answer.find("127.0.0.1"), std::string::npos); // the URL stays in the log
  EXPECT_NE(Log.Text().find("127.0.0.1"), std::string::npos);
}

} // namespace
} // namespace orvista
