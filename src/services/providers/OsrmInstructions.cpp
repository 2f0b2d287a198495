#include "services/providers/OsrmInstructions.h"

#include <cmath>

#include "services/providers/ModelBuilder.h"

namespace orvista::services {

namespace {

// The sentence shapes of one maneuver. Whichever of the road or the destination the
// step names is put after its lead-in; Closing ends every shape ("Make a U-turn
// onto X at the end of the road").
struct TForms {
  std::string Alone;             // nothing named
  std::string BeforeRoad;        // "" when the maneuver names no road
  std::string BeforeDestination; // "" when it names no destination
  std::string Closing;
};

TForms Joined(const std::string& Lead, std::string_view Onto = " onto ") {
  return {Lead, Lead + std::string(Onto), Lead + " towards ", {}};
}

std::string Bold(std::string_view Text) {
  return "<b>" + EscapeHTML(Text) + "</b>";
}

std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && Text.front() == ' ')
    Text.remove_prefix(1);
  while (!Text.empty() && Text.back() == ' ')
    Text.remove_suffix(1);
  return Text;
}

// The first entry of a list separated by any of Separators.
std::string_view FirstOf(std::string_view List, std::string_view Separators) {
  return Trimmed(List.substr(0, List.find_first_of(Separators)));
}

// "name (ref)", "name", "ref" or "": the first road number only, and a name that
// merely repeats the number (or carries it in brackets) is not said twice.
std::string RoadLabel(const TOsrmManeuver& M) {
  std::string Name(M.Name);
  const std::string_view Ref = FirstOf(M.Ref, ";");
  if (Name == M.Ref) Name.clear();
  if (!M.Ref.empty()) {
    const std::string Bracketed = " (" + std::string(M.Ref) + ")";
    if (const size_t At = Name.find(Bracketed); At != std::string::npos)
      Name.erase(At, Bracketed.size());
  }
  if (!Name.empty() && !Ref.empty() && Name != Ref) return Name + " (" + std::string(Ref) + ")";
  return Ref.empty() ? Name : std::string(Ref);
}

// The first signposted destination, with the road number the sign gives for it:
// "A 9: München, Nürnberg" says "A 9: München".
std::string FirstDestination(std::string_view Destinations) {
  const size_t Colon = Destinations.find(": ");
  const std::string_view Ref = FirstOf(Destinations.substr(0, Colon), ",");
  if (Colon == std::string_view::npos) return std::string(Ref);
  const std::string_view Place = FirstOf(Destinations.substr(Colon + 2), ",");
  if (Ref.empty() || Place.empty()) return std::string(Ref.empty() ? Place : Ref);
  return std::string(Ref) + ": " + std::string(Place);
}

