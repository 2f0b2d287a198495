// The Routes API backend against its fixture: the computeRoutes request (body,
// field mask, key header) and the answer read into the directions model.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "fixtures/FixtureServer.h"
#include "fixtures/ProviderFixtures.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaDirections.h"
#include "services/providers/ServiceLog.h"

namespace orvista {
namespace {

using test::FixtureFile;
using test::FixtureResponse;
using test::FixtureServer;
using test::ScopedSettings;

// The tests compare the X-Goog-FieldMask header with this text as a whole, so the order of the
// fields and the lack of spaces count as much as their names. A request that may reorder its stops
// carries one more field, appended after these.
constexpr const char* kMask =
    "routes.description,routes.viewport,routes.polyline.encodedPolyline,"
    "routes.legs.distanceMeters,routes.legs.duration,routes.legs.startLocation,"
    "routes.legs.endLocation,routes.legs.localizedValues,routes.legs.steps.distanceMeters,"
    "routes.legs.steps.staticDuration,routes.legs.steps.polyline.encodedPolyline,"
    "routes.legs.steps.startLocation,routes.legs.steps.endLocation,"
    "routes.legs.steps.navigationInstruction,routes.legs.steps.localizedValues,"
    "routes.legs.steps.travelMode,geocodingResults";

// Gives each test its own server, settings override and map. The order of the members matters:
// they are destroyed from the last to the first, so the map goes before the override, and the
// override goes before the server whose address it holds.
class RoutesTest : public ::testing::Test {
protected:
  void SetUp() override { test::ServeRoutesFixture(Server); }
  // Selects the Routes backend and points it at this test's server. It has to run before the first
  // request, because the server's address is only known at run time; the key can be replaced to
  // see how it travels.
  void Use(const std::string& Key = "fixture-key") {
    Settings = std::make_unique<ScopedSettings>([&](auto& S) {
      S.DirectionsProvider = "routes";
      S.RoutesEndpoint = Server.BaseUrl();
      S.ServicesApiKey = Key;
      S.DirectionsEndpoint = "http://127.0.0.1:1"; // never asked
    });
  }
  // Shortens GetDirections for the tests that don't vary units, language or the avoid options.
  // Mind the order: here Alternatives comes after Optimize, while GetDirections takes it before
  // the mode, so arguments can't be copied from one call to the other.
  void Get(const std::string& Origin, const std::string& Destination, TTravelMode Mode = tmDriving,
           const TStrings* WayPoints = nullptr, bool Optimize = false, bool Alternatives = false,
           bool StripHTML = false) {
    Map.GetDirections(Origin, Destination, Alternatives, Mode, usMetric, lnDefault, StripHTML,
                      false, false, WayPoints, Optimize);
  }

