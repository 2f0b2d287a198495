/*
 * Turns one OSRM maneuver into an English HTML sentence. The maneuver's type picks a sentence
 * frame, and small helpers supply the parts: a bold road label, a compass word, a side, an
 * ordinal. The optional road and destination phrases carry their own leading space and come back
 * empty when the maneuver lacks the data, so the frames can append them without checks. Types not
 * matched by name fall through to the plain turn wording.
 */
#include "services/providers/OsrmInstructions.h"

#include <cmath>

#include "services/providers/ModelBuilder.h"

namespace orvista::services {

namespace {

std::string Bold(std::string_view Text) {
  return "<b>" + EscapeHTML(Text) + "</b>";
}

// "name (ref)", "name", "ref" or "" when the road has neither.
std::string RoadLabel(const TOsrmManeuver& M) {
  // Joined raw and escaped once in Bold; escaping the name or ref earlier would escape them twice.
  std::string Label(M.Name);
  if (!M.Ref.empty())
    Label = Label.empty() ? std::string(M.Ref) : Label + " (" + std::string(M.Ref) + ")";
  return Label.empty() ? std::string() : Bold(Label);
}

std::string Onto(const TOsrmManeuver& M) {
  const std::string Road = RoadLabel(M);
  return Road.empty() ? std::string() : " onto " + Road;
}

std::string Toward(const TOsrmManeuver& M) {
  return M.Destinations.empty() ? std::string() : " toward " + Bold(M.Destinations);
}

std::string_view Compass(double Bearing) {
  static constexpr std::string_view Names[] = {"north", "northeast", "east", "southeast",
                                               "south", "southwest", "west", "northwest"};
  // The second fmod serves bearings that were not negative, which the added 360 lifts to 360 or
  // more; a bearing of -10 simply becomes 350.
  const double Normal = std::fmod(std::fmod(Bearing, 360.0) + 360.0, 360.0);
  // Half a sector is added so each name is centred on its direction: 350 gives 372.5 / 45, floored
  // to 8, and the modulo wraps that to north.
  return Names[static_cast<int>(std::floor((Normal + 22.5) / 45.0)) % 8];
}

std::string_view Side(std::string_view Modifier) {
  // A modifier without "left", even "straight" or an empty one, reads as right.
  return Modifier.find("left") != std::string_view::npos ? "left" : "right";
}

std::string Ordinal(int N) {
  const int Tens = N % 100;
  std::string_view Suffix = "th";
  // 11, 12 and 13 keep "th", also within 111, while 21 becomes 21st.
  if (Tens < 11 || Tens > 13) {
    if (N % 10 == 1)
      Suffix = "st";
    else if (N % 10 == 2)
      Suffix = "nd";
    else if (N % 10 == 3)
      Suffix = "rd";
  }
  return std::to_string(N) + std::string(Suffix);
}

std::string Turn(const TOsrmManeuver& M) {
  if (M.Modifier == "straight") return "Continue straight" + Onto(M);
  if (M.Modifier == "uturn") return "Make a U-turn" + Onto(M);
  if (M.Modifier.empty()) return "Turn" + Onto(M);
  return "Turn " + EscapeHTML(M.Modifier) + Onto(M);
}

} // namespace

std::string OsrmInstruction(const TOsrmManeuver& M) {
  const std::string_view T = M.Type;
  if (T == "depart") {
    const std::string Road = RoadLabel(M);
    return "Head " + std::string(Compass(M.BearingAfter)) + (Road.empty() ? "" : " on " + Road);
  }
  if (T == "arrive") {
    std::string Text = "Arrive at your destination";
    if (M.Modifier.find("left") != std::string_view::npos) Text += ", on the left";
    if (M.Modifier.find("right") != std::string_view::npos) Text += ", on the right";
    return Text;
  }
  if (T == "new name" || T == "notification") return "Continue" + Onto(M);
  if (T == "continue") {
    const std::string Road = RoadLabel(M);
    std::string Text = "Continue";
    if (!M.Modifier.empty() && M.Modifier != "straight") Text += " " + EscapeHTML(M.Modifier);
    return Road.empty() ? Text : Text + " to stay on " + Road;
  }
  if (T == "merge")
    return "Merge" + (M.Modifier.empty() ? std::string() : " " + EscapeHTML(M.Modifier)) + Onto(M);
  if (T == "on ramp")
    return "Take the ramp on the " + std::string(Side(M.Modifier)) + Onto(M) + Toward(M);
  if (T == "off ramp") return "Take the exit on the " + std::string(Side(M.Modifier)) + Toward(M);
  if (T == "fork") return "Keep " + std::string(Side(M.Modifier)) + " at the fork" + Onto(M);
  if (T == "roundabout" || T == "rotary") {
    const std::string Which = M.RotaryName.empty() ? "the roundabout" : Bold(M.RotaryName);
    // Without an exit number the sentence stops at entering, so Ordinal only gets positive
    // numbers.
    if (M.Exit <= 0) return "Enter " + Which;
    return "At " + Which + ", take the " + Ordinal(M.Exit) + " exit" + Onto(M);
  }
  if (T == "roundabout turn") return "At the roundabout, turn " + EscapeHTML(M.Modifier) + Onto(M);
  if (T == "exit roundabout" || T == "exit rotary") return "Exit the roundabout" + Onto(M);
  if (T == "end of road")
    return "At the end of the road, " + [&] {
      std::string Text = Turn(M);
      // Turn's sentences all start with a capital ASCII letter, which this shift relies on: 'T'
      // becomes 't', as in "At the end of the road, turn left".
      Text[0] = static_cast<char>(Text[0] - 'A' + 'a');
      return Text;
    }();
  // "turn" and any type the service adds later.
  return Turn(M);
}

} // namespace orvista::services
