/// @file
/// The implementation's settings: endpoints of the Maps API loader and the web
/// services, HTTP timeouts, the host's address and limits, and file locations.
/// Read from the environment when first used; programs and tests may replace them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace orvista::platform {

/// Every setting of the implementation, each named after the environment variable
/// that sets it. Settings() reads the environment once; a program may pass its own
/// copy to platform::THttpServer.
struct TSettings {
  /// Scheme and host of the Maps JavaScript API loader ("" = the page's own host,
  /// which serves the local maps engine; "https://maps.googleapis.com" = Google's).
  std::string MapsEndpoint; ///< ORVISTA_MAPS_ENDPOINT
  std::string MapsApiKey;   ///< ORVISTA_MAPS_API_KEY; appended to the loader URL only when set
  /// Scheme and host (optional port) of the web services. An endpoint set explicitly
  /// is used as given; the defaults are https, since a key must never travel in clear.
  std::string DirectionsEndpoint = "https://maps.googleapis.com"; ///< ORVISTA_DIRECTIONS_ENDPOINT
  std::string GeocodingEndpoint = "https://maps.googleapis.com";  ///< ORVISTA_GEOCODING_ENDPOINT
  long HttpConnectTimeoutMs = 30000; ///< ORVISTA_HTTP_CONNECT_TIMEOUT_MS
  long HttpTotalTimeoutMs = 300000;  ///< ORVISTA_HTTP_TIMEOUT_MS
  /// The largest web-service answer read (0: no limit), and the lowest speed: an
  /// answer that brings fewer than HttpLowSpeedBytes per second for
  /// HttpLowSpeedSeconds seconds is given up (either 0: no such limit).
  std::size_t HttpMaxAnswerBytes = 32 << 20; ///< ORVISTA_HTTP_MAX_ANSWER_BYTES
  long HttpLowSpeedBytes = 1;                ///< ORVISTA_HTTP_LOW_SPEED_BYTES
  long HttpLowSpeedSeconds = 30;             ///< ORVISTA_HTTP_LOW_SPEED_SECONDS

  /// The web services' key (ORVISTA_SERVICES_API_KEY): appended as "&key=" to the
  /// Google directions and geocoding URLs, sent as a header to the Routes API; never
  /// written into an error text or log line.
  std::string ServicesApiKey;
  /// Which service answers the directions and geocoding requests. Empty: Google's
  /// Directions (JSON) and Geocoding (XML) web services, exactly as without this
  /// setting; "routes" or "osrm" (ORVISTA_DIRECTIONS_PROVIDER) and "nominatim"
  /// (ORVISTA_GEOCODING_PROVIDER) select the alternatives. Read once, like the rest.
  std::string DirectionsProvider;
  std::string GeocodingProvider; ///< ORVISTA_GEOCODING_PROVIDER: "" or "nominatim"
  std::string RoutesEndpoint = "https://routes.googleapis.com"; ///< ORVISTA_ROUTES_ENDPOINT
  /// The User-Agent the alternative providers receive (their usage rules ask for
  /// one naming the application; ORVISTA_SERVICES_USER_AGENT).
  std::string ServicesUserAgent = "Orvista/1.1 (server-side map components)";
  /// Most requests per second sent to the alternative directions and geocoding
  /// services (ORVISTA_DIRECTIONS_RATE, ORVISTA_GEOCODING_RATE); a negative value
  /// means the provider's own rule (1 per second for Nominatim, none otherwise),
  /// 0 means no limit.
  double DirectionsRequestsPerSecond = -1;
  double GeocodingRequestsPerSecond =
      -1; ///< ORVISTA_GEOCODING_RATE, as DirectionsRequestsPerSecond

