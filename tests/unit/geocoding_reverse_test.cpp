/*
 * Drives TOrvistaReverseGeocoding against a local HTTP server and checks the request it sends, the
 * result code it returns and the address it leaves behind. The fixture points the geocoding
 * endpoint at that server, Launch installs a canned answer and runs the request, and Parts
 * flattens the resulting address into one value that compares and prints as a whole. The same
 * Reverse object serves a whole test, so several tests launch twice to see what a second answer
 * overwrites, clears or leaves alone.
 */
#include <gtest/gtest.h>

#include "fixtures/FixtureServer.h"
#include "orvista/IWOrvistaReverseGeocoding.h"
#include "support/TestSupport.h"

using namespace orvista;
using orvista::test::FixtureFile;
using orvista::test::FixtureResponse;
using orvista::test::FixtureServer;
using orvista::test::ScopedSettings;

namespace {

constexpr const char* kPath = "/maps/api/geocode/xml";

// The status is fixed at 200, so tests built on this vary only the XML; failures at the HTTP level
// are written out as FixtureResponse values in their case table.
FixtureResponse Xml(std::string Body) {
  return {200, "application/xml", std::move(Body), {}};
}

// Holds all nine address strings, so a single EXPECT_EQ also catches a part that was filled when
// it should have stayed empty.
struct TParts {
  std::string FormattedAddress, StreetNumber, Street, City, State, Region, Country, CountryCode,
      PostalCode;
  bool operator==(const TParts&) const = default;
};

// GoogleTest finds this through argument-dependent lookup and prints both sides of a failed
// comparison with it. The bars keep empty parts visible by their position.
std::ostream& operator<<(std::ostream& Out, const TParts& P) {
  return Out << "{" << P.FormattedAddress << " | " << P.StreetNumber << " | " << P.Street << " | "
             << P.City << " | " << P.State << " | " << P.Region << " | " << P.Country << " | "
             << P.CountryCode << " | " << P.PostalCode << "}";
}

// The values are matched to the TParts members by position and are all strings, so a swapped pair
// would still compile. Keep this order equal to the declaration order.
TParts PartsOf(const TOrvistaAddress& A) {
  return {A.FormattedAddress(), A.StreetNumber(), A.Street(),      A.City(),      A.State(),
          A.Region(),           A.Country(),      A.CountryCode(), A.PostalCode()};
}

// What reverse_full.xml says, component rule by component rule.
const TParts kFull{"Alexanderplatz 1, 10178 Berlin, Germany",
                   "1",
                   "Alexanderplatz", // the later of two routes
                   "Berlin",         // not "Mitte" (generic first type), not "Upper Town"
                   "Land Berlin",
                   "Kreisfreie Stadt Berlin",
                   "Germany",
                   "DE",
                   "10178"}; // the component without types is skipped

class ReverseGeocodingTest : public ::testing::Test {
protected:
  // Declared first because the lambda given to Use calls Server.BaseUrl(). Destruction runs in
  // reverse, so the server also outlives Reverse and the setting that points at it.
  FixtureServer Server;
  ScopedSettings Use{[this](platform::TSettings& S) { S.GeocodingEndpoint = Server.BaseUrl(); }};
  TOrvistaReverseGeocoding Reverse{nullptr};
  const std::string Full = FixtureFile("geocoding/reverse_full.xml");

  // The answer has to be in place before the launch, because the result comes back directly from
  // that call. The coordinates stay as the test left them, zero unless it set them.
  TGeocodingResult Launch(FixtureResponse Answer) {
    Server.Answer(kPath, std::move(Answer));
    return Reverse.LaunchReverseGeocoding();
  }
  TParts Parts() const { return PartsOf(*Reverse.ResultAddress()); }
};

} // namespace

TEST_F(ReverseGeocodingTest, StartsEmptyAndReportsItsVersion) {
  EXPECT_EQ(Parts(), TParts{});
  EXPECT_EQ(Reverse.Latitude(), 0);
  EXPECT_EQ(Reverse.Longitude(), 0);
  EXPECT_EQ(Reverse.Version(), "1.0.0.0");
  // The call is accepted but changes nothing, so the same version is expected again.
  Reverse.SetVersion("2.0.0.0");
  EXPECT_EQ(Reverse.Version(), "1.0.0.0");
  EXPECT_EQ(Reverse.ResultAddress()->OrvistaGeocodingService(), &Reverse);
  // The address cannot be copied from another object.
  TOrvistaAddress Other(nullptr);
  EXPECT_THROW(Reverse.ResultAddress()->Assign(&Other), EAssignError);
}

