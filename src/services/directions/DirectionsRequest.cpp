// The map control's directions methods.
#include "services/directions/DirectionsRequest.h"

#include "orvista/IWOrvista.h"
#include "orvista/platform/Settings.h"
#include "services/providers/ServiceProviders.h"
#include "services/relay/EngineDirections.h"

namespace orvista {

namespace {
// The page's DirectionsService asks the host wherever a map control can route: the
// local engine's requests are answered by the directions provider configured here.
const bool GEngineDirectionsServed = (services::ServeEngineDirections(), true);
} // namespace

// The answer goes into the control's own Directions() model; nothing is returned, so callers read
// the routes from there.
void TOrvista::GetDirections(const std::string& Origin, const std::string& Destination,
                             bool Alternatives, TTravelMode TravelMode, TUnits Units,
                             TLanguageName Language, bool StripHTML, bool AvoidHighways,
                             bool AvoidTolls, const TStrings* WayPoints, bool OptimizeWayPoints) {
  services::TDirectionsQuery Query;
  Query.Origin = Origin;
  Query.Destination = Destination;
  Query.Alternatives = Alternatives;
  Query.TravelMode = TravelMode;
  Query.Units = Units;
  Query.Language = Language;
  Query.StripHTML = StripHTML;
  Query.AvoidHighways = AvoidHighways;
  Query.AvoidTolls = AvoidTolls;
  // WayPoints is handed on as given, with no null check here.
  Query.WayPoints = WayPoints;
  Query.OptimizeWayPoints = OptimizeWayPoints;
  // Settings are asked for on each call and the service is chosen from them, so the control keeps
  // no provider of its own. The local Config lasts until the request has returned.
  const auto Config = platform::Settings();
  services::DirectionsService(*Config)->GetDirections(Directions(), Query);
}

// Route is an index into the model as it stands now, so GetDirections has to fill it first.
void TOrvista::FillDirectionList(TStrings* List, int32_t Route) {
  ListDirectionSteps(Directions(), List, Route);
}

// Only the page is asked to route: Directions() is not touched, and FillDirectionList still lists
// what the model held before. The result is that of ExecJScript.
bool TOrvista::RenderDirections(const std::string& Origin, const std::string& Destination,
                                TTravelMode TravelMode, bool AvoidHighways, bool AvoidTolls,
                                const TStrings* WayPoints, bool OptimizeWayPoints) {
  return ExecJScript(RenderDirectionsScript(Origin, Destination, TravelMode, AvoidHighways,
                                            AvoidTolls, WayPoints, OptimizeWayPoints));
}

// Takes the drawn route off the map but leaves the routes in Directions().
bool TOrvista::RemoveDirections() {
  return ExecJScript(std::string(kRemoveDirectionsScript));
}

} // namespace orvista
