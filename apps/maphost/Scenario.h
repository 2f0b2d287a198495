// The map test host: one page with one TOrvista named MAP1, set up by a named
// scenario. Browser tests start it with --scenario NAME --port 0; it prints its URL
// on the first line of standard output and then one JSON line per server event
// that the scenario logs, which the tests read.
//
// A scenario lives in its own file under scenarios/ and registers itself:
//
//   static maphost::TScenarioRegistrar Markers("markers", [](maphost::TScenarioContext& C) {
//     C.LogEveryEvent();                 // every async and sync event -> one JSON line
//     C.Map->Markers()->Add(48.85, 2.29, "Tower");
//     C.Map->OnAsyncMapClick = [&C, Old = C.Map->OnAsyncMapClick](auto... Args) { ... };
//   });
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "EventTap.h"
#include "orvista/IWOrvista.h"

namespace maphost {

// A value of a logged event field.
using TLogValue = apps::TEventValue;

class TScenarioContext {
public:
  orvista::TOrvista* Map = nullptr; // the page's map control (HTML name "MAP1")
  orvista::platform::TIWForm* Form = nullptr;

  // Writes {"event": Event, name: value, ...} as one line on standard output.
  void Log(std::string_view Event,
           std::initializer_list<std::pair<std::string_view, TLogValue>> Fields = {}) const;
  // Assigns every asynchronous and synchronous event of Map so that each one
  // logs its name ("OnAsyncMapClick", ...) and its arguments by parameter name
  // (Latitude, Longitude, X, Y, Button as 0/1/2, MarkerTitle, IdMarker, ...).
  // Handlers assigned afterwards replace the logging one for that event; wrap the
  // logging handler (copy it first) to keep both.
  void LogEveryEvent();
};

using TScenarioSetup = std::function<void(TScenarioContext& Context)>;

struct TScenarioRegistrar {
  TScenarioRegistrar(const char* Name, TScenarioSetup Setup);
};

} // namespace maphost
