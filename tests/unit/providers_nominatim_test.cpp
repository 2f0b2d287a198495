// The Nominatim geocoder behind both geocoding components: its search and reverse
// requests, the results with their address parts, and the status rules.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/FixtureServer.h"
#include "fixtures/ProviderFixtures.h"
#include "orvista/IWOrvistaGeocoding.h"
#include "orvista/IWOrvistaReverseGeocoding.h"
#include "services/providers/RateLimiter.h"
#include "services/providers/ServiceLog.h"

namespace orvista {
namespace {

using test::FixtureResponse;
using test::FixtureServer;
using test::ScopedSettings;

// Runs the forward and reverse geocoding components against a fixture server and checks the
// request they send, the result fields they fill and the log line a failure leaves. SetUp first
// loads the server's Nominatim answers and then points the settings at it, which has to happen
// before a launch. A component keeps its results from one launch to the next, and several tests
// build on that: a successful launch plants known values, and a second one shows which of them
// survive a failure or an empty result.
class NominatimTest : public ::testing::Test {
protected:
  void SetUp() override {
    test::ServeNominatimFixture(Server);
    Settings = std::make_unique<ScopedSettings>([&](auto& S) {
      S.GeocodingProvider = "nominatim";
      // With a trailing slash here, the single slash at the start of the expected targets shows
      // that joining endpoint and path does not double it. StatusRulesOfEachOutcome gives the
      // address without the slash and expects the same form.
      S.GeocodingEndpoint = Server.BaseUrl() + "/";
      S.GeocodingRequestsPerSecond = 0; // the limiter has its own test
    });
  }
  FixtureServer Server;
  std::unique_ptr<ScopedSettings> Settings;
  TOrvistaGeocoding Forward{nullptr};
  TOrvistaReverseGeocoding Reverse{nullptr};
};

TEST_F(NominatimTest, SearchFindsTheFirstPlace) {
  Forward.SetAddress("Musterstraße 5, 80331 München");
  EXPECT_EQ(Forward.LaunchGeocoding(), erOk);
  const auto Requests = Server.Requests();
  ASSERT_EQ(Requests.size(), 1u);
  // The query is percent-encoded as UTF-8 bytes: ß becomes %C3%9F, ü becomes %C3%BC and a space
  // %20, while the comma stays as it is.
  EXPECT_EQ(Requests[0].Target, "/search?q=Musterstra%C3%9Fe%205,%2080331%20M%C3%BCnchen"
                                "&format=jsonv2&addressdetails=1&limit=1");
  EXPECT_EQ(Requests[0].Header("User-Agent"), platform::TSettings().ServicesUserAgent);
  EXPECT_DOUBLE_EQ(Forward.ResultLatitude(), 48.1372105);
  EXPECT_DOUBLE_EQ(Forward.ResultLongitude(), 11.5754418);
  EXPECT_EQ(Forward.ResultLocationType(), ltRoofTop); // a house
  Forward.SetAddress("Louvre");
  EXPECT_EQ(Forward.LaunchGeocoding(), erOk);
  EXPECT_EQ(Forward.ResultLocationType(), ltGeometricCenter); // a road
}

TEST_F(NominatimTest, ReverseFillsEveryAddressPart) {
  // A region is planted before the launch, so the empty Region() expected below shows that a
  // successful answer clears the parts it does not carry.
  Reverse.ResultAddress()->SetRegion("left from before");
  Reverse.SetLatitude(48.1371);
  Reverse.SetLongitude(11.5754);
  EXPECT_EQ(Reverse.LaunchReverseGeocoding(), erOk);
  EXPECT_EQ(Server.Requests()[0].Target,
            "/reverse?lat=48.1371&lon=11.5754&format=jsonv2&addressdetails=1");
  const TOrvistaAddress& A = *Reverse.ResultAddress();
  EXPECT_EQ(A.FormattedAddress(),
            "Musterstraße, Altstadt-Lehel, München, Bayern, 80331, Deutschland");
  EXPECT_EQ(A.Street(), "Musterstraße");
  EXPECT_EQ(A.StreetNumber(), "");
  EXPECT_EQ(A.City(), "München");
  EXPECT_EQ(A.State(), "Bayern");
  EXPECT_EQ(A.Region(), ""); // no county in the answer
  EXPECT_EQ(A.PostalCode(), "80331");
  EXPECT_EQ(A.Country(), "Deutschland");
  EXPECT_EQ(A.CountryCode(), "DE");
}

TEST_F(NominatimTest, StatusRulesOfEachOutcome) {
  struct TCase {
    std::string Address;
    std::function<void(FixtureServer&)> Change;
    TGeocodingResult Result;
    bool LocationTypeReset; // the service gave a verdict
    std::string Logged;
  };
  // The body says code 400 whatever Code is, so the differing results in the table have to come
  // from the HTTP status: Status(403) must still give erRequestDenied.
  auto Status = [](int Code) {
    return [Code](FixtureServer& S) {
      S.Answer("/search",
               FixtureResponse{
                   Code, "application/json", R"({"error":{"code":400,"message":"bad"}})", {}});
    };
  };
  const TCase Cases[] = {
      {"nowhere", nullptr, erZeroResults, true, ""},
      {"Louvre", Status(400), erInvalidRequest, true,
       "geocoding service answered 400: invalid request"},
      {"Louvre", Status(403), erRequestDenied, true,
       "geocoding service answered 403: access refused"},
      {"Louvre", Status(429), erOverQueryLimit, true,
       "geocoding service answered 429: quota exceeded"},
      {"Louvre", Status(500), erOtherProblem, false,
       "geocoding service answered 500: service failure"},
      {"malformed", nullptr, erOtherProblem, false,
       "geocoding service answered 200: malformed answer"},
  };
  for (const TCase& C : Cases) {
    FixtureServer Own;
    test::ServeNominatimFixture(Own);
    ScopedSettings Use([&](auto& S) { S.GeocodingEndpoint = Own.BaseUrl(); });
    TOrvistaGeocoding Component(nullptr);
    Component.SetAddress("Musterstraße 5");
    ASSERT_EQ(Component.LaunchGeocoding(), erOk);
    // Applied after the first launch, which needs the unchanged answer to set the baseline of
    // 48.1372105 and ltRoofTop. The log is captured later still, so it holds the second launch
    // alone.
    if (C.Change) C.Change(Own);
    test::CapturedServiceLog Log;
    Component.SetAddress(C.Address);
    EXPECT_EQ(Component.LaunchGeocoding(), C.Result) << C.Logged;
    EXPECT_DOUBLE_EQ(Component.ResultLatitude(), 48.1372105);
    EXPECT_EQ(Component.ResultLocationType(), C.LocationTypeReset ? ltNotInitialize : ltRoofTop);
    // rfind with position 0 can match at the start alone, so a result of 0 means the log begins
    // with this text; the rest of the line, with the encoded address, is left open.
    if (C.Logged.empty())
      EXPECT_EQ(Log.Text(), "");
    else
      EXPECT_EQ(Log.Text().rfind("orvista: " + C.Logged + " (" + Own.BaseUrl() + "/search?q=", 0),
                0u)
          << Log.Text();
  }
}

TEST_F(NominatimTest, APlaceWithoutAFiniteLocationOnTheGlobeIsNoResult) {
  Forward.SetAddress("Musterstraße 5");
  ASSERT_EQ(Forward.LaunchGeocoding(), erOk);
  // Text that is no number, infinities, missing or null members, and values past 90 degrees of
  // latitude or 180 of longitude. 1e999 exceeds the range of a double and comes both as a string
  // and as a bare number.
  const char* Locations[] = {
      R"("lat":"NaN","lon":"11.5")",
      R"("lat":"48.1","lon":"nan")",
      R"("lat":"1e999","lon":"11.5")",
      R"("lat":"48.1","lon":"-inf")",
      R"("lat":1e999,"lon":11.5)",
      R"("lon":"11.5")",
      R"("lat":"48.1")",
      R"("lat":null,"lon":"11.5")",
      R"("lat":"91","lon":"11.5")",
      R"("lat":"48.1","lon":"-180.5")",
  };
  for (const char* Location : Locations) {
    Server.Answer("/search", FixtureResponse{200,
                                             "application/json",
                                             std::string(R"([{"place_id":1,)") + Location +
                                                 R"(,"addresstype":"road","name":"x"}])",
                                             {}});
    test::CapturedServiceLog Log;
    Forward.SetAddress("Nowhere Road");
    EXPECT_EQ(Forward.LaunchGeocoding(), erOtherProblem) << Location;
    EXPECT_DOUBLE_EQ(Forward.ResultLatitude(), 48.1372105) << Location;
    EXPECT_DOUBLE_EQ(Forward.ResultLongitude(), 11.5754418) << Location;
    // Reset here although the result is erOtherProblem, unlike the "malformed" case of
    // StatusRulesOfEachOutcome, which keeps ltRoofTop. The coordinates survive in both.
    EXPECT_EQ(Forward.ResultLocationType(), ltNotInitialize) << Location;
    EXPECT_EQ(Log.Text().rfind("orvista: geocoding service answered 200: malformed answer", 0), 0u)
        << Log.Text();
  }
}

TEST_F(NominatimTest, NoAddressAtSeaOrAnUnreachableServiceKeepsTheAddress) {
  Reverse.SetLatitude(48.1371);
  Reverse.SetLongitude(11.5754);
  ASSERT_EQ(Reverse.LaunchReverseGeocoding(), erOk);
  Reverse.SetLatitude(91.3);
  EXPECT_EQ(Reverse.LaunchReverseGeocoding(), erZeroResults);
  EXPECT_EQ(Reverse.ResultAddress()->City(), "München");

  const std::string Closed = "http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort());
  ScopedSettings Use([&](auto& S) { S.GeocodingEndpoint = Closed; });
  test::CapturedServiceLog Log;
  // The latitude is still 91.3, and the log line quotes a /reverse request, so the value is not
  // turned away before the service is tried.
  EXPECT_EQ(Reverse.LaunchReverseGeocoding(), erOtherProblem);
  EXPECT_EQ(Reverse.ResultAddress()->City(), "München");
  EXPECT_EQ(
      Log.Text().rfind("orvista: geocoding service unreachable (" + Closed + "/reverse?lat=", 0),
      0u)
      << Log.Text();
}

TEST_F(NominatimTest, KeepsToOneRequestPerSecondUnlessToldOtherwise) {
  // A negative rate leaves the choice to the provider, one request per second for Nominatim,
  // whereas the 0 from SetUp switches the limit off.
  ScopedSettings Default([](auto& S) { S.GeocodingRequestsPerSecond = -1; });
  Forward.SetAddress("Louvre");
  ASSERT_EQ(Forward.LaunchGeocoding(), erOk);
  // The next slot lies about a second after the request just sent.
  const auto Now = services::TRateLimiter::TClock::now();
  const auto Next = services::GeocodingRateLimiter().Reserve(0, Now);
  EXPECT_EQ(Next, Now); // asking with no limit reserves nothing
  const auto Slot = services::GeocodingRateLimiter().Reserve(1, Now);
  // The slot counts from the request, not from Now: if the answer took 100 ms, it lies about 900
  // ms ahead. Asking for half a second leaves room for a slow answer.
  EXPECT_GT(Slot, Now + std::chrono::milliseconds(500));
}

TEST_F(NominatimTest, ReverseWritesCoordinatesNearZeroPlainly) {
  Reverse.SetLatitude(0.0000001);
  Reverse.SetLongitude(-0.0000025);
  EXPECT_EQ(Reverse.LaunchReverseGeocoding(), erOk);
  EXPECT_EQ(Server.Requests()[0].Target,
            "/reverse?lat=0.0000001&lon=-0.0000025&format=jsonv2&addressdetails=1");
}

TEST_F(NominatimTest, TheDefaultUserAgentIsPointedOutOnceInTheLog) {
  const std::string Advice = "orvista: geocoding service: Nominatim's usage policy asks for a "
                             "User-Agent naming your application; set ORVISTA_SERVICES_USER_AGENT";
  {
    test::CapturedServiceLog Log;
    // Earlier launches in the same process may have used up the once-only line, so its record is
    // cleared; the three launches must then log it once.
    services::ForgetServiceLinesLoggedOnce();
    for (int I = 0; I < 3; ++I) {
      Forward.SetAddress("Louvre");
      EXPECT_EQ(Forward.LaunchGeocoding(), erOk);
    }
    EXPECT_EQ(Log.Lines(), std::vector<std::string>{Advice});
  }
  // An application that names itself hears nothing.
  ScopedSettings Named([](auto& S) { S.ServicesUserAgent = "MapShop/2.0 (ops@example.org)"; });
  test::CapturedServiceLog Log;
  // Cleared again, so the silence expected below comes from the named agent and not from the
  // advice having been logged already.
  services::ForgetServiceLinesLoggedOnce();
  Forward.SetAddress("Louvre");
  EXPECT_EQ(Forward.LaunchGeocoding(), erOk);
  EXPECT_EQ(Server.Requests().back().Header("User-Agent"), "MapShop/2.0 (ops@example.org)");
  EXPECT_EQ(Log.Text(), "");
}

} // namespace
} // namespace orvista
