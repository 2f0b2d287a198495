/// @file
/// Geocoding: a postal address turned into coordinates and a precision class by one
/// synchronous call of the Geocoding web service (XML answer).
#pragma once

#include <cstdint>
#include <string>

#include "orvista/IWOrvistaCommon.h"
#include "orvista/IWOrvistaGeocodingService.h"

namespace orvista {

/// Turns an address into coordinates: set Address(), call LaunchGeocoding(), read
/// ResultLatitude() and ResultLongitude(). One synchronous request of the geocoding
/// service (setting GeocodingEndpoint) per call.
class TOrvistaGeocoding : public TOrvistaGeocodingService {
public:
  /// A geocoder owned by AOwner (may be null: then the creator destroys it).
  explicit TOrvistaGeocoding(TComponent* AOwner);
  ~TOrvistaGeocoding() override;
  std::string ClassName() const override { return "TOrvistaGeocoding"; }

  /// Asks the service for Address and keeps what the first result says. Every
  /// outcome is a result code: nothing is raised. On erOk the latitude, longitude
  /// and location type are rewritten (a missing or unreadable coordinate reads 0);
  /// on a service refusal only the location type is reset; when no status could be
  /// read, nothing changes.
  TGeocodingResult LaunchGeocoding();

  /// The address to look up, as free text ("10 Downing Street, London").
  const std::string& Address() const { return FAddress; }
  /// Sets the address; only stores (LaunchGeocoding sends it).
  void SetAddress(const std::string& Value) { FAddress = Value; }
  /// The latitude of the last successful result, in degrees (0 before one).
  double ResultLatitude() const { return FResultLatitude; }
  /// The longitude of the last successful result, in degrees (0 before one).
  double ResultLongitude() const { return FResultLongitude; }
  /// How exact the last result is (ltNotInitialize before one).
  TLocationType ResultLocationType() const { return FResultLocationType; }
  /// "1.0.0.2"; writing it has no effect.
  std::string Version() const { return GetVersion(); }
  /// Ignored: the version cannot be written.
  void SetVersion(const std::string& Value) { (void)Value; }

protected:
  /// The version packed one byte per part, major in the highest byte.
  virtual int32_t GetVersionNr() const;
  /// The version as "major.minor.release.build".
  std::string GetVersion() const;
  /// A coordinate text read with "." as decimal point in every locale; a text that
  /// is not a number raises EConvertError.
  static double GetCoord(const std::string& Value);

private:
  std::string FAddress;
  double FResultLatitude = 0;
  double FResultLongitude = 0;
  TLocationType FResultLocationType = ltNotInitialize;
};

} // namespace orvista
