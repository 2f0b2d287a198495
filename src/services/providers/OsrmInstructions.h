// English instruction sentences for OSRM's maneuvers, which carry only a type, a
// modifier and road names: "Turn <b>left</b> onto <b>Brückenstraße (B 2)</b>".
#pragma once

#include <string>
#include <string_view>

namespace orvista::services {

struct TOsrmManeuver {
  std::string_view Type;     // "depart", "turn", "roundabout", ...
  std::string_view Modifier; // "left", "slight right", ... or ""
  double BearingAfter = 0;   // degrees clockwise from north
  int Exit = 0;              // roundabout exit number, 0 when absent
  std::string_view Name;     // road name, may be empty
  std::string_view Ref;      // road number, may be empty
  std::string_view Destinations;
  std::string_view RotaryName;
};

// The instruction as HTML, provider texts escaped and road names in bold.
std::string OsrmInstruction(const TOsrmManeuver& Maneuver);

} // namespace orvista::services
