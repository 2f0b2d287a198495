/*
 * Looks up an address through the geocoding service that the current settings select, handing it
 * the stored address with the fields for latitude, longitude and location type, and reports the
 * outcome only as a result code.
 */
#include "orvista/IWOrvistaGeocoding.h"

#include "orvista/platform/Settings.h"
#include "orvista/platform/SysUtils.h"
#include "services/geocoding/ServiceExchange.h"
#include "services/providers/ServiceProviders.h"

namespace orvista {

TOrvistaGeocoding::TOrvistaGeocoding(TComponent* AOwner) : TOrvistaGeocodingService(AOwner) {}

TOrvistaGeocoding::~TOrvistaGeocoding() = default;

int32_t TOrvistaGeocoding::GetVersionNr() const {
  return 0x01000002;
}

std::string TOrvistaGeocoding::GetVersion() const {
  return geocoding::VersionText(GetVersionNr());
}

double TOrvistaGeocoding::GetCoord(const std::string& Value) {
  // The decimal separator is passed explicitly as a point.
  return platform::StrToFloat(Value, '.');
}

TGeocodingResult TOrvistaGeocoding::LaunchGeocoding() {
  try {
    const auto Config = platform::Settings();
    return services::GeocodingService(*Config)->Geocode(
        FAddress, {FResultLatitude, FResultLongitude, FResultLocationType});
  } catch (...) {
    // Every failure is reported as a result code, never raised.
    return erOtherProblem;
  }
}

} // namespace orvista
