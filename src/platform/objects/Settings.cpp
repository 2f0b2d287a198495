/*
 * Builds the process's settings from environment variables and hands them out as one shared,
 * read-only snapshot. SettingsFromEnvironment starts from the defaults in TSettings, lets the Read
 * helpers overwrite what is set, and runs CheckSettings at the end; the first bad value throws
 * std::invalid_argument through Refuse. Settings does this on first use and keeps the result in
 * GSettings, which SetSettings can replace, both under GSettingsMutex. CheckSettingsFolders, which
 * looks at the disk, is a separate step that the loading does not take.
 */
#include "orvista/platform/Settings.h"

#include <arpa/inet.h>
#include <sys/stat.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace orvista::platform {

namespace {
std::mutex GSettingsMutex;
// Null until the first successful load or SetSettings. The object behind it is const and gets
// replaced as a whole, so a reader may go on using its snapshot without the lock.
std::shared_ptr<const TSettings> GSettings;

// The one line that refuses a setting: the variable, the value as given, and what
// the variable allows.
[[noreturn]] void Refuse(const char* Name, std::string_view Value, std::string_view Allowed) {
  throw std::invalid_argument(std::string(Name) + " \"" + std::string(Value) + "\" is not " +
                              std::string(Allowed));
}

void ReadText(const char* Name, std::string& Target) {
  // A variable set to empty text does replace the default, unlike in the number readers. That is
  // how an empty value can choose an option such as the local maps engine.
  if (const char* Value = std::getenv(Name)) Target = Value;
}

// Whole numbers are digits only, within the setting's type; an empty variable
// counts as unset. Anything else (blanks, signs, units) refuses the setting.
template <typename Number>
void ReadWholeNumber(const char* Name, Number& Target, std::string_view Note = {}) {
  const char* Value = std::getenv(Name);
  if (Value == nullptr || *Value == '\0') return;
  std::string_view Text(Value);
  Number Parsed{};
  auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Parsed);
  // from_chars skips no blanks and takes no plus sign, and the pointer test refuses leftovers:
  // "30s" stops at the "s". The minus test is for signed types, where "-5" would parse. A number
  // too large for the type sets Ec, so Target changes only on full success.
  if (Ec == std::errc() && Ptr == Text.data() + Text.size() && Text.front() != '-') {
    Target = Parsed;
    return;
  }
  Refuse(Name, Text,
         "a whole number from 0 to " + std::to_string(std::numeric_limits<Number>::max()) +
             std::string(Note));
}

// Requests per second: a decimal number, 0 or more (0: no limit).
void ReadRate(const char* Name, double& Target) {
  const char* Value = std::getenv(Name);
  if (Value == nullptr || *Value == '\0') return;
  std::string_view Text(Value);
  double Parsed = 0;
  auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Parsed);
  // from_chars also reads "inf" and "nan", which isfinite turns away. "-0" would pass the
  // comparison with zero, so the sign is tested on the text itself.
  if (Ec == std::errc() && Ptr == Text.data() + Text.size() && std::isfinite(Parsed) &&
      Parsed >= 0 && Text.front() != '-') {
    Target = Parsed;
    return;
  }
  Refuse(Name, Text, "a number of requests per second, 0 or more (0: no limit)");
}

bool StartsWith(std::string_view Text, std::string_view Prefix) {
  // substr shortens the count when Text is shorter than Prefix, so a short text compares unequal
  // and nothing is read past its end.
  return Text.substr(0, Prefix.size()) == Prefix;
}

bool HasControlOrBlank(std::string_view Text) {
  // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would be
  // negative and count as control characters.
  for (char C : Text)
    if (static_cast<unsigned char>(C) <= ' ' || C == '\x7f') return true;
  return false;
}

// "http://" or "https://" followed by a host, with nothing that could end a URL early.
bool IsSchemeAndHost(std::string_view Text) {
  std::string_view Rest;
  if (StartsWith(Text, "https://"))
    Rest = Text.substr(8);
  else if (StartsWith(Text, "http://"))
    Rest = Text.substr(7);
  else
    return false;
  return !Rest.empty() && Rest.front() != '/' && !HasControlOrBlank(Text) &&
         Text.find_first_of("\"'<>") == std::string_view::npos;
}

