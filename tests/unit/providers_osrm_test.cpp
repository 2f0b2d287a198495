// The OSRM backend against its fixture: the coordinate path and options, places
// given by address looked up with the geocoder first, and the answer read into the
// directions model with instructions and texts of its own.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/FixtureServer.h"
#include "fixtures/ProviderFixtures.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaDirections.h"

namespace orvista {
namespace {

using test::FixtureFile;
using test::FixtureResponse;
using test::FixtureServer;
using test::ScopedSettings;

// Sends directions requests through TOrvista to a fixture server that plays both the routing and
// the geocoding service, and checks the URLs asked for, the model filled from the answer and the
// errors raised. Get is the common entry: places given as coordinates go straight into the route
// path, while addresses cost a /search request first. Map keeps its directions between calls, so
// some tests make one good call and then see whether a later outcome clears or keeps them. Tests
// built on OsrmRealAnswerTest call Serve before Get to put a recorded answer in place.
class OsrmTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Both services share one server, so Requests() lists lookups and the route request in the
    // order they were sent.
    test::ServeOsrmFixture(Server);
    test::ServeNominatimFixture(Server);
    Settings = std::make_unique<ScopedSettings>([&](auto& S) {
      S.DirectionsProvider = "osrm";
      S.GeocodingProvider = "nominatim";
      S.DirectionsEndpoint = Server.BaseUrl();
      S.GeocodingEndpoint = Server.BaseUrl();
      S.GeocodingRequestsPerSecond = 0; // the limiter has its own test
    });
  }
  // The parameter order differs from that of GetDirections, and the four booleans in a row are
  // easy to swap: alternatives, highways, tolls, then StripHTML. Units are fixed to metric, which
  // expected texts such as "596 m" and "1.3 km" depend on.
  void Get(const std::string& Origin, const std::string& Destination, TTravelMode Mode = tmDriving,
           const TStrings* WayPoints = nullptr, bool Alternatives = false,
           bool AvoidHighways = false, bool AvoidTolls = false, bool StripHTML = false) {
    Map.GetDirections(Origin, Destination, Alternatives, Mode, usMetric, lnDefault, StripHTML,
                      AvoidHighways, AvoidTolls, WayPoints, false);
  }
  std::vector<std::string> Targets() const {
    std::vector<std::string> Out;
    for (const auto& R : Server.Requests())
      Out.push_back(R.Target);
    return Out;
  }

  FixtureServer Server;
  std::unique_ptr<ScopedSettings> Settings;
  TOrvista Map{nullptr};
};

TEST_F(OsrmTest, AsksForTheCoordinatesLongitudeFirstWithTheOptionsOfEachMode) {
  struct TCase {
    TTravelMode Mode;
    bool Alternatives, AvoidHighways, AvoidTolls;
    std::string Target;
  };
  // Callers write latitude first, the service wants longitude first: "52.51704, 13.38886" becomes
  // 13.38886,52.51704, and a semicolon separates the places.
  const std::string Path = "/13.38886,52.51704;13.3931,52.5204?overview=full&steps=true"
                           "&geometries=polyline&alternatives=";
  // The exclude parameter goes with driving: walking with AvoidTolls set sends none. With both
  // exclusions toll comes before motorway, and with neither the parameter is left out altogether.
  const TCase Cases[] = {
      {tmDriving, false, false, false, "/route/v1/driving" + Path + "false"},
      {tmDriving, true, true, true, "/route/v1/driving" + Path + "true&exclude=toll,motorway"},
      {tmDriving, false, true, false, "/route/v1/driving" + Path + "false&exclude=motorway"},
      {tmWalking, false, false, true, "/route/v1/walking" + Path + "false"},
      {tmBicycling, true, false, false, "/route/v1/cycling" + Path + "true"},
  };
  for (const TCase& C : Cases) {
    // The server outlives the cases, so its record is emptied to leave this case's request alone
    // in Targets().
    Server.ClearRequests();
    // The spaces in the first pair must still let it pass for coordinates; treated as an address
    // it would add a /search request and fail the check on Targets().
    Get(" 52.51704, 13.38886", "52.5204,13.3931", C.Mode, nullptr, C.Alternatives, C.AvoidHighways,
        C.AvoidTolls);
    EXPECT_EQ(Targets(), std::vector<std::string>{C.Target});
    EXPECT_EQ(Server.Requests()[0].Header("User-Agent"), platform::TSettings().ServicesUserAgent);
    EXPECT_EQ(Map.Directions()->Count(), C.Alternatives ? 2 : 1);
  }
}

