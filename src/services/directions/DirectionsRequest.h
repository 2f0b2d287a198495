// The directions request and display, as free functions over the model so that they
// work and can be tested without a map control; TOrvista's directions methods call
// them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "orvista/IWOrvistaDirections.h"

namespace orvista {

// The request URL: Endpoint (scheme and host, optional port) followed by the
// directions path and the query keys in their fixed order.
std::string DirectionsURL(std::string_view Endpoint, const std::string& Origin,
                          const std::string& Destination, bool Alternatives, TTravelMode TravelMode,
                          TUnits Units, TLanguageName Language, bool AvoidHighways, bool AvoidTolls,
                          const TStrings* WayPoints, bool OptimizeWayPoints);

// Replaces the routes of Directions by those of a JSON answer. An empty body, a text
// that is not a JSON object or an object without "routes" leave Directions as it
// was; a "routes" that is not an array raises EInvalidCast before anything is
// cleared; a malformed route raises its error with the routes read so far kept.
void LoadDirectionsAnswer(TDirections* Directions, std::string_view Body);
// The same through the JSON tree and each route's FromJSON: the general reader,
// which LoadDirectionsAnswer hands every answer that it does not read directly.
void LoadDirectionsAnswerThroughTree(TDirections* Directions, std::string_view Body);

// Fetches Url and loads the answer with step instructions stripped of HTML exactly
// when StripHTML is set, for this request only (other threads keep their setting).
void FetchDirections(TDirections* Directions, const std::string& Url, bool StripHTML);

// Adds one line "instructions (distance text)" per step of route Route to List.
// A route index outside Directions raises EListError with List unchanged.
void ListDirectionSteps(const TDirections* Directions, TStrings* List, int32_t Route);

// The script that makes the page compute and draw a route itself.
std::string RenderDirectionsScript(const std::string& Origin, const std::string& Destination,
                                   TTravelMode TravelMode, bool AvoidHighways, bool AvoidTolls,
                                   const TStrings* WayPoints, bool OptimizeWayPoints);

// The script that takes the route drawn last off the map.
inline constexpr std::string_view kRemoveDirectionsScript =
    "if (directionsDisplay) directionsDisplay.setMap(null);";

} // namespace orvista
