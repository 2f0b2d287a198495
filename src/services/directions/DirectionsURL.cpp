// The URL of a directions request.
#include "orvista/IWOrvistaCommonFunctions.h"
#include "services/directions/DirectionsRequest.h"

namespace orvista {

// Origin, Destination and each waypoint go through URLEncode one at a time, while the separators
// between keys and waypoints are appended as they are.
std::string DirectionsURL(std::string_view Endpoint, const std::string& Origin,
                          const std::string& Destination, bool Alternatives, TTravelMode TravelMode,
                          TUnits Units, TLanguageName Language, bool AvoidHighways, bool AvoidTolls,
                          const TStrings* WayPoints, bool OptimizeWayPoints) {
  // A trailing "/" of the endpoint setting would double the path's first one.
  while (!Endpoint.empty() && Endpoint.back() == '/')
    Endpoint.remove_suffix(1);

  std::string Url(Endpoint);
  Url += "/maps/api/directions/json?origin=";
  Url += URLEncode(Origin);
  Url += "&destination=";
  Url += URLEncode(Destination);
  Url += "&alternatives=";
  Url += Alternatives ? "true" : "false";
  // Driving, like any mode other than these two, adds no mode key at all.
  if (TravelMode == tmWalking)
    Url += "&mode=walking";
  else if (TravelMode == tmBicycling)
    Url += "&mode=bicycling";
  Url += "&units=";
  Url += Units == usImperial ? "imperial" : "metric";
  if (Language != lnDefault) {
    Url += "&language=";
    Url += LanguageCode(Language);
  }
  // Both exclusions share one avoid key, joined by a bar, instead of repeating the key.
  if (AvoidTolls && AvoidHighways)
    Url += "&avoid=tolls|highways";
  else if (AvoidTolls)
    Url += "&avoid=tolls";
  else if (AvoidHighways)
    Url += "&avoid=highways";
  // A null list leaves the key out. With optimizing on, waypoints A and B give
  // "&waypoints=optimize:true|A|B".
  if (WayPoints != nullptr) {
    Url += "&waypoints=";
    if (OptimizeWayPoints) Url += "optimize:true|";
    for (int I = 0; I < WayPoints->Count(); ++I) {
      // The bar goes only between waypoints; the optimize prefix already ends with its own.
      if (I > 0) Url += '|';
      Url += URLEncode(WayPoints->Strings(I));
    }
  }
  Url += "&sensor=false";
  return Url;
}

} // namespace orvista