  std::string HostAddress = "127.0.0.1"; ///< ORVISTA_HOST_ADDRESS
  /// The path the application is mounted under behind a proxy ("" = the root; given
  /// as "/maps-app", the page is at /maps-app/): every URL the host serves and
  /// writes lives under it (page, callback, submit, static files, the maps loader,
  /// the session cookie's Path). Segments of letters, digits and "-._~" only.
  /// The pages read it from Settings(), the server from the settings it was given:
  /// a program that passes its own settings to THttpServer should SetSettings them too.
  std::string BasePath; ///< ORVISTA_BASE_PATH
  /// HTTPS served by the host itself: both files set (PEM; the certificate file may
  /// hold the chain) turn it on, and cookies then carry Secure. Behind a proxy that
  /// ends TLS, the trusted proxy's "X-Forwarded-Proto: https" has the same effect on cookies.
  std::string TlsCertificateFile; ///< ORVISTA_TLS_CERT_FILE
  std::string TlsKeyFile;         ///< ORVISTA_TLS_KEY_FILE
  uint16_t HostPort = 8080;       ///< ORVISTA_HOST_PORT
  unsigned HostThreads = 0;       ///< ORVISTA_HOST_THREADS: network loops; 0 = one per 4 cores
  /// Threads that run session work (renders, callbacks, handlers and the web-service
  /// requests they make); 0 = twice the cores, at least 8.
  unsigned WorkerThreads = 0; ///< ORVISTA_WORKER_THREADS
  /// While workers wait on web services, more are started so that as many as
  /// WorkerThreads stay free of such waits, up to this many in all; 0 = WorkerThreads
  /// and 256 more.
  unsigned MaxWorkerThreads = 0;      ///< ORVISTA_MAX_WORKER_THREADS
  std::size_t MaxSessions = 10000;    ///< ORVISTA_MAX_SESSIONS
  unsigned SessionIdleSeconds = 1800; ///< ORVISTA_SESSION_IDLE_SECONDS
  std::size_t MaxPagesPerSession = 8; ///< ORVISTA_MAX_PAGES_PER_SESSION (browser tabs)
  /// New sessions one client address may open per minute; 0 = no limit.
  unsigned NewSessionsPerMinute = 600; ///< ORVISTA_NEW_SESSIONS_PER_MINUTE
  /// Sessions one client address (an IPv6 /64 counts as one) may hold; its next new
  /// session takes the place of its own least recently used one. 0 = no share of
  /// its own. Whatever the share, a full table makes room from the address that
  /// holds the most sessions, never from a visitor's own live ones.
  std::size_t MaxSessionsPerAddress = 0; ///< ORVISTA_MAX_SESSIONS_PER_ADDRESS
  /// The addresses of reverse proxies (separated by commas or spaces) whose
  /// X-Forwarded-For names the client; "" = none.
  std::string TrustedProxy; ///< ORVISTA_TRUSTED_PROXY
  /// Open connections at most; 0 = derived from the process's descriptor limit.
  std::size_t MaxConnections = 0; ///< ORVISTA_MAX_CONNECTIONS
  /// Open connections one client address (an IPv6 /64 counts as one) may hold;
  /// trusted proxies are not counted. 0 = no limit.
  std::size_t MaxConnectionsPerAddress = 256; ///< ORVISTA_MAX_CONNECTIONS_PER_ADDRESS
  /// How long a connection may wait for its first request's header, or take to send
  /// the rest of a header it has begun (the idle limit, 60 s, applies between requests).
  unsigned HeaderTimeoutSeconds = 10; ///< ORVISTA_HEADER_TIMEOUT_SECONDS
  /// Answers over HTTPS served by the host itself carry
  /// "Strict-Transport-Security: max-age=31536000" (ORVISTA_HSTS; "off" sends none).
  bool Hsts = true;
  /// How long a stop waits for the requests in flight before ending them.
  unsigned ShutdownGraceMs = 10000; ///< ORVISTA_SHUTDOWN_GRACE_MS
  /// ORVISTA_LIVE_MAX_PENDING_BYTES: the pushes a live page keeps for its connection
  /// (to send, or to send again after a reconnect), in bytes; beyond it the oldest go
  /// and a page that had not received them resynchronises.
  std::size_t LiveMaxPendingBytes = 1 << 20;
  std::size_t MaxBodyBytes = 1 << 20;    ///< ORVISTA_MAX_BODY_BYTES
  std::size_t MaxHeaderBytes = 16 << 10; ///< ORVISTA_MAX_HEADER_BYTES

