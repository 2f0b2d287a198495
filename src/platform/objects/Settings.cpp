/*
 * Holds the process settings as one shared, immutable snapshot, and checks the base path kept in
 * them. The first call to Settings reads the environment over the defaults of TSettings, unless
 * SetSettings has already put a snapshot in place. Replacing the snapshot swaps the pointer under
 * the mutex and leaves the old object unchanged, so a caller that keeps its shared_ptr goes on
 * seeing consistent values.
 */
#include "orvista/platform/Settings.h"

#include <charconv>
#include <cstdlib>
#include <mutex>

namespace orvista::platform {

namespace {
std::mutex GSettingsMutex;
// Null until the first Settings or SetSettings call.
std::shared_ptr<const TSettings> GSettings;

// A variable that is set but empty replaces the default with an empty string; only an unset one
// keeps it. ReadNumber differs: there an empty value keeps the default.
void ReadText(const char* Name, std::string& Target) {
  if (const char* Value = std::getenv(Name)) Target = Value;
}

template <typename Number> void ReadNumber(const char* Name, Number& Target) {
  const char* Value = std::getenv(Name);
  if (Value == nullptr || *Value == '\0') return;
  std::string_view Text(Value);
  Number Parsed{};
  auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Parsed);
  // The number must fill the whole value and fit the type, or the default stays: "8080" is taken,
  // while "8080x", " 8080" and "+8080" are ignored without a message.
  if (Ec == std::errc() && Ptr == Text.data() + Text.size()) Target = Parsed;
}
} // namespace

TSettings SettingsFromEnvironment() {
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
  ReadNumber("ORVISTA_DIRECTIONS_RATE", S.DirectionsRequestsPerSecond);
  ReadNumber("ORVISTA_GEOCODING_RATE", S.GeocodingRequestsPerSecond);
  ReadNumber("ORVISTA_HTTP_CONNECT_TIMEOUT_MS", S.HttpConnectTimeoutMs);
  ReadNumber("ORVISTA_HTTP_TIMEOUT_MS", S.HttpTotalTimeoutMs);
  ReadNumber("ORVISTA_HTTP_MAX_ANSWER_BYTES", S.HttpMaxAnswerBytes);
  ReadNumber("ORVISTA_HTTP_LOW_SPEED_BYTES", S.HttpLowSpeedBytes);
  ReadNumber("ORVISTA_HTTP_LOW_SPEED_SECONDS", S.HttpLowSpeedSeconds);
  ReadText("ORVISTA_HOST_ADDRESS", S.HostAddress);
  ReadNumber("ORVISTA_HOST_PORT", S.HostPort);
  ReadText("ORVISTA_BASE_PATH", S.BasePath);
  ReadText("ORVISTA_TLS_CERT_FILE", S.TlsCertificateFile);
  ReadText("ORVISTA_TLS_KEY_FILE", S.TlsKeyFile);
  ReadNumber("ORVISTA_HOST_THREADS", S.HostThreads);
  ReadNumber("ORVISTA_WORKER_THREADS", S.WorkerThreads);
  ReadNumber("ORVISTA_MAX_SESSIONS", S.MaxSessions);
  ReadNumber("ORVISTA_SESSION_IDLE_SECONDS", S.SessionIdleSeconds);
  ReadNumber("ORVISTA_MAX_PAGES_PER_SESSION", S.MaxPagesPerSession);
  ReadNumber("ORVISTA_NEW_SESSIONS_PER_MINUTE", S.NewSessionsPerMinute);
  ReadText("ORVISTA_TRUSTED_PROXY", S.TrustedProxy);
  ReadNumber("ORVISTA_MAX_CONNECTIONS", S.MaxConnections);
  ReadNumber("ORVISTA_SHUTDOWN_GRACE_MS", S.ShutdownGraceMs);
  ReadNumber("ORVISTA_MAX_BODY_BYTES", S.MaxBodyBytes);
  ReadNumber("ORVISTA_MAX_HEADER_BYTES", S.MaxHeaderBytes);
  // Only the exact text "off" turns the policy off; any other value, even an empty one, turns it
  // on, and an unset variable keeps the default.
  if (const char* Policy = std::getenv("ORVISTA_CSP"))
    S.ContentSecurityPolicy = std::string_view(Policy) != "off";
  ReadText("ORVISTA_CSP_EXTRA", S.ContentSecurityPolicyExtra);
  ReadText("ORVISTA_WEB_DIR", S.WebDir);
  ReadText("ORVISTA_LEAFLET_DIR", S.LeafletDir);
  ReadText("ORVISTA_MARKERCLUSTERER_DIR", S.MarkerClustererDir);
  ReadText("ORVISTA_TILE_URL", S.TileUrl);
  ReadText("ORVISTA_TILE_URL_SATELLITE", S.TileUrlSatellite);
  ReadText("ORVISTA_TILE_URL_HYBRID", S.TileUrlHybrid);
  ReadText("ORVISTA_TILE_URL_TERRAIN", S.TileUrlTerrain);
  ReadText("ORVISTA_TILE_ATTRIBUTION", S.TileAttribution);
  return S;
}

bool IsValidBasePath(std::string_view ABasePath) {
  if (ABasePath.empty() || ABasePath == "/") return true; // the root
  if (ABasePath.front() != '/') return false;
  std::string_view Rest = ABasePath.substr(1);
  // Rest cannot be empty here, because "/" alone was accepted above. One closing slash is dropped,
  // so "/app/" passes, while "/app//" still ends in an empty segment and fails.
  if (Rest.back() == '/') Rest.remove_suffix(1);
  while (true) {
    std::size_t Slash = Rest.find('/');
    // With no slash left, Slash is npos and substr takes all the rest as the last segment.
    std::string_view Segment = Rest.substr(0, Slash);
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
  std::string_view Path = ASettings.BasePath;
  // An invalid path counts as the root, the same empty result that "/" gives; "/app/" becomes
  // "/app", so callers can append a path that starts with a slash.
  if (!IsValidBasePath(Path)) return {};
  while (!Path.empty() && Path.back() == '/')
    Path.remove_suffix(1);
  return Path;
}

std::shared_ptr<const TSettings> Settings() {
  std::lock_guard Lock(GSettingsMutex);
  // The environment is read while the mutex is held, so two first callers cannot both load it, and
  // SettingsFromEnvironment must not call Settings.
  if (!GSettings) GSettings = std::make_shared<const TSettings>(SettingsFromEnvironment());
  return GSettings;
}

void SetSettings(TSettings Value) {
  // The new snapshot is built before the lock is taken, so readers wait only for the pointer swap.
  auto Fresh = std::make_shared<const TSettings>(std::move(Value));
  std::lock_guard Lock(GSettingsMutex);
  GSettings = std::move(Fresh);
}

} // namespace orvista::platform