TEST_F(OsrmTest, ReadsTheAnswerWithInstructionsAndTextsOfItsOwn) {
  Server.Answer("/route/v1/driving/13.38886,52.51704;13.3931,52.5204",
                FixtureResponse{200, "application/json", FixtureFile("osrm/one_leg.json"), {}});
  Get("52.51704,13.38886", "52.5204,13.3931");
  ASSERT_EQ(Map.Directions()->Count(), 1);
  const TRoute* Route = Map.Directions()->GetItem(0);
  EXPECT_EQ(Route->Summary(), "Lindenweg, Brückenstraße");
  EXPECT_EQ(Route->CopyRights(), "© OpenStreetMap contributors");
  EXPECT_EQ(Route->Polyline()->Path()->Count(), 4);
  // The bounds are those of the route's points.
  EXPECT_DOUBLE_EQ(Route->Bounds()->SouthWest()->Latitude(), 52.51704);
  EXPECT_DOUBLE_EQ(Route->Bounds()->NorthEast()->Longitude(), 13.39333);
  ASSERT_EQ(Route->Legs()->Count(), 1);
  const TLeg* Leg = Route->Legs()->GetItem(0);
  // The leg has a figure of its own, not the sum of its steps: they show 317 m and 278 m, which
  // make 595.
  EXPECT_EQ(Leg->Distance(), 596);
  EXPECT_EQ(Leg->DistanceText(), "596 m");
  EXPECT_EQ(Leg->Duration(), 73);
  // 73 seconds are about 1.2 minutes, and the text shows whole minutes.
  EXPECT_EQ(Leg->DurationText(), "1 min");
  EXPECT_EQ(Leg->StartAddress(), "Lindenweg");
  EXPECT_EQ(Leg->EndAddress(), "Brückenstraße");
  EXPECT_DOUBLE_EQ(Leg->EndLocation()->Latitude(), 52.5204);
  EXPECT_DOUBLE_EQ(Leg->EndLocation()->Longitude(), 13.3931);

  // The arrival is left out, as Google's answers end a leg with its last turn.
  ASSERT_EQ(Leg->Steps()->Count(), 2);
  const TStep* First = Leg->Steps()->GetItem(0);
  const TStep* Second = Leg->Steps()->GetItem(1);
  EXPECT_EQ(First->Instructions(), "Head east on <b>Lindenweg</b>");
  EXPECT_EQ(Second->Instructions(), "Turn left onto <b>Brückenstraße (B 2)</b>");
  EXPECT_EQ(First->Distance(), 317);
  EXPECT_EQ(First->DistanceText(), "317 m");
  EXPECT_EQ(First->Duration(), 38);
  EXPECT_EQ(Second->Duration(), 35);
  EXPECT_DOUBLE_EQ(First->StartLocation()->Latitude(), 52.51704);
  // A step ends where its path ends, the next maneuver's place.
  EXPECT_DOUBLE_EQ(First->EndLocation()->Latitude(), 52.5179);
  EXPECT_DOUBLE_EQ(First->EndLocation()->Longitude(), 13.39333);
  EXPECT_EQ(First->Polyline()->Path()->Count(), 3);

  // The last argument is StripHTML: the same route now comes without the bold tags, and the list
  // adds each step's distance in brackets.
  Get("52.51704,13.38886", "52.5204,13.3931", tmDriving, nullptr, false, false, false, true);
  TStringList Lines;
  Map.FillDirectionList(&Lines, 0);
  EXPECT_EQ(Lines.Lines(),
            (std::vector<std::string>{"Head east on Lindenweg (317 m)",
                                      "Turn left onto Brückenstraße (B 2) (278 m)"}));
}

