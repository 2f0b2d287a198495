// The implementation's settings: endpoints of the Maps API loader and the web
// services, HTTP timeouts, the host's address and limits, and file locations.
// Read from the environment when first used; programs and tests may replace them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace orvista::platform {

struct TSettings {
  // Scheme and host of the Maps JavaScript API loader ("" = the page's own host,
  // which serves the local maps engine; "https://maps.googleapis.com" = Google's).
  std::string MapsEndpoint; // ORVISTA_MAPS_ENDPOINT
  std::string MapsApiKey;   // ORVISTA_MAPS_API_KEY; appended to the loader URL only when set
  std::string DirectionsEndpoint = "http://maps.googleapis.com"; // ORVISTA_DIRECTIONS_ENDPOINT
  std::string GeocodingEndpoint = "http://maps.googleapis.com";  // ORVISTA_GEOCODING_ENDPOINT
  long HttpConnectTimeoutMs = 30000;                             // ORVISTA_HTTP_CONNECT_TIMEOUT_MS
  long HttpTotalTimeoutMs = 300000;                              // ORVISTA_HTTP_TIMEOUT_MS

  std::string HostAddress = "127.0.0.1"; // ORVISTA_HOST_ADDRESS
  uint16_t HostPort = 8080;              // ORVISTA_HOST_PORT
  unsigned HostThreads = 0;              // ORVISTA_HOST_THREADS; 0 = one per core
  std::size_t MaxSessions = 10000;       // ORVISTA_MAX_SESSIONS
  unsigned SessionIdleSeconds = 1800;    // ORVISTA_SESSION_IDLE_SECONDS
  std::size_t MaxBodyBytes = 1 << 20;    // ORVISTA_MAX_BODY_BYTES
  std::size_t MaxHeaderBytes = 16 << 10; // ORVISTA_MAX_HEADER_BYTES

  std::string WebDir; // ORVISTA_WEB_DIR; default: the source tree's web/
  std::string LeafletDir = "/usr/share/javascript/leaflet"; // ORVISTA_LEAFLET_DIR
  std::string TileUrl;                                      // ORVISTA_TILE_URL; "" = no tiles
};

// The settings in force. The environment is read on the first call.
std::shared_ptr<const TSettings> Settings();
// Replaces the settings in force (requests already running keep the ones they read).
void SetSettings(TSettings Value);
// The defaults overridden by whatever the environment sets.
TSettings SettingsFromEnvironment();

} // namespace orvista::platform