// Compass words for a bearing, with the wider cardinal sectors of OSRM's rules.
std::string_view Compass(double Bearing) {
  const double D = std::fmod(std::fmod(Bearing, 360.0) + 360.0, 360.0);
  if (D <= 20) return "north";
  if (D < 70) return "northeast";
  if (D <= 110) return "east";
  if (D < 160) return "southeast";
  if (D <= 200) return "south";
  if (D < 250) return "southwest";
  if (D <= 290) return "west";
  if (D < 340) return "northwest";
  return "north";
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

// One of OSRM's eight modifiers; anything else (or none) counts as straight on, the
// one reading that claims no side.
std::string_view Modifier(std::string_view Given) {
  static constexpr std::string_view Known[] = {
      "uturn", "sharp right", "right", "slight right", "slight left", "left", "sharp left"};
  for (std::string_view K : Known)
    if (Given == K) return K;
  return "straight";
}

bool IsSharp(std::string_view M) {
  return M.substr(0, 6) == "sharp ";
}
bool IsSlight(std::string_view M) {
  return M.substr(0, 7) == "slight ";
}

// "left", "right", or "" for straight on and a U-turn.
std::string_view SideOf(std::string_view M) {
  if (M.find("left") != std::string_view::npos) return "left";
  if (M.find("right") != std::string_view::npos) return "right";
  return {};
}

// The modifier as words: "U-turn" for "uturn", the others as they are.
std::string Words(std::string_view M) {
  return M == "uturn" ? "U-turn" : std::string(M);
}

// "Turn left", "Go straight" (or Straight), and "Make a sharp left" for the rest.
std::string TurnLead(std::string_view M, std::string_view Straight = "Go straight") {
  if (M == "left" || M == "right") return "Turn " + std::string(M);
  if (M == "straight") return std::string(Straight);
  return "Make a " + Words(M);
}

// " on the right" for a ramp off to one side; nothing when straight on, and for an
// exit on the side the traffic keeps to, which goes without saying.
std::string RampSide(const TOsrmManeuver& Step, std::string_view M) {
  const std::string_view Side = SideOf(M);
  if (Side.empty()) return {};
  if (Step.Type == "off ramp" && !Step.DrivingSide.empty() && M.find(Step.DrivingSide) != M.npos)
    return {};
  return " on the " + std::string(Side);
}

TForms RoundaboutForms(const TOsrmManeuver& M, bool Named) {
  const std::string Lead =
      Named && !M.RotaryName.empty() ? "Enter " + Bold(M.RotaryName) : "Enter the roundabout";
  if (M.Exit > 0) return Joined(Lead + " and take the " + Ordinal(M.Exit) + " exit");
  return {Lead, Lead + " and exit onto ", Lead + " and exit towards ", {}};
}

TForms FormsOf(const TOsrmManeuver& Step, std::string_view Type, std::string_view M) {
  if (Step.Mode == "ferry") return Joined("Take the ferry", " ");
  if (Type == "depart") {
    const std::string Lead = "Head " + std::string(Compass(Step.BearingAfter));
    return {Lead, Lead + " on ", {}, {}};
  }
  if (Type == "arrive") {
    const std::string_view Given = Step.Modifier;
    std::string Text = "You have arrived at your destination";
    if (!SideOf(Given).empty())
      Text += ", on the " + std::string(SideOf(Given));
    else if (Given == "straight")
      Text += ", straight ahead";
    return {Text, {}, {}, {}};
  }
  if (Type == "continue") {
    if (M == "straight")
      return {"Continue straight", "Continue straight to stay on ", "Continue towards ", {}};
    const std::string Lead = TurnLead(M);
    return {
        Lead, Lead + (M == "uturn" ? " and continue on " : " to stay on "), Lead + " towards ", {}};
  }
  if (Type == "end of road") {
    if (M == "uturn")
      return {"Make a U-turn", "Make a U-turn onto ", "Make a U-turn towards ",
              " at the end of the road"};
    return Joined(M == "straight" ? std::string("Continue straight") : "Turn " + Words(M));
  }
  if (Type == "fork") {
    if (M == "uturn") return Joined("Make a U-turn");
    const std::string Lead = IsSharp(M) ? "Take a " + std::string(M)
                                        : "Keep " + std::string(M == "straight" ? M : SideOf(M));
    TForms Forms = Joined(Lead);
    Forms.Alone += " at the fork";
    return Forms;
  }
  if (Type == "merge") {
    if (M == "uturn") return Joined("Make a U-turn");
    return Joined(M == "straight" ? std::string("Merge") : "Merge " + std::string(SideOf(M)));
  }
  if (Type == "new name") {
    if (M == "straight") return {"Continue straight", "Continue onto ", "Continue towards ", {}};
    if (M == "uturn") return Joined("Make a U-turn");
    if (IsSharp(M)) return Joined("Take a " + std::string(M));
    if (IsSlight(M)) return Joined("Continue slightly " + std::string(SideOf(M)));
    return Joined("Continue " + std::string(M));
  }
  if (Type == "notification")
    return Joined(M == "uturn" ? std::string("Make a U-turn") : "Continue " + std::string(M));
  if (Type == "on ramp" || Type == "off ramp") return Joined("Take the ramp" + RampSide(Step, M));
  if (Type == "rotary") return RoundaboutForms(Step, true);
  if (Type == "roundabout") return RoundaboutForms(Step, false);
  if (Type == "roundabout turn") return Joined(TurnLead(M, "Continue straight"));
  if (Type == "exit roundabout" || Type == "exit rotary") return Joined("Exit the roundabout");
  if (Type == "use lane") return {"Continue straight", {}, {}, {}};
  // "turn", and any type the service adds later, which its rules say to read as one.
  return Joined(TurnLead(M));
}

} // namespace

std::string OsrmInstruction(const TOsrmManeuver& Step) {
  const std::string_view M = Modifier(Step.Modifier);
  const TForms Forms = FormsOf(Step, Step.Type, M);
  const std::string Road = RoadLabel(Step);
  const std::string Destination = FirstDestination(Step.Destinations);
  const std::string_view Exit = FirstOf(Step.Exits, ";,");

  // A motorway exit is named by its number ("Take exit 86 on the right").
  if (!Exit.empty() && Step.Mode != "ferry") {
    if (Step.Type == "off ramp") {
      const std::string Lead = "Take exit " + Bold(Exit) + RampSide(Step, M);
      return Destination.empty() ? Lead : Lead + " towards " + Bold(Destination);
    }
    // Leaving a motorway onto a road of another name: "Turn left onto X".
    if (Step.Type == "continue" && (M == "left" || M == "right") && Destination.empty() &&
        !Road.empty())
      return TurnLead(M) + " onto " + Bold(Road);
  }
  // A signposted destination says more than the road's name.
  if (!Destination.empty() && !Forms.BeforeDestination.empty())
    return Forms.BeforeDestination + Bold(Destination) + Forms.Closing;
  if (!Road.empty() && !Forms.BeforeRoad.empty())
    return Forms.BeforeRoad + Bold(Road) + Forms.Closing;
  return Forms.Alone + Forms.Closing;
}

} // namespace orvista::services
