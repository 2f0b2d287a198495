// Settings read from the environment: every value a setting does not allow stops
// the read with one line naming the variable, the value and what is allowed; the
// folders the host serves from are checked on their own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

#include "orvista/platform/Settings.h"

using namespace orvista::platform;

namespace {

// Sets one variable for the test's duration and restores what was there.
class TScopedVariable {
public:
  TScopedVariable(const char* Name, const char* Value) : FName(Name) {
    // Copies the old value before setting the new one, because the pointer from getenv may no
    // longer be valid after setenv.
    if (const char* Old = std::getenv(Name)) FOld = Old;
    setenv(Name, Value, 1);
  }
  // Tells a variable that was unset from one that was empty: only the first is removed again, the
  // second gets its empty text back.
  ~TScopedVariable() {
    if (FOld)
      setenv(FName, FOld->c_str(), 1);
    else
      unsetenv(FName);
  }
  // A copy would restore the variable a second time, possibly after someone else has set it.
  TScopedVariable(const TScopedVariable&) = delete;
  TScopedVariable& operator=(const TScopedVariable&) = delete;

private:
  // Only the pointer is kept, so the name has to outlive the object; the tests pass string
  // literals.
  const char* FName;
  std::optional<std::string> FOld;
};

// Reads the settings with one variable changed and returns the refusal's text, or "accepted". The
// variable is restored on every way out. An exception of another type isn't caught here and fails
// the test.
std::string RefusalOf(const char* Name, const char* Value) {
  TScopedVariable Set(Name, Value);
  try {
    SettingsFromEnvironment();
  } catch (const std::invalid_argument& Error) {
    return Error.what();
  }
  return "accepted";
}

// One row of the table below. Message is the complete text, so a change of wording in the settings
// has to be repeated there.
struct TRefusal {
  const char* Name;
  const char* Value;
  const char* Message;
};

// The rows also fix how strict the reading is. Numbers aren't trimmed, so " 8099" and "4 " are
// refused; "inf" is no rate, although number parsers commonly take it; provider names are
// case-sensitive. An empty geocoding endpoint is refused while an empty maps endpoint has a
// meaning, and a user agent with a line break would otherwise spill into a second header.
TEST(SettingsFromEnvironment, RefusesEachWrongValueWithTheVariableTheValueAndWhatIsAllowed) {
  const TRefusal Cases[] = {
      {"ORVISTA_HOST_PORT", "abc",
       "ORVISTA_HOST_PORT \"abc\" is not a whole number from 0 to 65535 (0: any free port)"},
      {"ORVISTA_HOST_PORT", "70000",
       "ORVISTA_HOST_PORT \"70000\" is not a whole number from 0 to 65535 (0: any free port)"},
      {"ORVISTA_HOST_PORT", " 8099",
       "ORVISTA_HOST_PORT \" 8099\" is not a whole number from 0 to 65535 (0: any free port)"},
      {"ORVISTA_HOST_PORT", "-1",
       "ORVISTA_HOST_PORT \"-1\" is not a whole number from 0 to 65535 (0: any free port)"},
      {"ORVISTA_HTTP_TIMEOUT_MS", "-5",
       "ORVISTA_HTTP_TIMEOUT_MS \"-5\" is not a whole number from 0 to 9223372036854775807 "
       "(milliseconds)"},
      {"ORVISTA_MAX_BODY_BYTES", "1MiB",
       "ORVISTA_MAX_BODY_BYTES \"1MiB\" is not a whole number from 0 to 18446744073709551615"},
      {"ORVISTA_WORKER_THREADS", "4 ",
       "ORVISTA_WORKER_THREADS \"4 \" is not a whole number from 0 to 4294967295 (0: twice the "
       "cores, at least 8)"},
      {"ORVISTA_GEOCODING_RATE", "fast",
       "ORVISTA_GEOCODING_RATE \"fast\" is not a number of requests per second, 0 or more (0: no "
       "limit)"},
      {"ORVISTA_DIRECTIONS_RATE", "-1",
       "ORVISTA_DIRECTIONS_RATE \"-1\" is not a number of requests per second, 0 or more (0: no "
       "limit)"},
      {"ORVISTA_GEOCODING_RATE", "inf",
       "ORVISTA_GEOCODING_RATE \"inf\" is not a number of requests per second, 0 or more (0: no "
       "limit)"},
      {"ORVISTA_GEOCODING_PROVIDER", "Nominatim",
       "ORVISTA_GEOCODING_PROVIDER \"Nominatim\" is not nominatim (empty: Google's Geocoding "
       "service)"},
      {"ORVISTA_DIRECTIONS_PROVIDER", "google",
       "ORVISTA_DIRECTIONS_PROVIDER \"google\" is not one of routes, osrm (empty: Google's "
       "Directions service)"},
      {"ORVISTA_TILE_URL", "https://tiles.example.org/tile.png",
       "ORVISTA_TILE_URL \"https://tiles.example.org/tile.png\" is not a tile URL template: it "
       "needs {z}, {x} and {y} (and may use {s}), e.g. "
       "https://tile.openstreetmap.org/{z}/{x}/{y}.png"},
      {"ORVISTA_TILE_URL_TERRAIN", "/t/{z}/{x}.png",
       "ORVISTA_TILE_URL_TERRAIN \"/t/{z}/{x}.png\" is not a tile URL template: it needs {z}, {x} "
       "and {y} (and may use {s}), e.g. https://tile.openstreetmap.org/{z}/{x}/{y}.png"},
      {"ORVISTA_MAPS_ENDPOINT", "maps.googleapis.com",
       "ORVISTA_MAPS_ENDPOINT \"maps.googleapis.com\" is not a scheme and host such as "
       "https://maps.googleapis.com (empty: the local maps engine)"},
      {"ORVISTA_GEOCODING_ENDPOINT", "",
       "ORVISTA_GEOCODING_ENDPOINT \"\" is not a scheme and host such as "
       "https://maps.googleapis.com"},
      {"ORVISTA_DIRECTIONS_ENDPOINT", "http:///path",
       "ORVISTA_DIRECTIONS_ENDPOINT \"http:///path\" is not a scheme and host such as "
       "https://maps.googleapis.com"},
      {"ORVISTA_HOST_ADDRESS", "localhost",
       "ORVISTA_HOST_ADDRESS \"localhost\" is not an IPv4 or IPv6 address such as 127.0.0.1 or "
       "::1"},
      {"ORVISTA_TRUSTED_PROXY", "10.0.0.300",
       "ORVISTA_TRUSTED_PROXY \"10.0.0.300\" is not an IPv4 or IPv6 address such as 127.0.0.1 "
       "(empty: none)"},
      {"ORVISTA_TRUSTED_PROXY", "127.0.0.1, proxy",
       "ORVISTA_TRUSTED_PROXY \"127.0.0.1, proxy\" is not an IPv4 or IPv6 address such as "
       "127.0.0.1 (empty: none)"},
      {"ORVISTA_BASE_PATH", "maps app",
       "ORVISTA_BASE_PATH \"maps app\" is not a path like /maps-app (segments of letters, digits "
       "and -._~ after a leading slash)"},
      {"ORVISTA_CSP", "false", "ORVISTA_CSP \"false\" is not on or off"},
      {"ORVISTA_SERVICES_USER_AGENT", "App\r\nX-Injected: 1",
       "ORVISTA_SERVICES_USER_AGENT \"App\r\nX-Injected: 1\" is not one line of text"},
  };
  // Goes on after a mismatch, so one run shows all the rows that differ.
  for (const TRefusal& Case : Cases)
    EXPECT_EQ(RefusalOf(Case.Name, Case.Value), Case.Message) << Case.Name << "=" << Case.Value;
}

TEST(SettingsFromEnvironment, TakesTheValuesEachSettingAllows) {
  // The counterparts of the refusals, many at the edge of what is allowed: both ends of the port
  // range, a rate below one, a proxy list separated by a comma or just a space, and a base path
  // with a slash at its end.
  const std::pair<const char*, const char*> Accepted[] = {
      {"ORVISTA_HOST_PORT", "0"},
      {"ORVISTA_HOST_PORT", "65535"},
      {"ORVISTA_HOST_PORT", ""}, // empty: unset
      {"ORVISTA_GEOCODING_RATE", "0.5"},
      {"ORVISTA_GEOCODING_PROVIDER", "nominatim"},
      {"ORVISTA_DIRECTIONS_PROVIDER", ""},
      {"ORVISTA_TILE_URL", "https://{s}.tiles.example.org/{z}/{x}/{y}.png?k=1"},
      {"ORVISTA_MAPS_ENDPOINT", "http://127.0.0.1:8080"},
      {"ORVISTA_HOST_ADDRESS", "::1"},
      {"ORVISTA_TRUSTED_PROXY", "127.0.0.1, ::1 10.0.0.2"},
      {"ORVISTA_CSP", "on"},
      {"ORVISTA_BASE_PATH", "/maps-app/"},
  };
  for (const auto& [Name, Value] : Accepted)
    EXPECT_EQ(RefusalOf(Name, Value), "accepted") << Name << "=" << Value;

  // Acceptance alone doesn't show that a value arrives, so three variables of different kinds are
  // set together and read back as a number, a fraction and a switch. 2.5 has an exact binary form,
  // so it can be compared directly.
  TScopedVariable Port("ORVISTA_HOST_PORT", "8099");
  TScopedVariable Rate("ORVISTA_GEOCODING_RATE", "2.5");
  TScopedVariable Policy("ORVISTA_CSP", "off");
  TSettings Read = SettingsFromEnvironment();
  EXPECT_EQ(Read.HostPort, 8099);
  EXPECT_EQ(Read.GeocodingRequestsPerSecond, 2.5);
  EXPECT_FALSE(Read.ContentSecurityPolicy);
}

TEST(CheckSettingsFolders, NamesTheFolderThatTheHostCannotServe) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  std::filesystem::path Root =
      std::filesystem::temp_directory_path() / ("orvista-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Root / "leaflet");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before the first check looks for it.
  std::ofstream(Root / "leaflet" / "leaflet.min.js") << "// leaflet\n";
  // Works like RefusalOf, but hands the settings over directly, without going through the
  // environment. The messages still name the variable a user would have to change.
  auto RefusalFor = [](const TSettings& S) -> std::string {
    try {
      CheckSettingsFolders(S);
    } catch (const std::invalid_argument& Error) {
      return Error.what();
    }
    return "accepted";
  };

  // The accepted starting point. Each variant below is a copy of it with one folder made wrong, so
  // a refusal can only be about that folder.
  TSettings S;
  S.LeafletDir = (Root / "leaflet").string();
  EXPECT_EQ(RefusalFor(S), "accepted");

  TSettings MissingLeaflet = S;
  MissingLeaflet.LeafletDir = (Root / "nowhere").string();
  EXPECT_EQ(RefusalFor(MissingLeaflet),
            "ORVISTA_LEAFLET_DIR \"" + MissingLeaflet.LeafletDir +
                "\" is not a folder holding Leaflet's leaflet.min.js (Debian's libjs-leaflet "
                "installs /usr/share/javascript/leaflet)");
  // Google's loader needs no Leaflet.
  MissingLeaflet.MapsEndpoint = "https://maps.googleapis.com";
  EXPECT_EQ(RefusalFor(MissingLeaflet), "accepted");

  TSettings MissingClusterer = S;
  // This path exists but is a file, so the check has to ask for a folder and not just for
  // something at that path.
  MissingClusterer.MarkerClustererDir = (Root / "leaflet" / "leaflet.min.js").string();
  EXPECT_EQ(RefusalFor(MissingClusterer),
            "ORVISTA_MARKERCLUSTERER_DIR \"" + MissingClusterer.MarkerClustererDir +
                "\" is not a folder such as node_modules/@googlemaps/markerclusterer/dist "
                "(empty: not served)");

  TSettings MissingWeb = S;
  // Never created, so this covers the missing folder, as the clusterer case covers the wrong kind
  // of entry.
  MissingWeb.WebDir = (Root / "web").string();
  EXPECT_EQ(RefusalFor(MissingWeb),
            "ORVISTA_WEB_DIR \"" + MissingWeb.WebDir +
                "\" is not a folder (empty: the web files compiled into the library)");
  // Reached even when an expectation above has failed, since those don't end the test.
  std::filesystem::remove_all(Root);
}

} // namespace