// The coordinates must use a point whatever decimal separator is in force, since a comma also
// divides latitude from longitude: 52.52 under ',' still gives latlng=52.52,13.405. Very small
// values take the exponent form, so 0.000001 becomes 1E-6.
TEST_F(ReverseGeocodingTest, RequestsTheCoordinatesInTheGeneralDecimalForm) {
  struct Case {
    double Latitude, Longitude;
    char Separator;
    const char* Target;
  } Cases[] = {
      {52.52, 13.405, '.', "/maps/api/geocode/xml?latlng=52.52,13.405&sensor=false"},
      {52.52, 13.405, ',', "/maps/api/geocode/xml?latlng=52.52,13.405&sensor=false"},
      {-33.8688197, 151.2092955, ',',
       "/maps/api/geocode/xml?latlng=-33.8688197,151.2092955&sensor=false"},
      {0, 0.000001, ',', "/maps/api/geocode/xml?latlng=0,1E-6&sensor=false"},
  };
  Server.Answer(kPath, Xml(Full));
  for (const Case& C : Cases) {
    test::ScopedDecimalSeparator Separator(C.Separator);
    Server.ClearRequests();
    Reverse.SetLatitude(C.Latitude);
    Reverse.SetLongitude(C.Longitude);
    EXPECT_EQ(Reverse.LaunchReverseGeocoding(), erOk);
    // Stops the test here if nothing was recorded, because the next line reads element 0.
    ASSERT_EQ(Server.RequestCount(), 1u);
    EXPECT_EQ(Server.Requests()[0].Target, C.Target);
  }
}

TEST_F(ReverseGeocodingTest, ReadsTheFirstResultsComponentsByTheirFirstType) {
  EXPECT_EQ(Launch(Xml(Full)), erOk);
  EXPECT_EQ(Parts(), kFull);
}

TEST_F(ReverseGeocodingTest, AnOkAnswerRewritesEveryPart) {
  ASSERT_EQ(Launch(Xml(Full)), erOk);
  // The second answer has no formatted address, street number, state, region or
  // postal code: those become empty rather than keeping the first answer's values.
  EXPECT_EQ(Launch(Xml(FixtureFile("geocoding/reverse_partial.xml"))), erOk);
  // The street is in UTF-8. Its literal is split before "es" because a hex escape swallows every
  // hex digit that follows, and the 'e' would be taken into \xA9.
  EXPECT_EQ(Parts(), (TParts{"", "",
                             "Champs-\xC3\x89lys\xC3\xA9"
                             "es",
                             "Paris", "", "", "France", "FR", ""}));
}

