/*
 * Turns a latitude and longitude into an address through the geocoding service that the current
 * settings select. The service gets both coordinates and the address object that this component
 * owns, and the caller learns the outcome from the returned code.
 */
#include "orvista/IWOrvistaReverseGeocoding.h"

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/platform/Settings.h"
#include "services/geocoding/ServiceExchange.h"
#include "services/providers/ServiceProviders.h"

namespace orvista {

TOrvistaReverseGeocoding::TOrvistaReverseGeocoding(TComponent* AOwner)
    : TOrvistaGeocodingService(AOwner), FResultAddress(std::make_unique<TOrvistaAddress>(this)) {}

TOrvistaReverseGeocoding::~TOrvistaReverseGeocoding() = default;

int32_t TOrvistaReverseGeocoding::GetVersionNr() const {
  return 0x01000000;
}

std::string TOrvistaReverseGeocoding::GetVersion() const {
  return geocoding::VersionText(GetVersionNr());
}

std::string TOrvistaReverseGeocoding::SetCoord(double Value) {
  return FormatGeneral(Value);
}

TGeocodingResult TOrvistaReverseGeocoding::LaunchReverseGeocoding() {
  try {
    const auto Config = platform::Settings();
    // The constructor has already made FResultAddress, so there is an object to pass by reference.
    return services::GeocodingService(*Config)->Reverse(FLatitude, FLongitude, *FResultAddress);
  } catch (...) {
    // Every failure is reported as a result code, never raised.
    return erOtherProblem;
  }
}

} // namespace orvista