TEST_F(OsrmTest, PlacesGivenByAddressAreGeocodedFirst) {
  TStringList WayPoints{"Notre-Dame, Paris"};
  Get("Louvre, Paris", "48.87379,2.29503", tmWalking, &WayPoints);
  const auto Requests = Server.Requests();
  // Two lookups, origin and then waypoint, and one route request. The destination is given as
  // coordinates and needs no lookup.
  ASSERT_EQ(Requests.size(), 3u);
  EXPECT_EQ(Requests[0].Target, "/search?q=Louvre,%20Paris&format=jsonv2&addressdetails=1&limit=1");
  EXPECT_EQ(Requests[1].Target,
            "/search?q=Notre-Dame,%20Paris&format=jsonv2&addressdetails=1&limit=1");
  EXPECT_EQ(Requests[0].Header("User-Agent"), platform::TSettings().ServicesUserAgent);
  EXPECT_EQ(Requests[2].Path,
            "/route/v1/walking/2.33764,48.86061;2.3499,48.85297;2.29503,48.87379");

  ASSERT_EQ(Map.Directions()->Count(), 1);
  const TLegs* Legs = Map.Directions()->GetItem(0)->Legs();
  ASSERT_EQ(Legs->Count(), 2);
  // An address the caller typed is kept as the leg's address; the street name from the service
  // fills in where coordinates were given.
  EXPECT_EQ(Legs->GetItem(0)->StartAddress(), "Louvre, Paris");
  EXPECT_EQ(Legs->GetItem(0)->EndAddress(), "Notre-Dame, Paris");
  EXPECT_EQ(Legs->GetItem(1)->EndAddress(), "Brückenstraße"); // OSRM's street name
  EXPECT_EQ(Legs->GetItem(1)->Steps()->Count(), 2);
  EXPECT_EQ(Legs->GetItem(1)->Steps()->GetItem(0)->TravelMode(), tmWalking);
}

TEST_F(OsrmTest, NoRouteAndPlacesNotFoundLeaveTheModelEmpty) {
  // Latitude 89 answers NoRoute, (0, 0) NoSegment; "nowhere" is no place.
  for (const char* Destination : {"89,0", "0,0", "nowhere"}) {
    // Loads a route in each round, so a count of 0 afterwards shows that the old directions were
    // cleared and not merely absent.
    Get("Louvre", "Notre-Dame");
    ASSERT_EQ(Map.Directions()->Count(), 1);
    // Finding no route or no place counts as an answer, not a failure, so nothing is thrown.
    EXPECT_NO_THROW(Get("Louvre", Destination));
    EXPECT_EQ(Map.Directions()->Count(), 0) << Destination;
  }
}

