// What the alternative providers share: the rate limiter, the display texts of
// distances and durations, the provider choice and
// the HTTP POST.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fixtures/FixtureServer.h"
#include "fixtures/ProviderFixtures.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaGeocoding.h"
#include "orvista/IWOrvistaReverseGeocoding.h"
#include "orvista/platform/HttpClient.h"
#include "services/providers/ModelBuilder.h"
#include "services/providers/PlainDecimal.h"
#include "services/providers/RateLimiter.h"
#include "support/TestSupport.h"

namespace orvista {
namespace {

using namespace std::chrono_literals;
using services::TRateLimiter;

// Reserve takes the current time as an argument and returns the moment at which the caller may
// proceed, so the test checks the spacing without waiting.
TEST(RateLimiter, SpacesReservationsByTheRateFromAnyStart) {
  TRateLimiter Limiter;
  const auto T = TRateLimiter::TClock::time_point{} + 1000s;
  EXPECT_EQ(Limiter.Reserve(1, T), T);
  EXPECT_EQ(Limiter.Reserve(1, T), T + 1s);
  // The slots T and T + 1s are taken, so a request at T + 100ms gets T + 2s. The distance counts
  // from the previous slot, not from the time of asking.
  EXPECT_EQ(Limiter.Reserve(1, T + 100ms), T + 2s);
  EXPECT_EQ(Limiter.Reserve(4, T + 10s), T + 10s); // a pause frees the next slot at once
  // Four per second means slots 250 ms apart.
  EXPECT_EQ(Limiter.Reserve(4, T + 10s), T + 10250ms);
  // Rate 0 returns the time asked for, even though later slots are already reserved.
  EXPECT_EQ(Limiter.Reserve(0, T + 10s), T + 10s); // no limit
}

TEST(ProviderTexts, DistancesAndDurationsAsGoogleWritesThem) {
  // Whole metres below a kilometre, then one decimal, then whole kilometres. 99949 m is 99.949 km
  // and still shows "99.9 km"; 123456 m drops its decimals.
  const std::pair<double, const char*> Metric[] = {{0, "0 m"},         {317.3, "317 m"},
                                                   {999.4, "999 m"},   {1234, "1.2 km"},
                                                   {99949, "99.9 km"}, {123456, "123 km"}};
  for (const auto& [Metres, Text] : Metric)
    EXPECT_EQ(services::DistanceText(Metres, usMetric), Text) << Metres;
  // 100 m are 328.08 ft, and 1126.5 / 1609.344 = 0.69998 rounds to 0.7 mi. Long distances lose the
  // decimal here too.
  const std::pair<double, const char*> Imperial[] = {
      {100, "328 ft"}, {1126.5, "0.7 mi"}, {366935, "228 mi"}};
  for (const auto& [Metres, Text] : Imperial)
    EXPECT_EQ(services::DistanceText(Metres, usImperial), Text) << Metres;
  // Zero still reads "1 min". A part that is zero is left out, as in 7200 s, and each unit has its
  // own singular: 97200 = 86400 + 3 * 3600 gives "1 day 3 hours".
  const std::pair<double, const char*> Durations[] = {{0, "1 min"},      {73.1, "1 min"},
                                                      {720, "12 mins"},  {3900, "1 hour 5 mins"},
                                                      {7200, "2 hours"}, {97200, "1 day 3 hours"}};
  for (const auto& [Seconds, Text] : Durations)
    EXPECT_EQ(services::DurationText(Seconds), Text) << Seconds;
}

TEST(ProviderRequests, NumbersArePlainDecimalsWithoutExponent) {
  // Values that round to zero lose their sign as well, so -1e-13 gives "0" and not "-0". NaN also
  // becomes "0", which keeps the text a valid number.
  const std::pair<double, const char*> Cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {52.51704, "52.51704"},
      {-122.5, "-122.5"},
      {1.0 / 3.0, "0.333333333333333"}, // the general form where it is fixed
      {0.00001, "0.00001"},
      {0.000001, "0.000001"},
      {1e-7, "0.0000001"},
      {-1.25e-7, "-0.000000125"},
      {1.234567890123e-9, "0.000000001235"}, // twelve decimals at most
      {1e-13, "0"},
      {-1e-13, "0"},
      {1e15, "1000000000000000"},
      {std::nan(""), "0"},
  };
  // In force for the whole loop: the expected texts keep their point, so the result must not
  // depend on the separator.
  test::ScopedDecimalSeparator Comma(',');
  for (const auto& [Value, Text] : Cases)
    EXPECT_EQ(services::PlainDecimal(Value), Text) << Value;
}

TEST(ProviderChoice, AnUnknownProviderIsNamedInTheError) {
  test::ScopedSettings Use([](auto& S) {
    S.DirectionsProvider = "carrier-pigeon";
    S.GeocodingProvider = "carrier-pigeon";
  });
  TOrvista Map(nullptr);
  // Caught by hand because the message is compared; the failure after the call covers a return
  // without an exception.
  try {
    Map.GetDirections("a", "b", false, tmDriving, usMetric, lnDefault, false, false, false, nullptr,
                      false);
    ADD_FAILURE() << "no error";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "unknown directions provider \"carrier-pigeon\"");
  }
  TOrvistaGeocoding Geocoding(nullptr);
  // Geocoding reports the same bad name through its status. An exception escaping from here would
  // fail the test.
  EXPECT_EQ(Geocoding.LaunchGeocoding(), erOtherProblem);
}