void CheckEndpoint(const char* Name, const std::string& Value, bool EmptyAllowed,
                   std::string_view EmptyMeans = {}) {
  // Empty is a choice of its own for some endpoints; EmptyMeans then explains it in the refusal.
  // Where it is not allowed, an empty value fails the next test and is refused like any other.
  if (Value.empty() && EmptyAllowed) return;
  if (IsSchemeAndHost(Value)) return;
  std::string Allowed = "a scheme and host such as https://maps.googleapis.com";
  if (EmptyAllowed) Allowed += " (empty: " + std::string(EmptyMeans) + ")";
  Refuse(Name, Value, Allowed);
}

// The provider names; they match the names the services' registry chooses by.
void CheckChoice(const char* Name, const std::string& Value,
                 std::initializer_list<std::string_view> Choices, std::string_view Allowed) {
  // The comparison is exact, including case. A caller that allows an empty value lists "" among
  // the choices.
  for (std::string_view Choice : Choices)
    if (Value == Choice) return;
  Refuse(Name, Value, Allowed);
}

void CheckAddress(const char* Name, const std::string& Value, bool EmptyAllowed) {
  if (Value.empty() && EmptyAllowed) return;
  unsigned char Bytes[16];
  if (inet_pton(AF_INET, Value.c_str(), Bytes) == 1 ||
      inet_pton(AF_INET6, Value.c_str(), Bytes) == 1)
    return;
  Refuse(Name, Value,
         EmptyAllowed ? "an IPv4 or IPv6 address such as 127.0.0.1 (empty: none)"
                      : "an IPv4 or IPv6 address such as 127.0.0.1 or ::1");
}

// "on" or "off"; unset or empty leaves the default.
void ReadOnOff(const char* Name, bool& Target) {
  const char* Value = std::getenv(Name);
  // Unset leaves the default here, and an empty value falls through all three branches below to
  // the same result.
  if (Value == nullptr) return;
  std::string_view Text(Value);
  if (Text == "off")
    Target = false;
  else if (Text == "on")
    Target = true;
  else if (!Text.empty())
    Refuse(Name, Text, "on or off");
}

// Addresses separated by commas or blanks; empty: none. A refusal is worded as for
// one address, the usual case.
void CheckAddressList(const char* Name, const std::string& Value) {
  std::string_view Rest = Value;
  while (!Rest.empty()) {
    std::size_t End = Rest.find_first_of(", \t");
    std::string Entry(Rest.substr(0, End));
    unsigned char Bytes[16];
    if (!Entry.empty() && inet_pton(AF_INET, Entry.c_str(), Bytes) != 1 &&
        inet_pton(AF_INET6, Entry.c_str(), Bytes) != 1)
      Refuse(Name, Value, "an IPv4 or IPv6 address such as 127.0.0.1 (empty: none)");
    // Without a separator this was the last entry; going on would add 1 to npos, wrap to 0 and
    // repeat the same entry forever.
    if (End == std::string_view::npos) break;
    Rest.remove_prefix(End + 1);
  }
}

void CheckTileTemplate(const char* Name, const std::string& Value) {
  if (Value.empty()) return;
  // The three placeholders may stand in any order, and the scheme is not examined here.
  bool Complete = Value.find("{z}") != std::string::npos &&
                  Value.find("{x}") != std::string::npos && Value.find("{y}") != std::string::npos;
  if (Complete && !HasControlOrBlank(Value)) return;
  Refuse(Name, Value,
         "a tile URL template: it needs {z}, {x} and {y} (and may use {s}), "
         "e.g. https://tile.openstreetmap.org/{z}/{x}/{y}.png");
}

bool IsFolder(const std::string& Path) {
  struct stat Status;
  // stat follows symbolic links, so a link to a folder counts as one. A path that is missing or
  // cannot be reached gives false.
  return stat(Path.c_str(), &Status) == 0 && S_ISDIR(Status.st_mode);
}

bool IsFile(const std::string& Path) {
  struct stat Status;
  return stat(Path.c_str(), &Status) == 0 && S_ISREG(Status.st_mode);
}
} // namespace

