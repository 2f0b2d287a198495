// The host's answer to the local maps engine's DirectionsService.route: the page's
// request, its places as texts, is asked of the configured directions provider
// (Google's web service, the Routes API, OSRM) and the routes come back as the JSON
// of a DirectionsResult, so that a DirectionsRenderer draws them on the local engine
// as it would draw Google's.
#pragma once

#include <string>
#include <string_view>

#include "orvista/platform/Settings.h"

namespace orvista::services {

// Request: {"origin": text, "destination": text, "travelMode": "DRIVING" | "WALKING" |
// "BICYCLING", "waypoints": [{"location": text, "stopover": bool}], "optimizeWaypoints",
// "avoidHighways", "avoidTolls", "provideRouteAlternatives": bool, "unitSystem": 0 | 1}
// (a place as "lat,lng" or an address; absent members take Google's defaults).
// Answer: {"status": "OK", "routes": [...]} with every route's summary, copyrights,
// warnings, waypoint order, bounds, overview path and legs with their steps;
// "ZERO_RESULTS" with no routes; "INVALID_REQUEST" for a request without both
// places; "UNKNOWN_ERROR" with "error_message" (the provider's short text, never a
// URL) when the provider fails.
std::string AnswerEngineDirections(std::string_view RequestJson,
                                   const platform::TSettings& Settings);

// Makes the host answer the local engine's directions requests at
// "<base path>/directions", with the settings of the moment of each request.
void ServeEngineDirections();

} // namespace orvista::services
