// Endpoints of the host that a page's scripts ask with a POST under the base path
// ("<base path>/<name>"), authenticated as callbacks are: the session's cookie and
// the page's token in "ov-token". Each answers the JSON request posted in
// "ov-request" with a JSON document. The library's subsystems register theirs
// (the local maps engine's directions, for one); the host serves whatever is
// registered, and a name nobody registered is no endpoint.
#pragma once

#include <string>
#include <string_view>

namespace orvista::platform::host {

inline constexpr std::string_view SessionEndpointRequestField = "ov-request";

// The JSON answer to a request; runs on a worker, with no session current.
using TSessionEndpoint = std::string (*)(std::string_view ARequestJson);

// Serves AAnswer at "<base path>/<AName>" from now on (a second registration of a
// name replaces the first). Safe from any thread.
void RegisterSessionEndpoint(std::string_view AName, TSessionEndpoint AAnswer);
// The endpoint registered under AName, or null.
TSessionEndpoint FindSessionEndpoint(std::string_view AName);

} // namespace orvista::platform::host