TEST_F(OsrmTest, FailuresNameTheServiceAndTheCause) {
  struct TCase {
    std::string Destination;
    // Null where the destination alone makes the fixture answer badly.
    std::function<void(FixtureServer&)> Change;
    std::string Error;
  };
  const TCase Cases[] = {
      {"-89,0", nullptr, "routing service answered 200: malformed answer"},
      {"Notre-Dame",
       [](FixtureServer& S) {
         S.AnswerPrefix("/route/v1/", [](const test::FixtureRequest&) {
           return FixtureResponse{429, "text/html", "<h1>Too Many Requests</h1>", {}};
         });
       },
       "routing service answered 429: quota exceeded"},
      {"Notre-Dame",
       [](FixtureServer& S) {
         // The text complains about exclusions, yet this call excludes nothing, so the plain
         // wording for a 400 is expected. The special message for both exclusions is checked in
         // AProfileThatCannotAvoidTollsAndHighwaysTogetherSaysSo.
         S.AnswerPrefix("/route/v1/", [](const test::FixtureRequest&) {
           return FixtureResponse{
               400,
               "application/json",
               R"({"code":"InvalidOptions","message":"Exclude flag combination is not supported."})",
               {}};
         });
       },
       "routing service answered 400: invalid request"},
      {"Notre-Dame",
       [](FixtureServer& S) {
         // The lookup of the origin fails before a route can be asked for, so the error names the
         // geocoding service.
         S.Answer("/search", FixtureResponse{403, "text/html", "<h1>Access blocked</h1>", {}});
       },
       "geocoding service answered 403: access refused"},
  };
  for (const TCase& C : Cases) {
    FixtureServer Own;
    test::ServeOsrmFixture(Own);
    test::ServeNominatimFixture(Own);
    ScopedSettings Use([&](auto& S) {
      S.DirectionsEndpoint = Own.BaseUrl();
      S.GeocodingEndpoint = Own.BaseUrl();
    });
    // Run before the change, so that Map holds one route when the failing call starts.
    Get("Louvre", "Notre-Dame");
    if (C.Change) C.Change(Own);
    test::CapturedServiceLog Log;
    try {
      Get("Louvre", C.Destination);
      ADD_FAILURE() << "no error for " << C.Error;
    } catch (const Exception& Error) {
      EXPECT_EQ(Error.Message(), C.Error);
    }
    // A failed call keeps the previous directions, in contrast to an answer of no route, which
    // empties them.
    EXPECT_EQ(Map.Directions()->Count(), 1);
    // The log adds the requested address in brackets, which the exception's message leaves out.
    EXPECT_NE(Log.Text().find(C.Error + " (" + Own.BaseUrl() + "/"), std::string::npos)
        << Log.Text();
  }

  const std::string Closed = "http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort());
  test::CapturedServiceLog Quiet;
  for (const bool GeocoderDown : {false, true}) {
    // The conditional yields the settings member itself, not a copy, so the assignment closes one
    // service while the other still answers.
    ScopedSettings Use(
        [&](auto& S) { (GeocoderDown ? S.GeocodingEndpoint : S.DirectionsEndpoint) = Closed; });
    try {
      // "Louvre" needs a lookup, so the geocoder is reached first; when that works, the failure
      // comes from the route request.
      Get("Louvre", "1,2");
      ADD_FAILURE() << "no error";
    } catch (const Exception& Error) {
      EXPECT_EQ(Error.Message(),
                GeocoderDown ? "geocoding service unreachable" : "routing service unreachable");
    }
  }
}

// Answers of a real osrm-routed on OSRM's Monaco extract (tests/fixtures/osrm/SOURCES.md).
class OsrmRealAnswerTest : public OsrmTest {
protected:
  // Answers route requests with the same recorded body whatever their coordinates, so a test that
  // cares about the request must check it separately. The body is read once and held in the
  // handler, which runs after Serve has returned.
  void Serve(const std::string& File, int Status = 200) {
    Server.AnswerPrefix("/route/v1/",
                        [Status, Body = FixtureFile("osrm/" + File)](const test::FixtureRequest&) {
                          return FixtureResponse{Status, "application/json", Body, {}};
                        });
  }
  static std::vector<std::string> Instructions(const TLeg* Leg) {
    std::vector<std::string> Out;
    for (int I = 0; I < Leg->Steps()->Count(); ++I)
      Out.push_back(Leg->Steps()->GetItem(I)->Instructions());
    return Out;
  }
};

