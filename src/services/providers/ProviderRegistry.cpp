// The one place where a provider setting chooses a service. A further provider is
// one new file with its factory, named here.
#include <string_view>

#include "orvista/platform/SysUtils.h"
#include "services/providers/ServiceProviders.h"

namespace orvista::services {

// The factories, each defined in its provider's file.
std::unique_ptr<TDirectionsService> MakeGoogleDirections(const platform::TSettings& Settings);
std::unique_ptr<TDirectionsService> MakeRoutesDirections(const platform::TSettings& Settings);
std::unique_ptr<TDirectionsService> MakeOsrmDirections(const platform::TSettings& Settings);
std::unique_ptr<TGeocodingService> MakeGoogleGeocoding(const platform::TSettings& Settings);
std::unique_ptr<TGeocodingService> MakeNominatimGeocoding(const platform::TSettings& Settings);

namespace {
template <typename Service> struct TProvider {
  std::string_view Name; // the setting's value; "" is the default
  std::unique_ptr<Service> (*Make)(const platform::TSettings&);
};

constexpr TProvider<TDirectionsService> kDirectionsProviders[] = {
    {"", &MakeGoogleDirections},
    {"routes", &MakeRoutesDirections},
    {"osrm", &MakeOsrmDirections},
};

constexpr TProvider<TGeocodingService> kGeocodingProviders[] = {
    {"", &MakeGoogleGeocoding},
    {"nominatim", &MakeNominatimGeocoding},
};

template <typename Service, size_t N>
std::unique_ptr<Service> Choose(const TProvider<Service> (&Table)[N], std::string_view Name,
                                std::string_view Setting, const platform::TSettings& Settings) {
  for (const auto& Entry : Table)
    if (Entry.Name == Name) return Entry.Make(Settings);
  throw platform::Exception("unknown " + std::string(Setting) + " \"" + std::string(Name) + "\"");
}
} // namespace

std::unique_ptr<TDirectionsService> DirectionsService(const platform::TSettings& Settings) {
  return Choose(kDirectionsProviders, Settings.DirectionsProvider, "directions provider", Settings);
}

std::unique_ptr<TGeocodingService> GeocodingService(const platform::TSettings& Settings) {
  return Choose(kGeocodingProviders, Settings.GeocodingProvider, "geocoding provider", Settings);
}

} // namespace orvista::services
