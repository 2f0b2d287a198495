// Assigns every event of a map control to one sink that receives the event's
// name ("OnAsyncMapClick", ...) and its arguments by parameter name (Latitude,
// Longitude, X, Y, Button as 0/1/2, MarkerTitle, IdMarker, IdPolyline, ...). Used by
// the demo's event log and the test host's event output.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "orvista/IWOrvista.h"

namespace apps {

using TEventValue = std::variant<std::string, double, int64_t, bool>;
using TEventField = std::pair<std::string_view, TEventValue>;
using TEventSink =
    std::function<void(std::string_view Event, std::initializer_list<TEventField> Fields)>;

void TapEveryEvent(orvista::TOrvista& Map, TEventSink Sink);

} // namespace apps