// Looks at the values alone, without touching disk or network, and stops at the first one refused.
// The numbers are not tested again here: their range was settled when they were read.
void CheckSettings(const TSettings& S) {
  CheckEndpoint("ORVISTA_MAPS_ENDPOINT", S.MapsEndpoint, true, "the local maps engine");
  CheckEndpoint("ORVISTA_DIRECTIONS_ENDPOINT", S.DirectionsEndpoint, false);
  CheckEndpoint("ORVISTA_GEOCODING_ENDPOINT", S.GeocodingEndpoint, false);
  CheckEndpoint("ORVISTA_ROUTES_ENDPOINT", S.RoutesEndpoint, false);
  // The empty string in each list stands for the default provider, so leaving the variable unset
  // passes.
  CheckChoice("ORVISTA_DIRECTIONS_PROVIDER", S.DirectionsProvider, {"", "routes", "osrm"},
              "one of routes, osrm (empty: Google's Directions service)");
  CheckChoice("ORVISTA_GEOCODING_PROVIDER", S.GeocodingProvider, {"", "nominatim"},
              "nominatim (empty: Google's Geocoding service)");
  // A user agent travels in a single HTTP header line, which a CR or LF would end early.
  if (S.ServicesUserAgent.find_first_of("\r\n") != std::string::npos)
    Refuse("ORVISTA_SERVICES_USER_AGENT", S.ServicesUserAgent, "one line of text");
  CheckAddress("ORVISTA_HOST_ADDRESS", S.HostAddress, false);
  CheckAddressList("ORVISTA_TRUSTED_PROXY", S.TrustedProxy);
  if (!IsValidBasePath(S.BasePath))
    Refuse("ORVISTA_BASE_PATH", S.BasePath,
           "a path like /maps-app (segments of letters, digits and -._~ after a leading slash)");
  CheckTileTemplate("ORVISTA_TILE_URL", S.TileUrl);
  CheckTileTemplate("ORVISTA_TILE_URL_SATELLITE", S.TileUrlSatellite);
  CheckTileTemplate("ORVISTA_TILE_URL_HYBRID", S.TileUrlHybrid);
  CheckTileTemplate("ORVISTA_TILE_URL_TERRAIN", S.TileUrlTerrain);
}

// Call this separately, after the settings are known: neither SettingsFromEnvironment nor
// SetSettings does. Its answer holds only for the moment of the call, as folders can change later.
void CheckSettingsFolders(const TSettings& S) {
  if (!S.WebDir.empty() && !IsFolder(S.WebDir))
    Refuse("ORVISTA_WEB_DIR", S.WebDir,
           "a folder (empty: the web files compiled into the library)");
  // The local maps engine is drawn by Leaflet: without it the page stays blank.
  if (S.MapsEndpoint.empty() && !IsFile(S.LeafletDir + "/leaflet.min.js"))
    Refuse("ORVISTA_LEAFLET_DIR", S.LeafletDir,
           "a folder holding Leaflet's leaflet.min.js (Debian's libjs-leaflet installs "
           "/usr/share/javascript/leaflet)");
  if (!S.MarkerClustererDir.empty() && !IsFolder(S.MarkerClustererDir))
    Refuse("ORVISTA_MARKERCLUSTERER_DIR", S.MarkerClustererDir,
           "a folder such as node_modules/@googlemaps/markerclusterer/dist (empty: not served)");
}

