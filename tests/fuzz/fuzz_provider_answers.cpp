// Answers of the alternative providers as any service (or anyone between) may send
// them: the Routes API and OSRM readers fill the directions model from an
// arbitrary body served on loopback, raising at most a service error, and the
// Nominatim reader turns it into a result code of both geocoding components.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/CannedAnswerService.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaDirections.h"
#include "orvista/IWOrvistaGeocoding.h"
#include "orvista/IWOrvistaReverseGeocoding.h"
#include "orvista/platform/Settings.h"
#include "services/providers/ServiceLog.h"

namespace {
// The service, started once; the providers' log lines are dropped.
fuzz::TCannedAnswerService& Service() {
  static fuzz::TCannedAnswerService* Started = [] {
    orvista::services::SetServiceLogSink([](const std::string&) {});
    return new fuzz::TCannedAnswerService("application/json");
  }();
  return *Started;
}

void Use(const std::string& Directions, const std::string& Base) {
  orvista::platform::TSettings Settings = *orvista::platform::Settings();
  Settings.DirectionsProvider = Directions;
  Settings.GeocodingProvider = "nominatim";
  Settings.DirectionsEndpoint = Settings.GeocodingEndpoint = Settings.RoutesEndpoint = Base;
  Settings.GeocodingRequestsPerSecond = 0;
  Settings.ServicesApiKey = "fuzz";
  orvista::platform::SetSettings(Settings);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string& Base = Service().BaseUrl();
  Service().SetBody(std::string_view(reinterpret_cast<const char*>(Data), Size));
  orvista::TStringList WayPoints{"52.5,13.4", "Alexanderplatz"};
  for (const char* Provider : {"routes", "osrm"}) {
    Use(Provider, Base);
    orvista::TOrvista Map(nullptr);
    try {
      Map.GetDirections("52.51704,13.38886", "52.5204,13.3931", true, orvista::tmDriving,
                        orvista::usMetric, orvista::lnDefault, false, false, false, &WayPoints,
                        true);
    } catch (const orvista::Exception&) {
      // A service error names its cause; nothing else may leave.
    }
    orvista::TStringList Lines;
    for (int Route = 0; Route < Map.Directions()->Count(); ++Route)
      Map.FillDirectionList(&Lines, Route);
  }
  orvista::TOrvistaGeocoding Geocoding(nullptr);
  Geocoding.SetAddress("Main Street 1");
  if (Geocoding.LaunchGeocoding() > orvista::erOtherProblem) std::abort();
  orvista::TOrvistaReverseGeocoding Reverse(nullptr);
  if (Reverse.LaunchReverseGeocoding() > orvista::erOtherProblem) std::abort();
  return 0;
}
