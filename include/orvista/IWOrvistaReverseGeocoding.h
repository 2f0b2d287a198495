/// @file
/// Reverse geocoding: coordinates turned into a structured postal address by one
/// synchronous call of the Geocoding web service (XML answer).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvista/IWOrvistaCommon.h"
#include "orvista/IWOrvistaGeocodingService.h"

namespace orvista {

/// The parts of an address found by a reverse lookup. It cannot be assigned from
/// another object (Assign raises EAssignError); its parts are writable one by one.
class TOrvistaAddress : public TPersistent {
public:
  /// An empty address filled by the lookups of AOrvistaGeocodingService (not owned).
  explicit TOrvistaAddress(TOrvistaGeocodingService* AOrvistaGeocodingService)
      : FOrvistaGeocodingService(AOrvistaGeocodingService) {}
  std::string ClassName() const override { return "TOrvistaAddress"; }
  /// The component whose lookups fill this address.
  TOrvistaGeocodingService* OrvistaGeocodingService() const { return FOrvistaGeocodingService; }

  /// The whole address as one line ("1 Main Street, Springfield, USA").
  /// The setters of the parts only store.
  const std::string& FormattedAddress() const { return FFormattedAddress; }
  /// Sets the whole address as one line.
  void SetFormattedAddress(const std::string& Value) { FFormattedAddress = Value; }
  /// The house number.
  const std::string& StreetNumber() const { return FStreetNumber; }
  /// Sets the house number.
  void SetStreetNumber(const std::string& Value) { FStreetNumber = Value; }
  /// The street (route) name.
  const std::string& Street() const { return FStreet; }
  /// Sets the street name.
  void SetStreet(const std::string& Value) { FStreet = Value; }
  /// The city (locality).
  const std::string& City() const { return FCity; }
  /// Sets the city.
  void SetCity(const std::string& Value) { FCity = Value; }
  /// The state or first-level administrative area.
  const std::string& State() const { return FState; }
  /// Sets the state.
  void SetState(const std::string& Value) { FState = Value; }
  /// The region or second-level administrative area.
  const std::string& Region() const { return FRegion; }
  /// Sets the region.
  void SetRegion(const std::string& Value) { FRegion = Value; }
  /// The country's name.
  const std::string& Country() const { return FCountry; }
  /// Sets the country's name.
  void SetCountry(const std::string& Value) { FCountry = Value; }
  /// The country's two-letter code ("FR").
  const std::string& CountryCode() const { return FCountryCode; }
  /// Sets the country code.
  void SetCountryCode(const std::string& Value) { FCountryCode = Value; }
  /// The postal code.
  const std::string& PostalCode() const { return FPostalCode; }
  /// Sets the postal code.
  void SetPostalCode(const std::string& Value) { FPostalCode = Value; }

private:
  TOrvistaGeocodingService* FOrvistaGeocodingService; ///< the owning component, not owned
  std::string FFormattedAddress;
  std::string FStreetNumber;
  std::string FStreet;
  std::string FPostalCode;
  std::string FCountry;
  std::string FCity;
  std::string FRegion;
  std::string FCountryCode;
  std::string FState;
};

/// Turns coordinates into a structured address: set the position, call
/// LaunchReverseGeocoding(), read the address parts. One synchronous request of the
/// geocoding service per call.
class TOrvistaReverseGeocoding : public TOrvistaGeocodingService {
public:
  /// A reverse geocoder owned by AOwner (may be null: then the creator destroys it), at 0, 0.
  explicit TOrvistaReverseGeocoding(TComponent* AOwner);
  ~TOrvistaReverseGeocoding() override;
  std::string ClassName() const override { return "TOrvistaReverseGeocoding"; }

  /// Asks the service for the address at Latitude, Longitude. Every outcome is a
  /// result code: nothing is raised. On erOk every part of ResultAddress is
  /// rewritten (parts the answer lacks become empty); otherwise it is left as it was.
  TGeocodingResult LaunchReverseGeocoding();

  /// The address of the last successful lookup, owned by the component.
  TOrvistaAddress* ResultAddress() const { return FResultAddress.get(); }
  /// The latitude to look up, in degrees.
  double Latitude() const { return FLatitude; }
  /// Sets the latitude to look up, in degrees; only stores.
  void SetLatitude(double Value) { FLatitude = Value; }
  /// The longitude to look up, in degrees.
  double Longitude() const { return FLongitude; }
  /// Sets the longitude to look up, in degrees; only stores.
  void SetLongitude(double Value) { FLongitude = Value; }
  /// "1.0.0.0"; writing it has no effect.
  std::string Version() const { return GetVersion(); }
  /// Ignored: the version cannot be written.
  void SetVersion(const std::string& Value) { (void)Value; }

protected:
  /// The version packed one byte per part, major in the highest byte.
  virtual int32_t GetVersionNr() const;
  /// The version as "major.minor.release.build".
  std::string GetVersion() const;
  /// A coordinate as request text: the general decimal form, "." in every locale.
  static std::string SetCoord(double Value);

private:
  double FLatitude = 0;
  double FLongitude = 0;
  std::unique_ptr<TOrvistaAddress> FResultAddress;
};

} // namespace orvista