TSettings SettingsFromEnvironment() {
  // Every reader leaves its field alone when the variable is unset, so the defaults of TSettings
  // remain for whatever the environment does not mention.
  TSettings S;
  ReadText("ORVISTA_MAPS_ENDPOINT", S.MapsEndpoint);
  ReadText("ORVISTA_MAPS_API_KEY", S.MapsApiKey);
  ReadText("ORVISTA_DIRECTIONS_ENDPOINT", S.DirectionsEndpoint);
  ReadText("ORVISTA_GEOCODING_ENDPOINT", S.GeocodingEndpoint);
  ReadText("ORVISTA_SERVICES_API_KEY", S.ServicesApiKey);
  ReadText("ORVISTA_DIRECTIONS_PROVIDER", S.DirectionsProvider);
  ReadText("ORVISTA_GEOCODING_PROVIDER", S.GeocodingProvider);
  ReadText("ORVISTA_ROUTES_ENDPOINT", S.RoutesEndpoint);
  ReadText("ORVISTA_SERVICES_USER_AGENT", S.ServicesUserAgent);
  ReadRate("ORVISTA_DIRECTIONS_RATE", S.DirectionsRequestsPerSecond);
  ReadRate("ORVISTA_GEOCODING_RATE", S.GeocodingRequestsPerSecond);
  // The last argument is added to the refusal only, after the range: "a whole number from 0 to ...
  // (milliseconds)". It does not change what is accepted.
  ReadWholeNumber("ORVISTA_HTTP_CONNECT_TIMEOUT_MS", S.HttpConnectTimeoutMs, " (milliseconds)");
  // With 0, Transfer sets no total time limit; a connect timeout of 0 instead selects libcurl's
  // built-in one.
  ReadWholeNumber("ORVISTA_HTTP_TIMEOUT_MS", S.HttpTotalTimeoutMs, " (milliseconds)");
  ReadWholeNumber("ORVISTA_HTTP_MAX_ANSWER_BYTES", S.HttpMaxAnswerBytes, " (0: no limit)");
  // Transfer applies the low-speed rule only when both this and the seconds are above 0, so a 0 in
  // either one turns it off.
  ReadWholeNumber("ORVISTA_HTTP_LOW_SPEED_BYTES", S.HttpLowSpeedBytes, " (0: no limit)");
  ReadWholeNumber("ORVISTA_HTTP_LOW_SPEED_SECONDS", S.HttpLowSpeedSeconds, " (0: no limit)");
  ReadText("ORVISTA_HOST_ADDRESS", S.HostAddress);
  ReadWholeNumber("ORVISTA_HOST_PORT", S.HostPort, " (0: any free port)");
  ReadText("ORVISTA_BASE_PATH", S.BasePath);
  ReadText("ORVISTA_TLS_CERT_FILE", S.TlsCertificateFile);
  ReadText("ORVISTA_TLS_KEY_FILE", S.TlsKeyFile);
  ReadWholeNumber("ORVISTA_HOST_THREADS", S.HostThreads, " (0: one per 4 cores)");
  ReadWholeNumber("ORVISTA_WORKER_THREADS", S.WorkerThreads, " (0: twice the cores, at least 8)");
  ReadWholeNumber("ORVISTA_MAX_WORKER_THREADS", S.MaxWorkerThreads,
                  " (0: ORVISTA_WORKER_THREADS and 256 more)");
  ReadWholeNumber("ORVISTA_MAX_SESSIONS", S.MaxSessions);
  ReadWholeNumber("ORVISTA_SESSION_IDLE_SECONDS", S.SessionIdleSeconds);
  ReadWholeNumber("ORVISTA_MAX_PAGES_PER_SESSION", S.MaxPagesPerSession);
  ReadWholeNumber("ORVISTA_NEW_SESSIONS_PER_MINUTE", S.NewSessionsPerMinute, " (0: no limit)");
  ReadWholeNumber("ORVISTA_MAX_SESSIONS_PER_ADDRESS", S.MaxSessionsPerAddress, " (0: no share)");
  ReadText("ORVISTA_TRUSTED_PROXY", S.TrustedProxy);
  ReadWholeNumber("ORVISTA_MAX_CONNECTIONS", S.MaxConnections, " (0: from the descriptor limit)");
  ReadWholeNumber("ORVISTA_MAX_CONNECTIONS_PER_ADDRESS", S.MaxConnectionsPerAddress,
                  " (0: no limit)");
  ReadWholeNumber("ORVISTA_HEADER_TIMEOUT_SECONDS", S.HeaderTimeoutSeconds, " (seconds)");
  ReadOnOff("ORVISTA_HSTS", S.Hsts);
  ReadWholeNumber("ORVISTA_SHUTDOWN_GRACE_MS", S.ShutdownGraceMs, " (milliseconds)");
  ReadWholeNumber("ORVISTA_LIVE_MAX_PENDING_BYTES", S.LiveMaxPendingBytes);
  ReadWholeNumber("ORVISTA_MAX_BODY_BYTES", S.MaxBodyBytes);
  ReadWholeNumber("ORVISTA_MAX_HEADER_BYTES", S.MaxHeaderBytes);
  ReadOnOff("ORVISTA_CSP", S.ContentSecurityPolicy);
  ReadText("ORVISTA_CSP_EXTRA", S.ContentSecurityPolicyExtra);
  ReadText("ORVISTA_WEB_DIR", S.WebDir);
  ReadText("ORVISTA_LEAFLET_DIR", S.LeafletDir);
  ReadText("ORVISTA_MARKERCLUSTERER_DIR", S.MarkerClustererDir);
  ReadText("ORVISTA_TILE_URL", S.TileUrl);
  ReadText("ORVISTA_TILE_URL_SATELLITE", S.TileUrlSatellite);
  ReadText("ORVISTA_TILE_URL_HYBRID", S.TileUrlHybrid);
  ReadText("ORVISTA_TILE_URL_TERRAIN", S.TileUrlTerrain);
  ReadText("ORVISTA_TILE_ATTRIBUTION", S.TileAttribution);
  ReadText("ORVISTA_TILES_FILE", S.TilesFile);
  // Runs after the last read because the text settings have been copied in unchecked. A throw here
  // means that the caller gets no settings at all, not a partly valid set.
  CheckSettings(S);
  return S;
}

