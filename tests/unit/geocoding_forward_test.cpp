/*
 * Runs the geocoding component against a local HTTP server and checks the request it sends and
 * what it keeps of the answer. The fixture points the endpoint setting at the server; Launch then
 * sets the answer and makes the call. Results stay in the component between calls, so most tests
 * first call Succeed to fill them and then see what the next answer changes. Three outcomes are
 * told apart: a sound answer replaces the results, a refusal or a place off the globe resets only
 * the location type, and a failed call leaves everything as it was.
 */
#include <gtest/gtest.h>

#include <memory>

#include "fixtures/FixtureServer.h"
#include "orvista/IWOrvistaGeocoding.h"
#include "support/TestSupport.h"

using namespace orvista;
using orvista::test::FixtureFile;
using orvista::test::FixtureResponse;
using orvista::test::FixtureServer;
using orvista::test::ScopedSettings;

namespace {

// The setting holds just the base URL; the component adds this path, and the server answers under
// it.
constexpr const char* kPath = "/maps/api/geocode/xml";

// Replaces the first occurrence only. A missing From fails the test, since a case would otherwise
// run on the unchanged fixture without anyone noticing.
std::string Replaced(std::string Text, std::string_view From, std::string_view To) {
  const size_t At = Text.find(From);
  EXPECT_NE(At, std::string::npos) << From;
  // EXPECT_NE does not stop the function, and replace would throw if given npos as its position.
  if (At != std::string::npos) Text.replace(At, From.size(), To);
  return Text;
}

FixtureResponse Xml(std::string Body) {
  return {200, "application/xml; charset=UTF-8", std::move(Body), {}};
}

// Server comes before Use, because the settings read its base URL while they are being built.
class GeocodingTest : public ::testing::Test {
protected:
  FixtureServer Server;
  ScopedSettings Use{[this](platform::TSettings& S) { S.GeocodingEndpoint = Server.BaseUrl(); }};
  TOrvistaGeocoding Geocoding{nullptr};
  const std::string Ok = FixtureFile("geocoding/geocode_ok.xml");

  // The answer replaces the one set before for this path, so one test can launch many times with
  // different answers.
  TGeocodingResult Launch(FixtureResponse Answer) {
    Server.Answer(kPath, std::move(Answer));
    return Geocoding.LaunchGeocoding();
  }
  // A first successful call, so that later tests can see what a failure leaves.
  void Succeed() {
    // An ASSERT in a helper leaves only the helper: the calling test goes on after a failure here.
    ASSERT_EQ(Launch(Xml(Ok)), erOk);
    ASSERT_EQ(Geocoding.ResultLocationType(), ltRoofTop);
  }
  // The coordinates of the first result in geocode_ok.xml, which Succeed leaves in the component.
  void ExpectFirstResult() {
    EXPECT_DOUBLE_EQ(Geocoding.ResultLatitude(), 52.5162746);
    EXPECT_DOUBLE_EQ(Geocoding.ResultLongitude(), 13.3777041);
  }
};

} // namespace

TEST_F(GeocodingTest, StartsEmptyAndReportsItsVersion) {
  EXPECT_EQ(Geocoding.Address(), "");
  EXPECT_EQ(Geocoding.ResultLatitude(), 0);
  EXPECT_EQ(Geocoding.ResultLongitude(), 0);
  EXPECT_EQ(Geocoding.ResultLocationType(), ltNotInitialize);
  EXPECT_EQ(Geocoding.Version(), "1.0.0.2");
  Geocoding.SetVersion("9.9.9.9");
  // The setter has no effect: the version reads the same as before.
  EXPECT_EQ(Geocoding.Version(), "1.0.0.2");
  EXPECT_EQ(Geocoding.ClassName(), "TOrvistaGeocoding");
  EXPECT_NE(dynamic_cast<TOrvistaGeocodingService*>(&Geocoding), nullptr);
}

