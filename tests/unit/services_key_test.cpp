// The services key on Google's web-service requests: appended last and encoded
// when set, never shown in an error text; the default endpoints are https.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/FixtureServer.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaDirections.h"
#include "orvista/IWOrvistaGeocoding.h"
#include "orvista/IWOrvistaReverseGeocoding.h"

namespace orvista {
namespace {

using test::FixtureFile;
using test::FixtureResponse;
using test::FixtureServer;
using test::ScopedSettings;

// The key holds characters that matter in a query: a bare & would start a new parameter, and + is
// often read as a space. The encoded form turns the space into %20, & into %26 and + into %2B,
// while the slash stays.
constexpr const char* kKey = "AIza key&/+";
constexpr const char* kEncodedKey = "AIza%20key%26/%2B";

// Looks at default-constructed settings, so variables set in the environment play no part.
TEST(ServicesKey, DefaultEndpointsAreHttpsAndNoKeyIsSent) {
  const platform::TSettings Defaults;
  EXPECT_EQ(Defaults.DirectionsEndpoint, "https://maps.googleapis.com");
  EXPECT_EQ(Defaults.GeocodingEndpoint, "https://maps.googleapis.com");
  EXPECT_EQ(Defaults.RoutesEndpoint, "https://routes.googleapis.com");
  EXPECT_TRUE(Defaults.ServicesApiKey.empty());
}

TEST(ServicesKey, GoesLastAndEncodedOnEveryGoogleRequest) {
  FixtureServer Server;
  Server.Answer(
      "/maps/api/directions/json",
      FixtureResponse{
          200, "application/json", FixtureFile("directions/driving_alternatives.json"), {}});
  // Forward and reverse geocoding ask the same path and differ only in the query, so one answer
  // serves both.
  Server.Answer(
      "/maps/api/geocode/xml",
      FixtureResponse{200, "application/xml", FixtureFile("geocoding/geocode_ok.xml"), {}});
  for (const bool WithKey : {false, true}) {
    // Each pass counts from zero, so that indexes 0 to 2 below are directions, geocoding and
    // reverse geocoding, in the order of the calls.
    Server.ClearRequests();
    ScopedSettings Use([&](auto& S) {
      S.DirectionsEndpoint = Server.BaseUrl();
      S.GeocodingEndpoint = Server.BaseUrl();
      S.ServicesApiKey = WithKey ? kKey : "";
    });
    TOrvista Map(nullptr);
    Map.GetDirections("A", "B", false, tmDriving, usMetric, lnDefault, false, false, false, nullptr,
                      false);
    TOrvistaGeocoding Forward(nullptr);
    Forward.SetAddress("Paris");
    EXPECT_EQ(Forward.LaunchGeocoding(), erOk);
    TOrvistaReverseGeocoding Reverse(nullptr);
    Reverse.SetLatitude(1.5);
    Reverse.SetLongitude(2);
    // The result is left aside; only the request matters here. The coordinates 1.5 and 2 have to
    // appear as "1.5,2", without padding zeros.
    Reverse.LaunchReverseGeocoding();

    // Without a key the whole parameter is missing, not just its value, so the URLs end at
    // sensor=false.
    const std::string Key = WithKey ? std::string("&key=") + kEncodedKey : "";
    const auto Requests = Server.Requests();
    ASSERT_EQ(Requests.size(), 3u);
    EXPECT_EQ(Requests[0].Target, "/maps/api/directions/json?origin=A&destination=B"
                                  "&alternatives=false&units=metric&sensor=false" +
                                      Key);
    EXPECT_EQ(Requests[1].Target, "/maps/api/geocode/xml?address=Paris&sensor=false" + Key);
    EXPECT_EQ(Requests[2].Target, "/maps/api/geocode/xml?latlng=1.5,2&sensor=false" + Key);
  }
}

TEST(ServicesKey, NeverReachesAnotherHostThroughARedirect) {
  FixtureServer Endpoint, Elsewhere;
  // Answers whatever it is asked, so a redirect that was followed would succeed and show up in
  // this server's count.
  Elsewhere.AnswerPrefix("/", [](const test::FixtureRequest&) {
    return FixtureResponse{200, "application/json", "{}", {}};
  });
  // Every request is sent on to the other host with its path and query.
  Endpoint.AnswerPrefix("/", [&](const test::FixtureRequest& R) {
    return FixtureResponse{302, "text/html", "", {{"Location", Elsewhere.BaseUrl() + R.Target}}};
  });
  // Each pass sends one directions and one geocoding request, four in all. The geocoder goes to
  // Google's service in both, since only the directions provider changes.
  for (const char* Provider : {"", "routes"}) { // Google's Directions, then Routes
    ScopedSettings Use([&](auto& S) {
      S.DirectionsProvider = Provider;
      S.DirectionsEndpoint = Endpoint.BaseUrl();
      S.RoutesEndpoint = Endpoint.BaseUrl();
      S.GeocodingEndpoint = Endpoint.BaseUrl();
      S.ServicesApiKey = kKey;
    });
    TOrvista Map(nullptr);
    try {
      Map.GetDirections("A", "B", false, tmDriving, usMetric, lnDefault, false, false, false,
                        nullptr, false);
    } catch (const Exception&) {
      // The redirect is the answer, and it is no route.
    }
    // Holds whether the call threw or not, which is why the handler above can stay empty.
    EXPECT_EQ(Map.Directions()->Count(), 0) << Provider;
    TOrvistaGeocoding Forward(nullptr);
    Forward.SetAddress("Paris");
    // The geocoder reports the redirect through its result code, not through an exception.
    EXPECT_EQ(Forward.LaunchGeocoding(), erOtherProblem);
  }
  const auto Sent = Endpoint.Requests();
  ASSERT_EQ(Sent.size(), 4u);
  // Index 2 is the directions request of the second pass, the one for Routes, where the key
  // travels in a header and not in the URL.
  EXPECT_EQ(Sent[2].Method, "POST");
  EXPECT_EQ(Sent[2].Header("X-Goog-Api-Key"), kKey);
  EXPECT_EQ(Elsewhere.RequestCount(), 0u);
}

// This error text names the full URL, unlike that of the Routes backend, so the value after key=
// has to be replaced by asterisks while the rest stays readable.
TEST(ServicesKey, IsMaskedInTheUnreachableErrorText) {
  const std::string Endpoint = "http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort());
  ScopedSettings Use([&](auto& S) {
    S.DirectionsEndpoint = Endpoint;
    S.ServicesApiKey = kKey;
  });
  TOrvista Map(nullptr);
  try {
    Map.GetDirections("a", "b", false, tmDriving, usMetric, lnDefault, false, false, false, nullptr,
                      false);
    FAIL() << "no error";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(), "Cannot open URL " + Endpoint +
                                   "/maps/api/directions/json?origin=a&destination=b"
                                   "&alternatives=false&units=metric&sensor=false&key=***");
  }
}

} // namespace
} // namespace orvista