TEST(HttpPost, SendsTheBodyAndHeadersAndReadsTheAnswer) {
  test::FixtureServer Server;
  Server.Answer("/p", test::FixtureResponse{201, "application/json", "{\"ok\":1}", {}});
  const std::string Body(3000, 'x'); // past the size at which a client may wait for 100-continue
  const platform::THttpResult Result = platform::HttpPost(
      Server.BaseUrl() + "/p", Body, {{"Content-Type: application/json", "X-One: 1"}, "Agent/1"});
  // Status 201 counts as success, so the check is not limited to 200.
  EXPECT_TRUE(Result.Succeeded());
  EXPECT_EQ(Result.Status, 201);
  EXPECT_EQ(Result.Body, "{\"ok\":1}");
  // Read only after HttpPost has returned. The at() call throws if no request arrived, where an
  // index would read past the end.
  const auto R = Server.Requests().at(0);
  EXPECT_EQ(R.Method, "POST");
  EXPECT_EQ(R.Body, Body);
  EXPECT_EQ(R.Header("Content-Type"), "application/json");
  EXPECT_EQ(R.Header("X-One"), "1");
  EXPECT_EQ(R.Header("User-Agent"), "Agent/1");
  // With this header a client holds the body back until the server sends an interim answer.
  EXPECT_FALSE(R.HasHeader("Expect"));
}

} // namespace
} // namespace orvista

namespace orvista {
namespace {

// Answers of the right syntax but with members of the wrong kind or missing, where
// a reader could step into a value that is not there.
TEST(ProviderAnswers, MembersOfTheWrongKindOrMissingReadAsAbsent) {
  // Routes is the number of routes the map must hold afterwards. A route with unusable members
  // still counts as one.
  struct TCase {
    const char* Provider;
    const char* Body;
    int Routes;
  };
  // Any element of a "routes" array makes a route, even {}; an object in place of the array makes
  // none. The index 9 in one row lies far beyond the single waypoint that is sent.
  const TCase Cases[] = {
      {"routes", R"({"routes":[{}]})", 1},
      {"routes", R"({"routes":[{"legs":[{"steps":[{}, 5, "x", {"polyline":7}]}]}]})", 1},
      {"routes", R"({"routes":[{"viewport":{"low":3},"polyline":[],"legs":{"a":1}}]})", 1},
      {"routes", R"({"routes":[{"optimizedIntermediateWaypointIndex":[9,"a"],"legs":[{}]}]})", 1},
      {"routes", R"({"routes":{"a":1},"geocodingResults":{"origin":7,"intermediates":[3]}})", 0},
      {"routes", R"({"routes":[{"legs":[{"startLocation":{"latLng":"x"},"duration":17}]}]})", 1},
      {"osrm", R"({"code":"Ok","routes":[{}]})", 1},
      {"osrm",
       R"({"code":"Ok","routes":[{"legs":[{"steps":[{},{"maneuver":5},{"maneuver":{"location":[1]}}]}]}]})",
       1},
      {"osrm", R"({"code":"Ok","routes":[{"legs":[{},{}]}],"waypoints":[{"location":"x"}]})", 1},
      {"osrm", R"({"code":"Ok","routes":[{"geometry":5,"legs":7}],"waypoints":3})", 1},
  };
  for (const TCase& C : Cases) {
    test::FixtureServer Server;
    // Both providers' paths answer with the row's body, so one server setup fits every row. The
    // second is matched by prefix because OSRM carries the coordinates in the path.
    Server.Answer("/directions/v2:computeRoutes",
                  test::FixtureResponse{200, "application/json", C.Body, {}});
    Server.AnswerPrefix("/route/v1/", [&](const test::FixtureRequest&) {
      return test::FixtureResponse{200, "application/json", C.Body, {}};
    });
    // Declared after the server and therefore destroyed first, so the settings stop pointing at
    // the server before it goes away.
    test::ScopedSettings Use([&](auto& S) {
      S.DirectionsProvider = C.Provider;
      S.DirectionsEndpoint = S.RoutesEndpoint = Server.BaseUrl();
    });
    TOrvista Map(nullptr);
    // One intermediate stop, so that waypoint members in the answers have something to refer to.
    TStringList WayPoints{"1,2"};
    Map.GetDirections("1,1", "2,2", false, tmDriving, usMetric, lnDefault, false, false, false,
                      &WayPoints, true);
    EXPECT_EQ(Map.Directions()->Count(), C.Routes) << C.Body;
  }

  // An array holding a number, an object with members of the wrong kind, and two bodies that are
  // no array at all. Nothing is asserted about the results: the test passes if both lookups return
  // without crashing or throwing.
  const char* Places[] = {R"([5])", R"([{"lat":[],"lon":{},"address":7}])", R"({"a":1})", R"("x")"};
  for (const char* Body : Places) {
    test::FixtureServer Server;
    Server.Answer("/search", test::FixtureResponse{200, "application/json", Body, {}});
    Server.Answer("/reverse", test::FixtureResponse{200, "application/json", Body, {}});
    test::ScopedSettings Use([&](auto& S) {
      S.GeocodingProvider = "nominatim";
      S.GeocodingEndpoint = Server.BaseUrl();
      S.GeocodingRequestsPerSecond = 0;
    });
    test::CapturedServiceLog Quiet;
    TOrvistaGeocoding Forward(nullptr);
    Forward.LaunchGeocoding();
    TOrvistaReverseGeocoding Reverse(nullptr);
    Reverse.LaunchReverseGeocoding();
  }
}

} // namespace
} // namespace orvista