TEST_F(GeocodingTest, RequestsTheAddressPercentEncodedAsUtf8) {
  // Each byte outside the plain set is encoded by itself, so the two UTF-8 bytes of the sharp s
  // give %C3%9F, while a comma stays. The literal is split after \x9F because the "e" that follows
  // would otherwise be read as part of the hex escape.
  struct Case {
    std::string Address;
    std::string Target;
  } Cases[] = {
      {"", "/maps/api/geocode/xml?address=&sensor=false"},
      {"Unter den Linden 77, Berlin",
       "/maps/api/geocode/xml?address=Unter%20den%20Linden%2077,%20Berlin&sensor=false"},
      {"Stra\xC3\x9F"
       "e in K\xC3\xB6ln",
       "/maps/api/geocode/xml?address=Stra%C3%9Fe%20in%20K%C3%B6ln&sensor=false"},
      // Query syntax inside the address cannot add parameters.
      {"a&sensor=true#x=1+2",
       "/maps/api/geocode/xml?address=a%26sensor%3Dtrue%23x%3D1%2B2&sensor=false"},
  };
  Server.Answer(kPath, Xml(Ok));
  for (const Case& C : Cases) {
    // Without this, Requests[0] would still be the request of the first case.
    Server.ClearRequests();
    Geocoding.SetAddress(C.Address);
    EXPECT_EQ(Geocoding.LaunchGeocoding(), erOk) << C.Address;
    auto Requests = Server.Requests();
    ASSERT_EQ(Requests.size(), 1u) << C.Address;
    EXPECT_EQ(Requests[0].Method, "GET");
    EXPECT_EQ(Requests[0].Target, C.Target);
    EXPECT_EQ(Requests[0].Header("Cache-Control"), "no-cache");
  }
}

TEST_F(GeocodingTest, EndpointWithTrailingSlashGivesTheSamePath) {
  // Overrides the fixture's endpoint until the end of the test. Simply joining base and path would
  // give "//maps".
  ScopedSettings Slash(
      [this](platform::TSettings& S) { S.GeocodingEndpoint = Server.BaseUrl() + "/"; });
  EXPECT_EQ(Launch(Xml(Ok)), erOk);
  ASSERT_EQ(Server.RequestCount(), 1u);
  EXPECT_EQ(Server.Requests()[0].Target, "/maps/api/geocode/xml?address=&sensor=false");
}

TEST_F(GeocodingTest, ReadsTheFirstResultWhateverTheDecimalSeparator) {
  // The answer writes its numbers with a point, so reading them must not follow the separator set
  // here.
  test::ScopedDecimalSeparator Comma(',');
  Geocoding.SetAddress("Unter den Linden 77");
  EXPECT_EQ(Launch(Xml(Ok)), erOk);
  ExpectFirstResult();
  EXPECT_EQ(Geocoding.ResultLocationType(), ltRoofTop);
}

TEST_F(GeocodingTest, MapsEveryStatusAndKeepsCoordinatesUnlessOk) {
  // LocationType is what the property holds after the refusal. A status that is read resets it,
  // even an unknown one; the lower-case "ok" is such a status, because the comparison is exact.
  struct Case {
    const char* Status;
    TGeocodingResult Expected;
    TLocationType LocationType;
  } Cases[] = {
      {"ZERO_RESULTS", erZeroResults, ltNotInitialize},
      {"OVER_QUERY_LIMIT", erOverQueryLimit, ltNotInitialize},
      {"REQUEST_DENIED", erRequestDenied, ltNotInitialize},
      {"INVALID_REQUEST", erInvalidRequest, ltNotInitialize},
      {"UNKNOWN_ERROR", erOtherProblem, ltNotInitialize},
      {"ok", erOtherProblem, ltNotInitialize},
      // An empty element holds no text: it is no status at all, so nothing changes.
      {"", erOtherProblem, ltRoofTop},
  };
  for (const Case& C : Cases) {
    // Repeated for each case, since the case before may have reset the location type and so hidden
    // what this one does.
    Succeed();
    // The refusal carries a location of its own: it must not be read.
    std::string Refusal =
        Replaced(Ok, "<status>OK</status>", std::string("<status>") + C.Status + "</status>");
    // With 1.5 in place of the real latitude, ExpectFirstResult fails if the refusal's location is
    // read.
    Refusal = Replaced(Refusal, "52.5162746", "1.5");
    EXPECT_EQ(Launch(Xml(Refusal)), C.Expected) << C.Status;
    ExpectFirstResult();
    EXPECT_EQ(Geocoding.ResultLocationType(), C.LocationType) << C.Status;
  }
}