TEST_F(ReverseGeocodingTest, OtherOutcomesKeepThePreviousAddress) {
  const uint16_t Closed = test::UnusedLoopbackPort();
  auto WithStatus = [&](const std::string& Status) {
    std::string Answer = Full;
    // 19 is the length of the replaced text: 8 for the opening tag, 2 for OK and 9 for the closing
    // tag. If the fixture no longer held it, find would return npos and replace would throw
    // std::out_of_range.
    Answer.replace(Answer.find("<status>OK</status>"), 19, Status);
    return Xml(Answer);
  };
  // The status cases keep the complete result of reverse_full.xml behind the changed status, so an
  // address wrongly read from them would differ visibly from the one loaded before.
  struct Case {
    const char* Name;
    FixtureResponse Answer;
    TGeocodingResult Expected;
  } Cases[] = {
      {"zero results", WithStatus("<status>ZERO_RESULTS</status>"), erZeroResults},
      {"over limit", WithStatus("<status>OVER_QUERY_LIMIT</status>"), erOverQueryLimit},
      {"denied", WithStatus("<status>REQUEST_DENIED</status>"), erRequestDenied},
      {"invalid", WithStatus("<status>INVALID_REQUEST</status>"), erInvalidRequest},
      {"unknown", WithStatus("<status>UNKNOWN_ERROR</status>"), erOtherProblem},
      {"lower-case ok", WithStatus("<status>ok</status>"), erOtherProblem},
      {"no status", WithStatus(""), erOtherProblem},
      {"status holding elements", WithStatus("<status><code>OK</code></status><status>OK</status>"),
       erOtherProblem},
      {"HTML error page",
       {200, "text/html", FixtureFile("geocoding/error_page.html"), {}},
       erOtherProblem},
      {"HTTP 500 with an OK body", {500, "application/xml", Full, {}}, erOtherProblem},
      {"connection dropped", {200, "text/plain", "", {}, true}, erOtherProblem},
      {"refused connection", {}, erOtherProblem},
  };
  for (Case& C : Cases) {
    // Loads a known address anew for each case, so the snapshot below never depends on what the
    // previous case did.
    ASSERT_EQ(Launch(Xml(FixtureFile("geocoding/reverse_partial.xml"))), erOk);
    const TParts Before = Parts();
    // No case expects erOk, so a launch that throws before assigning also fails the comparison of
    // results.
    TGeocodingResult Result = erOk;
    // The name selects the one case that no canned answer can produce: the endpoint is moved to a
    // port without a listener. The string_view makes this a comparison of characters, not of
    // pointers.
    if (std::string_view(C.Name) == "refused connection") {
      ScopedSettings Nobody([Closed](platform::TSettings& S) {
        S.GeocodingEndpoint = "http://127.0.0.1:" + std::to_string(Closed);
      });
      EXPECT_NO_THROW(Result = Reverse.LaunchReverseGeocoding()) << C.Name;
    } else {
      Server.Answer(kPath, C.Answer);
      EXPECT_NO_THROW(Result = Reverse.LaunchReverseGeocoding()) << C.Name;
    }
    EXPECT_EQ(Result, C.Expected) << C.Name;
    EXPECT_EQ(Parts(), Before) << C.Name;
  }
}

TEST_F(ReverseGeocodingTest, FindsElementsOfAnyCaseButWalksOnlyExactComponents) {
  // "RESULT" and "STATUS" are found by name without case; an "ADDRESS_COMPONENT"
  // is not an address component; an attribute may carry the formatted address.
  const std::string Answer =
      "<GeocodeResponse><STATUS>OK</STATUS>"
      "<RESULT formatted_address='Main Street 5'>"
      "<ADDRESS_COMPONENT><long_name>Ignored</long_name><short_name>I</short_name>"
      "<type>locality</type></ADDRESS_COMPONENT>"
      "<address_component><long_name>Main Street</long_name><short_name>Main St</short_name>"
      "<type>route</type></address_component>"
      "<address_component><long_name>Two children</long_name><type>locality</type>"
      "</address_component>"
      "<address_component><long_name>Townsville</long_name><short_name>T</short_name>"
      "<kind>locality</kind></address_component>"
      "</RESULT></GeocodeResponse>";
  // The component with only two children has no third child to act as its type. Townsville has
  // one, although it is called "kind", so it supplies the city.
  EXPECT_EQ(Launch(Xml(Answer)), erOk);
  // The third child counts as the first type whatever its name.
  EXPECT_EQ(Parts(),
            (TParts{"Main Street 5", "", "Main Street", "Townsville", "", "", "", "", ""}));
}

TEST_F(ReverseGeocodingTest, UnreadableFormattedAddressReadsEmpty) {
  const std::string Answer =
      "<GeocodeResponse><status>OK</status><result>"
      "<formatted_address><line>1</line><line>2</line></formatted_address>"
      "<address_component><long_name>Berlin</long_name><short_name>B</short_name>"
      "<type>locality</type></address_component></result></GeocodeResponse>";
  // Fills every part first, so the empty ones expected below show that the second launch cleared
  // them.
  ASSERT_EQ(Launch(Xml(Full)), erOk);
  EXPECT_EQ(Launch(Xml(Answer)), erOk);
  EXPECT_EQ(Parts(), (TParts{"", "", "", "Berlin", "", "", "", "", ""}));
}

// An OK status is enough for erOk even without a result element. The formatted address is still
// found directly under the root, while the parts that come from components are emptied.
TEST_F(ReverseGeocodingTest, AnswerWithoutResultClearsTheComponents) {
  ASSERT_EQ(Launch(Xml(Full)), erOk);
  EXPECT_EQ(Launch(Xml("<GeocodeResponse><status>OK</status><formatted_address>Somewhere"
                       "</formatted_address></GeocodeResponse>")),
            erOk);
  EXPECT_EQ(Parts(), (TParts{"Somewhere", "", "", "", "", "", "", "", ""}));
}