TEST_F(OsrmRealAnswerTest, RoundaboutsWithTheirExitsAndTheRoadsTheyLeadTo) {
  Serve("monaco_drive.json");
  Get("43.72956,7.41337", "43.73743,7.4219");
  EXPECT_EQ(Targets(), std::vector<std::string>{
                           "/route/v1/driving/7.41337,43.72956;7.4219,43.73743?overview=full"
                           "&steps=true&geometries=polyline&alternatives=false"});
  ASSERT_EQ(Map.Directions()->Count(), 1);
  const TRoute* Route = Map.Directions()->GetItem(0);
  EXPECT_EQ(Route->Summary(), "Boulevard Charles III, Boulevard du Larvotto");
  EXPECT_DOUBLE_EQ(Route->Bounds()->SouthWest()->Latitude(), 43.72955);
  EXPECT_DOUBLE_EQ(Route->Bounds()->NorthEast()->Longitude(), 7.42187);
  ASSERT_EQ(Route->Legs()->Count(), 1);
  const TLeg* Leg = Route->Legs()->GetItem(0);
  EXPECT_EQ(Leg->Distance(), 1266);
  // At 1266 m the text has switched to kilometres with one decimal, 1.266 giving 1.3, while the
  // 596 m of the one-leg answer stays in metres.
  EXPECT_EQ(Leg->DistanceText(), "1.3 km");
  EXPECT_EQ(Leg->Duration(), 83);
  EXPECT_EQ(Leg->StartAddress(), "Boulevard Charles III");
  EXPECT_EQ(Leg->EndAddress(), "Boulevard du Larvotto");
  EXPECT_DOUBLE_EQ(Leg->EndLocation()->Latitude(), 43.737477);
  // Entering a roundabout names the exit and the road behind it, and a separate step follows for
  // leaving it. The arrival is absent, so the list ends with the last change of road.
  EXPECT_EQ(Instructions(Leg),
            (std::vector<std::string>{
                "Head northeast on <b>Boulevard Charles III</b>",
                "Enter the roundabout and take the 2nd exit onto <b>Tunnel de la Colle</b>",
                "Exit the roundabout onto <b>Tunnel de la Colle</b>",
                "Enter the roundabout and take the 1st exit onto <b>Tunnel Dorsale</b>",
                "Exit the roundabout onto <b>Tunnel Dorsale</b>",
                "Enter the roundabout and take the 2nd exit onto <b>Tunnel Aureglia</b>",
                "Exit the roundabout onto <b>Tunnel Aureglia</b>",
                "Continue onto <b>Boulevard du Larvotto</b>",
            }));
  // Each step ends where the next begins (its path has five decimals, the maneuver six).
  for (int I = 0; I + 1 < Leg->Steps()->Count(); ++I)
    EXPECT_NEAR(Leg->Steps()->GetItem(I)->EndLocation()->Longitude(),
                Leg->Steps()->GetItem(I + 1)->StartLocation()->Longitude(), 1e-5)
        << I;
}

TEST_F(OsrmRealAnswerTest, ForksSlightTurnsAndUnnamedRoadsOfTwoRoutes) {
  Serve("monaco_alt.json");
  Get("43.72956,7.41337", "43.73743,7.4219", tmDriving, nullptr, true);
  ASSERT_EQ(Map.Directions()->Count(), 2);
  EXPECT_EQ(Map.Directions()->GetItem(1)->Summary(),
            "Boulevard Charles III, Boulevard Princesse Charlotte");
  const std::vector<std::string> First =
      Instructions(Map.Directions()->GetItem(0)->Legs()->GetItem(0));
  // Fatal on a mismatch, as the indexes below reach up to 14.
  ASSERT_EQ(First.size(), 16u);
  EXPECT_EQ(First[3], "Make a slight right"); // a road without a name
  EXPECT_EQ(First[4], "Go straight onto <b>Avenue du Port</b>");
  EXPECT_EQ(First[5], "Keep left onto <b>Avenue du Port</b>");
  EXPECT_EQ(First[6], "Make a slight left onto <b>Boulevard Albert 1er</b>");
  EXPECT_EQ(First[7], "Keep right onto <b>Rond-Point Sainte-Dévote</b>");
  EXPECT_EQ(First[8], "Continue slightly left onto <b>Avenue d'Ostende</b>");
  EXPECT_EQ(First[11], "Enter the roundabout and take the 3rd exit onto <b>Boulevard Princesse "
                       "Charlotte</b>");
  EXPECT_EQ(First[14], "Continue straight onto <b>Rue des Orchidées</b>");
  const std::vector<std::string> Second =
      Instructions(Map.Directions()->GetItem(1)->Legs()->GetItem(0));
  EXPECT_EQ(Second[5], "Continue right onto <b>Boulevard Rainier III</b>");
  EXPECT_EQ(Second[8], "Keep right onto <b>Avenue Saint-Michel</b>");
}

