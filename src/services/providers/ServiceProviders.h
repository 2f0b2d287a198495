// The services behind GetDirections and the two geocoding components. Each provider
// is one class behind one of these interfaces, in a file of its own; which one
// answers is read from the settings in one place (ProviderRegistry.cpp), so with no
// provider setting the Google web services answer exactly as they always did.
#pragma once

#include <memory>
#include <string>

#include "orvista/IWOrvistaCommon.h"
#include "orvista/IWOrvistaDirections.h"
#include "orvista/IWOrvistaReverseGeocoding.h"
#include "orvista/platform/Settings.h"

namespace orvista::services {

// The arguments of TOrvista::GetDirections.
struct TDirectionsQuery {
  std::string Origin;
  std::string Destination;
  bool Alternatives = false;
  TTravelMode TravelMode = tmDriving;
  TUnits Units = usMetric;
  TLanguageName Language = lnDefault;
  bool StripHTML = false;
  bool AvoidHighways = false;
  bool AvoidTolls = false;
  const TStrings* WayPoints = nullptr; // may be absent
  bool OptimizeWayPoints = false;
};

class TDirectionsService {
public:
  virtual ~TDirectionsService() = default;
  // Replaces the routes of Directions by the service's answer. A failure raises
  // its error with Directions unchanged; an answer without a route leaves it empty.
  virtual void GetDirections(TDirections* Directions, const TDirectionsQuery& Query) = 0;
};

// The result fields of TOrvistaGeocoding that a lookup may write.
struct TGeocodeFields {
  double& Latitude;
  double& Longitude;
  TLocationType& LocationType;
};

class TGeocodingService {
public:
  virtual ~TGeocodingService() = default;
  // The lookups of the two components; every outcome is a result code (nothing is
  // raised). On erOk the fields are rewritten; the rules for the others are those
  // of the components' own documentation.
  virtual TGeocodingResult Geocode(const std::string& Address, TGeocodeFields Fields) = 0;
  virtual TGeocodingResult Reverse(double Latitude, double Longitude, TOrvistaAddress& Address) = 0;
  // After a lookup that ended in erOtherProblem: its cause in a few words naming the
  // service ("geocoding service unreachable"); "" when the service does not say.
  const std::string& Failure() const { return FFailure; }

protected:
  std::string FFailure;
};

// The services the settings name. An unknown provider name raises an Exception
// naming it.
std::unique_ptr<TDirectionsService> DirectionsService(const platform::TSettings& Settings);
std::unique_ptr<TGeocodingService> GeocodingService(const platform::TSettings& Settings);

} // namespace orvista::services