TEST_F(GeocodingTest, MapsEveryLocationType) {
  // A type that is unknown, in lower case or absent gives ltNotInitialize, but the call still
  // succeeds and the coordinates are taken.
  struct Case {
    const char* Element;
    TLocationType Expected;
  } Cases[] = {
      {"<location_type>ROOFTOP</location_type>", ltRoofTop},
      {"<location_type>RANGE_INTERPOLATED</location_type>", ltRangeInterpolated},
      {"<location_type>GEOMETRIC_CENTER</location_type>", ltGeometricCenter},
      {"<location_type>APPROXIMATE</location_type>", ltApproximate},
      {"<location_type>rooftop</location_type>", ltNotInitialize},
      {"<location_type>SATELLITE</location_type>", ltNotInitialize},
      {"", ltNotInitialize},
  };
  for (const Case& C : Cases) {
    Succeed();
    // Only the first result's type counts; the second one says GEOMETRIC_CENTER.
    std::string Answer = Replaced(Ok, "<location_type>ROOFTOP</location_type>", C.Element);
    Answer = Replaced(Answer, "<location_type>GEOMETRIC_CENTER</location_type>", "");
    EXPECT_EQ(Launch(Xml(Answer)), erOk) << C.Element;
    EXPECT_EQ(Geocoding.ResultLocationType(), C.Expected) << C.Element;
    ExpectFirstResult();
  }
}

TEST_F(GeocodingTest, FindsTextElementsAndAttributesOfAnyCase) {
  // Names match in any case, and an attribute serves as well as an element: lng='4e1' is read as
  // 40. The outer status holds an element, so the search goes on to the inner one with OK.
  // Coordinates that are missing or not wholly numbers, such as "52,52", become 0 and the call
  // still gives erOk.
  struct Case {
    const char* Name;
    std::string Answer;
    TGeocodingResult Expected;
    double Latitude;
    double Longitude;
  } Cases[] = {
      {"upper-case names",
       "<GEOCODERESPONSE><STATUS>OK</STATUS><Result><Geometry><Location><LAT>1.25</LAT>"
       "<Lng>-2.5</Lng></Location></Geometry></Result></GEOCODERESPONSE>",
       erOk, 1.25, -2.5},
      {"attributes",
       "<GeocodeResponse status='OK'><location lat='3.5' lng='4e1'/></GeocodeResponse>", erOk, 3.5,
       40},
      // An element that holds elements is never itself a match.
      {"status holding elements",
       "<GeocodeResponse><status><code>DENIED</code></status><result><status>OK</status>"
       "<lat>5</lat><lng>6</lng></result></GeocodeResponse>",
       erOk, 5, 6},
      {"coordinates not numbers",
       "<GeocodeResponse><status>OK</status><lat>52,52</lat><lng>13.4 east</lng></GeocodeResponse>",
       erOk, 0, 0},
      {"coordinates missing", "<GeocodeResponse><status>OK</status></GeocodeResponse>", erOk, 0, 0},
      {"CDATA text", "<r><status><![CDATA[OK]]></status><lat>7.5</lat><lng>-0.125</lng></r>", erOk,
       7.5, -0.125},
  };
  for (const Case& C : Cases) {
    // Leaves coordinates other than 0, so a 0 found afterwards was written by this call and is not
    // a starting value.
    Succeed();
    EXPECT_EQ(Launch(Xml(C.Answer)), C.Expected) << C.Name;
    EXPECT_DOUBLE_EQ(Geocoding.ResultLatitude(), C.Latitude) << C.Name;
    EXPECT_DOUBLE_EQ(Geocoding.ResultLongitude(), C.Longitude) << C.Name;
    // None of these answers has a location type, so the ltRoofTop left by Succeed must have been
    // reset.
    EXPECT_EQ(Geocoding.ResultLocationType(), ltNotInitialize) << C.Name;
  }
}

