// English instruction sentences for OSRM's maneuvers, which carry no text of their
// own: a type, a modifier, a roundabout exit and the signposting of the road taken
// (name, ref, destinations, exits, rotary name). The sentences follow OSRM's
// English instruction rules: "Turn left onto <b>Brückenstraße (B 2)</b>",
// "Take exit <b>86</b> on the right towards <b>A 9: München</b>".
#pragma once

#include <string>
#include <string_view>

namespace orvista::services {

struct TOsrmManeuver {
  std::string_view Type{};     // "depart", "turn", "roundabout", ...
  std::string_view Modifier{}; // "left", "slight right", "uturn", ... or ""
  double BearingAfter = 0;     // degrees clockwise from north
  int Exit = 0;                // roundabout exit number, 0 when absent
  std::string_view Name{};     // road name, may be empty
  std::string_view Ref{};      // road numbers, ";"-separated, may be empty
  std::string_view Destinations{};
  std::string_view RotaryName{};
  std::string_view Exits{};       // motorway exit numbers, ";"-separated
  std::string_view DrivingSide{}; // "right" or "left"; "" when not given
  std::string_view Mode{};        // "driving", "ferry", ...
};

// The instruction as HTML, provider texts escaped and the names in bold.
std::string OsrmInstruction(const TOsrmManeuver& Maneuver);

} // namespace orvista::services