  /// Pages are sent with a Content-Security-Policy that lets only the scripts carrying
  /// the page's fresh nonce run (ORVISTA_CSP; "off" sends none and writes no nonce).
  /// ContentSecurityPolicyExtra (ORVISTA_CSP_EXTRA) adds directives in the header's
  /// syntax, e.g. "img-src 'self' data: https://tiles.example.org": sources for
  /// script-src and base-uri join ours, other directives are added; text that would
  /// weaken the script rules is refused as a whole (and said so on standard error).
  bool ContentSecurityPolicy = true;
  std::string ContentSecurityPolicyExtra; ///< ORVISTA_CSP_EXTRA

  /// ORVISTA_WEB_DIR; "" serves the web files compiled into the library, a folder
  /// serves that folder's files instead (while working on them).
  std::string WebDir;
  std::string LeafletDir = "/usr/share/javascript/leaflet"; ///< ORVISTA_LEAFLET_DIR
  /// The folder of \@googlemaps/markerclusterer's built files, served at /markerclusterer/
  /// for marker clustering on Google's Maps JavaScript API (Leaflet.markercluster, for
  /// the local engine, is in the Leaflet folder).
  std::string MarkerClustererDir; ///< ORVISTA_MARKERCLUSTERER_DIR; empty: not served
  /// Tiles of the local maps engine: an {z}/{x}/{y} template (optionally {s}) for the
  /// road map (ORVISTA_TILE_URL; "" = no tiles), optional templates for the other map
  /// types (ORVISTA_TILE_URL_SATELLITE, _HYBRID, _TERRAIN; "" = the road map's) and
  /// the attribution shown with them (ORVISTA_TILE_ATTRIBUTION, HTML). They reach the
  /// page through the loader URL, only when set.
  std::string TileUrl;
  std::string TileUrlSatellite; ///< ORVISTA_TILE_URL_SATELLITE
  std::string TileUrlHybrid;    ///< ORVISTA_TILE_URL_HYBRID
  std::string TileUrlTerrain;   ///< ORVISTA_TILE_URL_TERRAIN
  std::string TileAttribution;  ///< ORVISTA_TILE_ATTRIBUTION (HTML)
  /// A PMTiles (version 3) or MBTiles file whose tiles the host serves at
  /// \<base path>/tiles/{z}/{x}/{y} and the local maps engine shows as the road map
  /// (unless TileUrl is set), with the archive's attribution (unless TileAttribution
  /// is set). A file that cannot be used stops the start with the reason.
  std::string TilesFile; ///< ORVISTA_TILES_FILE
};

/// Whether ABasePath is a valid BasePath: empty, or "/" followed by segments of
/// [A-Za-z0-9-._~] (not "." or "..") separated by single slashes, optionally ending in "/".
bool IsValidBasePath(std::string_view ABasePath);
/// The settings' BasePath as written into URLs: "" or "/a/b", without a trailing
/// slash ("" when the setting is not valid; the server refuses to start with one).
std::string_view BasePathOf(const TSettings& ASettings);

/// The settings in force. The environment is read on the first call (see
/// SettingsFromEnvironment): a variable with a wrong value throws
/// std::invalid_argument on that call and on every later one, until SetSettings.
/// Safe from any thread.
std::shared_ptr<const TSettings> Settings();
/// Replaces the settings in force (requests already running keep the ones they
/// read). Safe from any thread; the values are not checked (see CheckSettings).
void SetSettings(TSettings Value);
/// The defaults overridden by whatever the environment sets, every value checked.
/// An empty variable counts as unset. A variable whose value the setting does not
/// allow (a port that is not a whole number up to 65535, a provider that is not
/// one of the known names, a tile template without {z}, {x} and {y}, ...) throws
/// std::invalid_argument with one line naming the variable, the value and what is
/// allowed, such as: ORVISTA_HOST_PORT "abc" is not a whole number from 0 to 65535
/// (0: any free port).
TSettings SettingsFromEnvironment();
/// Checks the values that a text can get wrong (endpoints, provider names,
/// addresses, base path, tile templates) and throws std::invalid_argument with the
/// same kind of line for the first one that is not allowed.
void CheckSettings(const TSettings& ASettings);
/// Checks the folders the host serves from: the web folder when set, Leaflet's
/// folder (it must hold leaflet.min.js) when the page loads the local maps engine,
/// the marker clusterer's folder when set. Throws std::invalid_argument naming the
/// variable and the folder. The host runs it when it is constructed.
void CheckSettingsFolders(const TSettings& ASettings);

} // namespace orvista::platform
