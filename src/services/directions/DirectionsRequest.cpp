// The map control's directions methods.
#include "services/directions/DirectionsRequest.h"

#include "orvista/IWOrvista.h"
#include "orvista/platform/Settings.h"

namespace orvista {

void TOrvista::GetDirections(const std::string& Origin, const std::string& Destination,
                             bool Alternatives, TTravelMode TravelMode, TUnits Units,
                             TLanguageName Language, bool StripHTML, bool AvoidHighways,
                             bool AvoidTolls, const TStrings* WayPoints, bool OptimizeWayPoints) {
  std::string Url = DirectionsURL(platform::Settings()->DirectionsEndpoint, Origin, Destination,
                                  Alternatives, TravelMode, Units, Language, AvoidHighways,
                                  AvoidTolls, WayPoints, OptimizeWayPoints);
  FetchDirections(Directions(), Url, StripHTML);
}

void TOrvista::FillDirectionList(TStrings* List, int32_t Route) {
  ListDirectionSteps(Directions(), List, Route);
}

bool TOrvista::RenderDirections(const std::string& Origin, const std::string& Destination,
                                TTravelMode TravelMode, bool AvoidHighways, bool AvoidTolls,
                                const TStrings* WayPoints, bool OptimizeWayPoints) {
  return ExecJScript(RenderDirectionsScript(Origin, Destination, TravelMode, AvoidHighways,
                                            AvoidTolls, WayPoints, OptimizeWayPoints));
}

bool TOrvista::RemoveDirections() {
  return ExecJScript(std::string(kRemoveDirectionsScript));
}

} // namespace orvista