TEST_F(GeocodingTest, ANumberOffTheGlobeIsNoResult) {
  // In each pair one number is out of range and the other is good, which shows that neither is
  // stored unless both are.
  const char* Locations[] = {
      "<lat>90.5</lat><lng>13.4</lng>",
      "<lat>-91</lat><lng>13.4</lng>",
      "<lat>52.5</lat><lng>180.000001</lng>",
      "<lat>52.5</lat><lng>-1e3</lng>",
  };
  for (const char* Location : Locations) {
    Succeed();
    EXPECT_EQ(Launch(Xml(std::string("<GeocodeResponse><status>OK</status>") + Location +
                         "<location_type>ROOFTOP</location_type></GeocodeResponse>")),
              erOtherProblem)
        << Location;
    ExpectFirstResult();
    // Reset even though the answer itself says ROOFTOP: the type is not taken from a result that
    // is turned down.
    EXPECT_EQ(Geocoding.ResultLocationType(), ltNotInitialize) << Location;
  }
  // The poles and the date line are on the globe.
  EXPECT_EQ(Launch(Xml("<r><status>OK</status><lat>-90</lat><lng>180</lng></r>")), erOk);
  EXPECT_DOUBLE_EQ(Geocoding.ResultLatitude(), -90);
  EXPECT_DOUBLE_EQ(Geocoding.ResultLongitude(), 180);
}

TEST_F(GeocodingTest, FailuresChangeNothingAndRaiseNothing) {
  // These cases give no status to act on: the HTTP call fails, the body does not parse, or it
  // parses but holds no status.
  struct Case {
    const char* Name;
    FixtureResponse Answer;
  } Cases[] = {
      {"HTML error page", {200, "text/html", FixtureFile("geocoding/error_page.html"), {}}},
      {"well-formed page without status", {200, "text/html", "<html><body>busy</body></html>", {}}},
      {"HTTP 500 with an OK body", {500, "application/xml", Ok, {}}},
      {"HTTP 404", {404, "text/plain", "not found", {}}},
      {"empty body", Xml("")},
      {"truncated XML", Xml(Ok.substr(0, Ok.size() / 2))},
      {"connection dropped", {200, "text/plain", "", {}, /*Disconnect=*/true}},
  };
  for (const Case& C : Cases) {
    Succeed();
    Server.Answer(kPath, C.Answer);
    // Starts as erOk so that a call that throws, and so assigns nothing, also fails the comparison
    // below.
    TGeocodingResult Result = erOk;
    EXPECT_NO_THROW(Result = Geocoding.LaunchGeocoding()) << C.Name;
    EXPECT_EQ(Result, erOtherProblem) << C.Name;
    ExpectFirstResult();
    // Unlike after a refusal with a status, the location type is kept here too.
    EXPECT_EQ(Geocoding.ResultLocationType(), ltRoofTop) << C.Name;
  }
}

TEST_F(GeocodingTest, RefusedConnectionGivesOtherProblem) {
  // Must come before the endpoint is changed, as it needs the fixture server to answer.
  Succeed();
  const uint16_t Closed = test::UnusedLoopbackPort();
  ScopedSettings Nobody([Closed](platform::TSettings& S) {
    S.GeocodingEndpoint = "http://127.0.0.1:" + std::to_string(Closed);
  });
  EXPECT_EQ(Geocoding.LaunchGeocoding(), erOtherProblem);
  ExpectFirstResult();
  EXPECT_EQ(Geocoding.ResultLocationType(), ltRoofTop);
}

TEST_F(GeocodingTest, DeeplyNestedAnswerIsSearchedWithoutExhaustingTheStack) {
  // A search that called itself for each level would need 200000 nested calls, far more than a
  // usual stack holds. The values sit at the innermost level, so the whole depth has to be walked
  // to find them.
  constexpr int Depth = 200000;
  std::string Answer;
  for (int I = 0; I < Depth; ++I)
    Answer += "<n>";
  Answer += "<status>OK</status><lat>1</lat><lng>2</lng>";
  for (int I = 0; I < Depth; ++I)
    Answer += "</n>";
  EXPECT_EQ(Launch(Xml(Answer)), erOk);
  EXPECT_EQ(Geocoding.ResultLatitude(), 1);
  EXPECT_EQ(Geocoding.ResultLongitude(), 2);
}

TEST(GeocodingComponent, IsDestroyedByItsOwner) {
  auto Owner = std::make_unique<TComponent>(nullptr);
  // There is no delete for this pointer: the owner given here frees it, and it must not be used
  // after the reset below.
  auto* Geocoding = new TOrvistaGeocoding(Owner.get());
  EXPECT_EQ(Geocoding->Owner(), Owner.get());
  EXPECT_EQ(Owner->ComponentCount(), 1);
  Owner.reset(); // frees the geocoding component as well (checked by the sanitizer build)
}
