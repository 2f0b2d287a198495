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
  explicit TOrvistaAddress(TOrvistaGeocodingService* AOrvistaGeocodingService)
      : FOrvistaGeocodingService(AOrvistaGeocodingService) {}
  std::string ClassName() const override { return "TOrvistaAddress"; }
  // The component whose lookups fill this address.
  TOrvistaGeocodingService* OrvistaGeocodingService() const { return FOrvistaGeocodingService; }

  const std::string& FormattedAddress() const { return FFormattedAddress; }
  void SetFormattedAddress(const std::string& Value) { FFormattedAddress = Value; }
  const std::string& StreetNumber() const { return FStreetNumber; }
  void SetStreetNumber(const std::string& Value) { FStreetNumber = Value; }
  const std::string& Street() const { return FStreet; }
  void SetStreet(const std::string& Value) { FStreet = Value; }
  const std::string& City() const { return FCity; }
  void SetCity(const std::string& Value) { FCity = Value; }
  const std::string& State() const { return FState; }
  void SetState(const std::string& Value) { FState = Value; }
  const std::string& Region() const { return FRegion; }
  void SetRegion(const std::string& Value) { FRegion = Value; }
  const std::string& Country() const { return FCountry; }
  void SetCountry(const std::string& Value) { FCountry = Value; }
  const std::string& CountryCode() const { return FCountryCode; }
  void SetCountryCode(const std::string& Value) { FCountryCode = Value; }
  const std::string& PostalCode() const { return FPostalCode; }
  void SetPostalCode(const std::string& Value) { FPostalCode = Value; }

private:
  TOrvistaGeocodingService* FOrvistaGeocodingService; // the owning component, not owned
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
  explicit TOrvistaReverseGeocoding(TComponent* AOwner);
  ~TOrvistaReverseGeocoding() override;
  std::string ClassName() const override { return "TOrvistaReverseGeocoding"; }

  // Asks the service for the address at Latitude, Longitude. Every outcome is a
  // result code: nothing is raised. On erOk every part of ResultAddress is
  // rewritten (parts the answer lacks become empty); otherwise it is left as it was.
  TGeocodingResult LaunchReverseGeocoding();

  TOrvistaAddress* ResultAddress() const { return FResultAddress.get(); }
  double Latitude() const { return FLatitude; }
  void SetLatitude(double Value) { FLatitude = Value; }
  double Longitude() const { return FLongitude; }
  void SetLongitude(double Value) { FLongitude = Value; }
  // "1.0.0.0"; writing it has no effect.
  std::string Version() const { return GetVersion(); }
  void SetVersion(const std::string& Value) { (void)Value; }

protected:
  // The version packed one byte per part, major in the highest byte.
  virtual int32_t GetVersionNr() const;
  std::string GetVersion() const;
  // A coordinate as request text: the general decimal form, "." in every locale.
  static std::string SetCoord(double Value);

private:
  double FLatitude = 0;
  double FLongitude = 0;
  std::unique_ptr<TOrvistaAddress> FResultAddress;
};

} // namespace orvista