TEST_F(OsrmRealAnswerTest, AWaypointStartsASecondLegWithSharpTurns) {
  Serve("monaco_wp.json");
  TStringList WayPoints{"43.7375,7.4219"};
  Get("43.72956,7.41337", "43.74719,7.43002", tmDriving, &WayPoints);
  ASSERT_EQ(Map.Directions()->Count(), 1);
  const TLegs* Legs = Map.Directions()->GetItem(0)->Legs();
  ASSERT_EQ(Legs->Count(), 2);
  // The second leg starts at the waypoint, which was given as coordinates, so its address is a
  // street name from the answer.
  EXPECT_EQ(Legs->GetItem(1)->StartAddress(), "Boulevard du Larvotto");
  EXPECT_EQ(Legs->GetItem(1)->EndAddress(), "Avenue de l'Annonciade");
  const std::vector<std::string> Second = Instructions(Legs->GetItem(1));
  ASSERT_EQ(Second.size(), 13u);
  // The second leg opens with a departure of its own instead of carrying on from the first.
  EXPECT_EQ(Second[0], "Head northeast on <b>Boulevard du Larvotto</b>");
  EXPECT_EQ(Second[1], "Make a sharp left onto <b>Bretelle Ostende</b>");
  EXPECT_EQ(Second[12], "Make a slight right onto <b>Avenue de l'Annonciade</b>");
}

TEST_F(OsrmRealAnswerTest, AProfileThatCannotAvoidTollsAndHighwaysTogetherSaysSo) {
  Serve("monaco_avoid_both.json", 400);
  test::CapturedServiceLog Log;
  try {
    // The last two flags ask to avoid both highways and tolls, the pairing that gets a message of
    // its own.
    Get("43.72956,7.41337", "43.73743,7.4219", tmDriving, nullptr, false, true, true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "this routing service cannot avoid tolls and highways together");
  }
  // The pair is still asked for: a profile prepared for it answers.
  EXPECT_NE(Server.Requests().back().Target.find("&exclude=toll,motorway"), std::string::npos);
  // The service's own code and words go to the log, while the caller gets the plainer sentence.
  EXPECT_NE(Log.Text().find("InvalidValue Exclude flag combination is not supported."),
            std::string::npos)
      << Log.Text();
  // Either exclusion alone refused the same way is an invalid request as before.
  try {
    // The served answer is unchanged but tolls are now allowed, so the message depends on what was
    // asked as well as on the answer.
    Get("43.72956,7.41337", "43.73743,7.4219", tmDriving, nullptr, false, true, false);
    ADD_FAILURE() << "no error";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "routing service answered 400: invalid request");
  }
}

TEST_F(OsrmTest, CoordinatesNearTheEquatorAndTheMeridianAreWrittenPlainly) {
  // An exponent is accepted on input but not passed on: "1e-7" goes out as 0.0000001. Longitude
  // again comes first, so the origin starts with -0.0000025.
  Get("0.0000001,-0.0000025", "1e-7,0.00001");
  EXPECT_EQ(Server.Requests().back().Path,
            "/route/v1/driving/-0.0000025,0.0000001;0.00001,0.0000001");
  EXPECT_EQ(Map.Directions()->Count(), 1);
}

} // namespace
} // namespace orvista