  FixtureServer Server;
  std::unique_ptr<ScopedSettings> Settings;
  TOrvista Map{nullptr};
};

// Sends one place as coordinates and one as text, since the two take different forms in the body:
// "52.51704,13.38886" becomes a latLng pair, the street an address. The key holds a space and an
// ampersand to show that a header carries it as it is, without the encoding a URL would need.
TEST_F(RoutesTest, SendsOneComputeRoutesPostWithKeyAndFieldMask) {
  Use("AIza key&1");
  // The three flags after the language are strip HTML, avoid highways and avoid tolls, so this
  // call asks only for tolls to be avoided. That is why the body below has avoidTolls true and
  // avoidHighways false.
  Map.GetDirections("52.51704,13.38886", "Brückenstraße 1, Berlin", false, tmDriving, usMetric,
                    lnGerman, false, false, true, nullptr, false);
  const auto Requests = Server.Requests();
  // Stops the test on any other count, because the next line takes the first request without a
  // check.
  ASSERT_EQ(Requests.size(), 1u);
  const auto& R = Requests[0];
  EXPECT_EQ(R.Method, "POST");
  EXPECT_EQ(R.Target, "/directions/v2:computeRoutes");
  EXPECT_EQ(R.Header("X-Goog-Api-Key"), "AIza key&1");
  EXPECT_EQ(R.Header("X-Goog-FieldMask"), kMask);
  EXPECT_EQ(R.Header("Content-Type"), "application/json");
  // Use leaves the user agent alone, so the header has to equal the one in default-constructed
  // settings.
  EXPECT_EQ(R.Header("User-Agent"), platform::TSettings().ServicesUserAgent);
  // The whole body is compared, so a change in the order of members fails here too. It also shows
  // what is left out: without waypoints there is neither an intermediates list nor an
  // optimizeWaypointOrder member.
  EXPECT_EQ(R.Body, "{\"origin\":{\"location\":{\"latLng\":{\"latitude\":52.51704,\"longitude\":"
                    "13.38886}}},\"destination\":{\"address\":\"Brückenstraße 1, Berlin\"},"
                    "\"travelMode\":\"DRIVE\",\"computeAlternativeRoutes\":false,"
                    "\"routeModifiers\":{\"avoidTolls\":true,\"avoidHighways\":false},"
                    "\"languageCode\":\"de\",\"units\":\"METRIC\","
                    "\"polylineEncoding\":\"ENCODED_POLYLINE\"}");
  EXPECT_EQ(Map.Directions()->Count(), 1);
}

TEST_F(RoutesTest, ModesAndOptionsCarryOverIntoTheBody) {
  Use();
  // The lists differ only in the "via:" prefix. It is cut from the address and becomes a
  // "via":true member, and one such entry is enough to stop the reordering of the whole list.
  TStringList Two{"Louvre", "via:Notre-Dame"};
  TStringList Stops{"Louvre", "Notre-Dame"};
  // Has lists texts the body must contain, HasNot texts it must not contain anywhere. The table
  // fixes some less obvious rules: walking drops routeModifiers even though highways are to be
  // avoided, and alternatives asked for together with waypoints are sent as false.
  struct TCase {
    TTravelMode Mode;
    bool Alternatives, AvoidHighways, Optimize;
    TUnits Units;
    const TStrings* WayPoints;
    std::vector<std::string> Has, HasNot;
  };
  const TCase Cases[] = {
      {tmWalking,
       false,
       true,
       false,
       usImperial,
       nullptr,
       {"\"travelMode\":\"WALK\"", "\"units\":\"IMPERIAL\""},
       {"routeModifiers"}},
      {tmBicycling,
       true,
       false,
       false,
       usMetric,
       nullptr,
       {"\"travelMode\":\"BICYCLE\"", "\"computeAlternativeRoutes\":true"},
       {"intermediates"}},
      {tmDriving,
       true,
       true,
       true,
       usMetric,
       &Two,
       {"\"intermediates\":[{\"address\":\"Louvre\"},{\"via\":true,\"address\":\"Notre-Dame\"}]",
        "\"routeModifiers\":{\"avoidTolls\":false,\"avoidHighways\":true}",
        "\"computeAlternativeRoutes\":false"},
       // The service refuses to reorder around a via point: the order stays as given.
       {"optimizeWaypointOrder"}},
      {tmDriving,
       false,
       false,
       true,
       usMetric,
       &Stops,
       {"\"intermediates\":[{\"address\":\"Louvre\"},{\"address\":\"Notre-Dame\"}]",
        "\"optimizeWaypointOrder\":true"},
       {"via"}},
  };
  for (const TCase& C : Cases) {
    // Forgets the previous case's request, so that the count of one and the first entry below
    // belong to this case.
    Server.ClearRequests();
    Map.GetDirections("Eiffel Tower", "Arc de Triomphe", C.Alternatives, C.Mode, C.Units, lnDefault,
                      false, C.AvoidHighways, false, C.WayPoints, C.Optimize);
    ASSERT_EQ(Server.RequestCount(), 1u);
    const auto R = Server.Requests()[0];
    for (const auto& Text : C.Has)
      EXPECT_NE(R.Body.find(Text), std::string::npos) << Text << "\n" << R.Body;
    for (const auto& Text : C.HasNot)
      EXPECT_EQ(R.Body.find(Text), std::string::npos) << Text << "\n" << R.Body;
    // Reordering waypoints needs their order in the mask.
    const bool Reordered = C.Optimize && C.WayPoints != &Two;
    // Only the last case gets the longer mask. The one before it also asks for optimizing, but its
    // list holds a via point, so its order stays and no index is requested.
    EXPECT_EQ(R.Header("X-Goog-FieldMask"),
              std::string(kMask) + (Reordered ? ",routes.optimizedIntermediateWaypointIndex" : ""));
  }
  // Why the order was kept is logged once, however often it happens.
  test::CapturedServiceLog Again;
  // The via case in the table has already caused this line to be logged. Without forgetting it,
  // the two calls below would add nothing and the capture would stay empty.
  services::ForgetServiceLinesLoggedOnce();
  for (int I = 0; I < 2; ++I)
    Map.GetDirections("Eiffel Tower", "Arc de Triomphe", false, tmDriving, usMetric, lnDefault,
                      false, false, false, &Two, true);
  ASSERT_EQ(Again.Lines().size(), 1u) << Again.Text();
  EXPECT_NE(Again.Text().find("when any of them is a via point"), std::string::npos);
}

// Small numbers are easily written with an exponent. Here 1e-7 goes in as such and has to come out
// as 0.0000001, and the negative longitude has to keep its sign and all its digits.
TEST_F(RoutesTest, CoordinatesNearZeroArePlainDecimalsInTheBody) {
  Use();
  Get("1e-7,-0.0000025", "Louvre");
  // Searching backwards from position 0 can only match at the very start, so a result of 0 means
  // that the body begins with this text. The rest of the body is left unchecked.
  EXPECT_EQ(Server.Requests()[0].Body.rfind(
                "{\"origin\":{\"location\":{\"latLng\":{\"latitude\":0.0000001,"
                "\"longitude\":-0.0000025}}},\"destination\":{\"address\":\"Louvre\"}",
                0),
            0u)
      << Server.Requests()[0].Body;
}

TEST_F(RoutesTest, ReadsTheAnswerIntoTheModel) {
  Use();
  // Replaces the answer that SetUp registered for this path, so it has to come before the request.
  Server.Answer("/directions/v2:computeRoutes",
                FixtureResponse{200, "application/json", FixtureFile("routes/one_route.json"), {}});
  Get("52.51704,13.38886", "Brückenstraße 1, Berlin");
  ASSERT_EQ(Map.Directions()->Count(), 1);
  const TRoute* Route = Map.Directions()->GetItem(0);
  EXPECT_EQ(Route->Summary(), "Brückenstraße");
  // The credit Google's terms ask for, with the year of the answer.
  const auto Today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  // The expected year comes from the system clock, in UTC, so the text needs no edit when the year
  // changes.
  EXPECT_EQ(Route->CopyRights(),
            "Powered by Google, ©" +
                std::to_string(static_cast<int>(std::chrono::year_month_day(Today).year())) +
                " Google");
  EXPECT_DOUBLE_EQ(Route->Bounds()->SouthWest()->Latitude(), 52.51704);
  EXPECT_DOUBLE_EQ(Route->Bounds()->SouthWest()->Longitude(), 13.38886);
  EXPECT_DOUBLE_EQ(Route->Bounds()->NorthEast()->Latitude(), 52.5204);
  EXPECT_DOUBLE_EQ(Route->Bounds()->NorthEast()->Longitude(), 13.39333);
  // Four points make index 3 the last one; the assertion keeps the calls below inside the list.
  ASSERT_EQ(Route->Polyline()->Path()->Count(), 4);
  EXPECT_DOUBLE_EQ(Route->Polyline()->Path()->GetItem(0)->Latitude(), 52.51704);
  EXPECT_DOUBLE_EQ(Route->Polyline()->Path()->GetItem(3)->Longitude(), 13.3931);

  ASSERT_EQ(Route->Legs()->Count(), 1);
  const TLeg* Leg = Route->Legs()->GetItem(0);
  // Numbers and texts are separate values: distances are whole metres and durations whole seconds,
  // so 596 goes with "0.6 km" and 75 with "1 min".
  EXPECT_EQ(Leg->Distance(), 596);
  EXPECT_EQ(Leg->DistanceText(), "0.6 km");
  EXPECT_EQ(Leg->Duration(), 75);
  EXPECT_EQ(Leg->DurationText(), "1 min");
  EXPECT_EQ(Leg->StartAddress(), ""); // given as coordinates
  // The end address is the destination just as it was asked for, which is also why a start given
  // as coordinates has none.
  EXPECT_EQ(Leg->EndAddress(), "Brückenstraße 1, Berlin");
  EXPECT_DOUBLE_EQ(Leg->EndLocation()->Latitude(), 52.5204);
  EXPECT_DOUBLE_EQ(Leg->StartLocation()->Longitude(), 13.38886);

  ASSERT_EQ(Leg->Steps()->Count(), 2);
  const TStep* Second = Leg->Steps()->GetItem(1);
  EXPECT_EQ(Second->Instructions(), "Turn left onto Brückenstraße");
  EXPECT_EQ(Second->Distance(), 279);
  EXPECT_EQ(Second->DistanceText(), "0.3 km");
  EXPECT_EQ(Second->Duration(), 35);
  EXPECT_EQ(Second->DurationText(), "1 min");
  EXPECT_EQ(Second->TravelMode(), tmDriving);
  EXPECT_DOUBLE_EQ(Second->StartLocation()->Latitude(), 52.5179);
  EXPECT_DOUBLE_EQ(Second->EndLocation()->Longitude(), 13.3931);
  ASSERT_EQ(Second->Polyline()->Path()->Count(), 2);
  EXPECT_DOUBLE_EQ(Second->Polyline()->Path()->GetItem(1)->Latitude(), 52.5204);

  TStringList Lines;
  // The second argument picks the route by its index. Each step becomes one line, its instruction
  // followed by its distance text in parentheses.
  Map.FillDirectionList(&Lines, 0);
  EXPECT_EQ(Lines.Lines(), (std::vector<std::string>{"Head east on Lindenweg (0.3 km)",
                                                     "Turn left onto Brückenstraße (0.3 km)"}));
}

// The instruction arrives as plain text, although it looks like it contains a tag. Without
// stripping it is escaped for use as HTML, so < becomes &lt; and & becomes &amp;. With stripping
// it is handed over unchanged, and "<left>" must survive.
TEST_F(RoutesTest, InstructionsAreEscapedHtmlOrPlainText) {
  Use();
  // One leg with two incomplete steps: the first has an instruction and a travel mode but no
  // distance, the second has a distance and a duration but no display texts. The same answer
  // serves both passes of the loop, so only the strip flag differs.
  Server.Answer("/directions/v2:computeRoutes",
                FixtureResponse{200,
                                "application/json",
                                R"({"routes":[{"legs":[{"steps":[{"navigationInstruction":)"
                                R"({"instructions":"Keep <left> at A & B"},"travelMode":"WALK"},)"
                                R"({"distanceMeters":1234,"staticDuration":"90s"}]}]}]})",
                                {}});
  for (const bool Strip : {false, true}) {
    Get("a", "b", tmDriving, nullptr, false, false, Strip);
    const TStep* Step = Map.Directions()->GetItem(0)->Legs()->GetItem(0)->Steps()->GetItem(0);
    EXPECT_EQ(Step->Instructions(),
              Strip ? "Keep <left> at A & B" : "Keep &lt;left&gt; at A &amp; B");
    // Missing members read as absent: protobuf JSON leaves out zeros and empty lists.
    EXPECT_EQ(Step->Distance(), 0);
    // An absent distance gives an empty text, not one that says zero.
    EXPECT_EQ(Step->DistanceText(), "");
    EXPECT_EQ(Step->TravelMode(), tmWalking);
    // Values without their display texts get texts written here.
    const TStep* Next = Map.Directions()->GetItem(0)->Legs()->GetItem(0)->Steps()->GetItem(1);
    // 1234 metres are cut to one decimal, "1.2 km". "90s" is read as 90 seconds, and a minute and
    // a half is shown as "2 mins".
    EXPECT_EQ(Next->DistanceText(), "1.2 km");
    EXPECT_EQ(Next->Duration(), 90);
    EXPECT_EQ(Next->DurationText(), "2 mins");
  }
}

// Leg addresses have to follow the order of the visit, not the order of the list. With Louvre and
// Notre-Dame swapped, the first leg ends at Notre-Dame and the last one starts at the Louvre; two
// stops make three legs.
TEST_F(RoutesTest, SeveralLegsInTheOptimizedOrderAndAlternatives) {
  Use();
  TStringList WayPoints{"Louvre", "Notre-Dame"};
  Get("Eiffel Tower", "Arc de Triomphe", tmWalking, &WayPoints, true);
  ASSERT_EQ(Map.Directions()->Count(), 1);
  const TRoute* Route = Map.Directions()->GetItem(0);
  ASSERT_EQ(Route->Legs()->Count(), 3);
  // The fixture visits the intermediate places in reverse order.
  const char* Expected[][2] = {
      {"Eiffel Tower", "Notre-Dame"}, {"Notre-Dame", "Louvre"}, {"Louvre", "Arc de Triomphe"}};
  for (int I = 0; I < 3; ++I) {
    const TLeg* Leg = Route->Legs()->GetItem(I);
    EXPECT_EQ(Leg->StartAddress(), Expected[I][0]) << I;
    EXPECT_EQ(Leg->EndAddress(), Expected[I][1]) << I;
    ASSERT_EQ(Leg->Steps()->Count(), 2);
    EXPECT_EQ(Leg->Steps()->GetItem(0)->TravelMode(), tmWalking);
    // The last step has to end where its leg ends, so steps and legs can't be mixed up between
    // legs.
    EXPECT_DOUBLE_EQ(Leg->Steps()->GetItem(1)->EndLocation()->Latitude(),
                     Leg->EndLocation()->Latitude());
  }
  EXPECT_DOUBLE_EQ(Route->Legs()->GetItem(1)->StartLocation()->Latitude(), 48.85297);

  // Asks for alternatives this time, without waypoints. A count of two also shows that the new
  // result replaces the earlier route and isn't added to it.
  Get("Eiffel Tower", "Louvre", tmDriving, nullptr, false, true);
  ASSERT_EQ(Map.Directions()->Count(), 2);
  EXPECT_EQ(Map.Directions()->GetItem(0)->Summary(), "Fixture Road");
  EXPECT_EQ(Map.Directions()->GetItem(1)->Summary(), "Fixture Avenue");
}

// Finding no route is an answer, not a failure: nothing is thrown, and the model is emptied. A
// failed request, tested below, throws and keeps the previous result.
TEST_F(RoutesTest, NoRouteOrAnUnknownPlaceLeavesTheModelEmpty) {
  Use();
  for (const char* Destination : {"no route", "nowhere"}) {
    // Loads a route in each pass, so that the count of 0 afterwards proves that the model was
    // cleared and not just never filled.
    Get("Eiffel Tower", "Louvre");
    ASSERT_EQ(Map.Directions()->Count(), 1);
    EXPECT_NO_THROW(Get("Eiffel Tower", Destination));
    EXPECT_EQ(Map.Directions()->Count(), 0) << Destination;
  }
}

TEST_F(RoutesTest, FailuresNameTheServiceAndTheCauseWithTheUrlOnlyInTheLog) {
  // The first three cases leave Answer empty, since the fixture reacts to their key or destination
  // by itself; the others replace the answer. A 400 whose details give API_KEY_INVALID counts as a
  // rejected key, just like the 403, and a 200 with an unreadable body is still an error.
  struct TCase {
    std::string Key, Destination;
    std::function<void(FixtureServer&)> Answer;
    std::string Error;
  };
  const TCase Cases[] = {
      {"rejected-key", "Louvre", nullptr, "routing service answered 403: key rejected"},
      {"quota-key", "Louvre", nullptr, "routing service answered 429: quota exceeded"},
      {"fixture-key", "malformed", nullptr, "routing service answered 200: malformed answer"},
      {"bad-key", "Louvre",
       [](FixtureServer& S) {
         S.Answer(
             "/directions/v2:computeRoutes",
             FixtureResponse{
                 400,
                 "application/json",
                 R"({"error":{"code":400,"message":"API key not valid. Please pass a valid API key.","status":"INVALID_ARGUMENT","details":[{"reason":"API_KEY_INVALID"}]}})",
                 {}});
       },
       "routing service answered 400: key rejected"},
      {"fixture-key", "Louvre",
       [](FixtureServer& S) {
         S.Answer("/directions/v2:computeRoutes",
                  FixtureResponse{503, "text/html", "<h1>down</h1>", {}});
       },
       "routing service answered 503: service failure"},
  };
  for (const TCase& C : Cases) {
    // A server for each case, so that an answer replaced in one doesn't carry over into the next.
    FixtureServer Own;
    test::ServeRoutesFixture(Own);
    ScopedSettings Settings([&](auto& S) {
      S.DirectionsProvider = "routes";
      S.RoutesEndpoint = Own.BaseUrl();
      S.ServicesApiKey = "fixture-key";
    });
    Get("Eiffel Tower", "Louvre"); // a previous result stays on failure
    // Comes after the first request, which needs the normal answer to fill the model.
    if (C.Answer) C.Answer(Own);
    // Changes only the key; the provider and endpoint set above stay in force. The first request
    // has already gone out with a key the fixture accepts.
    ScopedSettings Key([&](auto& S) { S.ServicesApiKey = C.Key; });
    // Starts capturing after the good request, so the single line expected below comes from the
    // failing one.
    test::CapturedServiceLog Log;
    try {
      Get("Eiffel Tower", C.Destination);
      ADD_FAILURE() << "no error for " << C.Error;
    } catch (const Exception& Error) {
      // Compared as a whole, so neither a URL nor a key can slip into what the caller sees.
      EXPECT_EQ(Error.Message(), C.Error);
    }
    // The one route is still that of the first request.
    EXPECT_EQ(Map.Directions()->Count(), 1) << C.Error;
    ASSERT_EQ(Log.Lines().size(), 1u);
    // The log line repeats the error text and adds the URL in parentheses, which is where a
    // maintainer finds the host that was asked.
    EXPECT_NE(Log.Text().find(C.Error + " (" + Own.BaseUrl() + "/directions/v2:computeRoutes"),
              std::string::npos)
        << Log.Text();
    EXPECT_EQ(Log.Text().find(C.Key), std::string::npos) << Log.Text();
  }

  // Nothing listens on this port, so there is no HTTP status to report, and the text says
  // "unreachable" instead of naming an answer.
  const std::string Closed = "http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort());
  ScopedSettings Unreachable([&](auto& S) {
    S.DirectionsProvider = "routes";
    S.RoutesEndpoint = Closed;
  });
  test::CapturedServiceLog Log;
  try {
    Get("a", "b");
    ADD_FAILURE() << "no error";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "routing service unreachable");
  }
  EXPECT_NE(Log.Text().find("routing service unreachable (" + Closed), std::string::npos)
      << Log.Text();
}

} // namespace
} // namespace orvista
