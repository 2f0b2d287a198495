// Listing a route's steps as text and the scripts that draw a route in the page.
#include "orvista/IWOrvistaCommonFunctions.h"
#include "services/directions/DirectionsRequest.h"

namespace orvista {

// Appends one line per step, such as "Turn left (0.3 km)", going through the legs in order with no
// mark between them. Lines already in List stay, so a caller wanting a fresh list clears it first.
void ListDirectionSteps(const TDirections* Directions, TStrings* List, int32_t Route) {
  if (List == nullptr) throw EAssertionFailed("A list is required");
  TRoute* Selected = Directions->GetItem(Route);
  TLegs* Legs = Selected->Legs();
  for (int L = 0; L < Legs->Count(); ++L) {
    TSteps* Steps = Legs->GetItem(L)->Steps();
    for (int S = 0; S < Steps->Count(); ++S) {
      TStep* Step = Steps->GetItem(S);
      List->Add(Step->Instructions() + " (" + Step->DistanceText() + ")");
    }
  }
}

// Builds the text of a calcDirections call without running it. The arguments are positional, so
// their order must match the page's function.
std::string RenderDirectionsScript(const std::string& Origin, const std::string& Destination,
                                   TTravelMode TravelMode, bool AvoidHighways, bool AvoidTolls,
                                   const TStrings* WayPoints, bool OptimizeWayPoints) {
  auto Bool = [](bool Value) { return Value ? "true" : "false"; };
  std::string Script = "calcDirections(\"";
  AppendScriptString(Script, Origin);
  Script += "\", \"";
  AppendScriptString(Script, Destination);
  Script += "\", ";
  switch (TravelMode) {
  case tmWalking:
    Script += "google.maps.TravelMode.WALKING";
    break;
  case tmBicycling:
    Script += "google.maps.TravelMode.BICYCLING";
    break;
  // Any mode other than walking or bicycling is drawn as driving.
  default:
    Script += "google.maps.TravelMode.DRIVING";
    break;
  }
  Script += ", ";
  Script += Bool(AvoidHighways);
  Script += ", ";
  Script += Bool(AvoidTolls);
  Script += ", [";
  // Null WayPoints gives an empty array, "[]", just as an empty list does.
  if (WayPoints != nullptr) {
    for (int I = 0; I < WayPoints->Count(); ++I) {
      if (I > 0) Script += ", ";
      Script += "{ location: '";
      // The location stands in single quotes, unlike the origin and destination, hence the
      // different helper; quote and helper must change together.
      Script += SingleQuotedScriptString(WayPoints->Strings(I));
      Script += "'}";
    }
  }
  Script += "], ";
  Script += Bool(OptimizeWayPoints);
  Script += ");";
  return Script;
}

} // namespace orvista