bool IsValidBasePath(std::string_view ABasePath) {
  if (ABasePath.empty() || ABasePath == "/") return true; // the root
  if (ABasePath.front() != '/') return false;
  // The lone "/" has returned above, so Rest has at least one character and back() is allowed.
  std::string_view Rest = ABasePath.substr(1);
  // One closing slash is forgiven: "/maps/" is read as "maps". With "/maps//" a slash remains, the
  // segment after it is empty, and the path is refused.
  if (Rest.back() == '/') Rest.remove_suffix(1);
  while (true) {
    std::size_t Slash = Rest.find('/');
    std::string_view Segment = Rest.substr(0, Slash);
    // Empty segments come from doubled slashes. "." and ".." consist of permitted characters, so
    // they need this test of their own; a browser would resolve them to another path.
    if (Segment.empty() || Segment == "." || Segment == "..") return false;
    for (char C : Segment) {
      bool Plain = (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') ||
                   C == '-' || C == '.' || C == '_' || C == '~';
      if (!Plain) return false;
    }
    if (Slash == std::string_view::npos) return true;
    Rest.remove_prefix(Slash + 1);
  }
}

std::string_view BasePathOf(const TSettings& ASettings) {
  // The result is a view into ASettings.BasePath, so the settings must outlive it. "/maps-app/"
  // gives "/maps-app" and "/" gives nothing, which lets a path with a leading slash be appended
  // directly.
  std::string_view Path = ASettings.BasePath;
  // SetSettings stores a path unchecked, so an invalid one can arrive here; it is treated as the
  // root.
  if (!IsValidBasePath(Path)) return {};
  while (!Path.empty() && Path.back() == '/')
    Path.remove_suffix(1);
  return Path;
}

std::shared_ptr<const TSettings> Settings() {
  std::lock_guard Lock(GSettingsMutex);
  // The lock is held during the load, so threads arriving together wait for one result. If the
  // load throws, GSettings stays null and the next call reads the environment again.
  if (!GSettings) GSettings = std::make_shared<const TSettings>(SettingsFromEnvironment());
  return GSettings;
}

void SetSettings(TSettings Value) {
  // The copy is built before the lock is taken, which keeps readers waiting only for the pointer
  // change. Value is stored as given, so a caller who wants it checked runs CheckSettings first.
  auto Fresh = std::make_shared<const TSettings>(std::move(Value));
  std::lock_guard Lock(GSettingsMutex);
  // Snapshots handed out earlier stay alive and unchanged until their holders release them; only
  // later calls to Settings see the new values.
  GSettings = std::move(Fresh);
}

} // namespace orvista::platform
