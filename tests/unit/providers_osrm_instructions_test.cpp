// OSRM's maneuvers as English sentences, by OSRM's own instruction rules: each type
// with each modifier, with and without a road, a destination, an exit number and a
// rotary name; and, over every combination, that no sentence names a side or a
// U-turn the maneuver does not have.
#include <gtest/gtest.h>

#include <string>

#include "services/providers/OsrmInstructions.h"

namespace orvista {
namespace {

using services::OsrmInstruction;
using services::TOsrmManeuver;

// Feeds hand-built maneuvers to OsrmInstruction and compares the English sentences it returns. The
// first tests pass ExpectTexts tables of rows, each a maneuver with its exact sentence, so a row
// is one rule of wording. The last test instead crosses 11 types, 8 modifiers and 6 sets of signs,
// 528 maneuvers, and checks properties that must hold for each sentence. A field left out of a row
// keeps its default, and some expectations turn on that, such as those with DrivingSide unset. The
// tests share no state.
struct TCase {
  TOsrmManeuver M;
  const char* Text;
};

void ExpectTexts(std::initializer_list<TCase> Cases) {
  // EXPECT_EQ lets the remaining rows run after a mismatch, and the message prints the maneuver's
  // fields because nothing else tells which row failed.
  for (const TCase& C : Cases)
    EXPECT_EQ(OsrmInstruction(C.M), C.Text)
        << C.M.Type << " / " << C.M.Modifier << " / " << C.M.Name << " / " << C.M.Destinations
        << " / " << C.M.Exits;
}

// A plain side says "Turn", while slight and sharp say "Make a"; a type with no rule of its own,
// such as "a type added later", is worded like a turn. The end of a road differs: sharp left is
// "Turn sharp left", and the words "at the end of the road" come with a U-turn alone. A list of
// destinations is cut at its first comma, so "A 9: München, Nürnberg" gives "A 9: München".
TEST(OsrmInstructions, TurnsContinuationsAndRoadEnds) {
  // For "continue", a name normally means staying on that road, but exit numbers on the maneuver
  // change this: left with "Ring" is "Turn left to stay on Ring", while left with "Way" and exits
  // "4A;4B" is "Turn left onto Way". The exit number itself is not spoken there.
  ExpectTexts({
      {{.Type = "turn", .Modifier = "left", .Name = "Way"}, "Turn left onto <b>Way</b>"},
      {{.Type = "turn", .Modifier = "right"}, "Turn right"},
      {{.Type = "turn", .Modifier = "straight", .Name = "Way"}, "Go straight onto <b>Way</b>"},
      {{.Type = "turn", .Modifier = "sharp left", .Name = "A & B"},
       "Make a sharp left onto <b>A &amp; B</b>"},
      {{.Type = "turn", .Modifier = "slight right"}, "Make a slight right"},
      {{.Type = "turn", .Modifier = "uturn", .Name = "Way"}, "Make a U-turn onto <b>Way</b>"},
      // A signposted destination is said instead of the road.
      {{.Type = "turn",
        .Modifier = "left",
        .Name = "Way",
        .Destinations = "A 9: München, Nürnberg"},
       "Turn left towards <b>A 9: München</b>"},
      {{.Type = "a type added later", .Modifier = "uturn", .Name = "Weg"},
       "Make a U-turn onto <b>Weg</b>"},
      {{.Type = "ramp", .Modifier = "slight left"}, "Make a slight left"},

      {{.Type = "continue", .Modifier = "straight", .Name = "Ring"},
       "Continue straight to stay on <b>Ring</b>"},
      {{.Type = "continue", .Modifier = "left", .Name = "Ring"},
       "Turn left to stay on <b>Ring</b>"},
      {{.Type = "continue", .Modifier = "slight left", .Name = "Ring"},
       "Make a slight left to stay on <b>Ring</b>"},
      {{.Type = "continue", .Modifier = "sharp right"}, "Make a sharp right"},
      {{.Type = "continue", .Modifier = "uturn", .Name = "Ring"},
       "Make a U-turn and continue on <b>Ring</b>"},
      {{.Type = "continue", .Modifier = "uturn"}, "Make a U-turn"},
      {{.Type = "continue", .Modifier = "straight", .Destinations = "Potsdam"},
       "Continue towards <b>Potsdam</b>"},
      // Off a motorway at a numbered exit onto another road.
      {{.Type = "continue", .Modifier = "left", .Name = "Way", .Exits = "4A;4B"},
       "Turn left onto <b>Way</b>"},

      {{.Type = "end of road", .Modifier = "right", .Name = "Ring"}, "Turn right onto <b>Ring</b>"},
      {{.Type = "end of road", .Modifier = "sharp left"}, "Turn sharp left"},
      {{.Type = "end of road", .Modifier = "straight"}, "Continue straight"},
      {{.Type = "end of road", .Modifier = "uturn", .Name = "Ring"},
       "Make a U-turn onto <b>Ring</b> at the end of the road"},
      {{.Type = "end of road", .Modifier = "uturn", .Destinations = "Nice"},
       "Make a U-turn towards <b>Nice</b> at the end of the road"},
      {{.Type = "end of road", .Modifier = "uturn"}, "Make a U-turn at the end of the road"},
  });
}

// "new name" and "notification" share most of their wording but part ways on a sharp modifier:
// "Take a sharp left" against "Continue sharp right". For a new name, straight is dropped once a
// road can be named and spoken when there is none, so "Continue" does not stand alone. A missing
// modifier is accepted too, as in the row towards Mitte.
TEST(OsrmInstructions, NewNamesNotificationsForksAndMerges) {
  // A fork says "Keep" for plain and slight sides alike, and "at the fork" fills the place of a
  // missing road or destination, except after a U-turn. A merge reduces slight, plain and sharp to
  // the bare side, so sharp right with "A 8" is "Merge right onto A 8", and straight names no
  // side.
  ExpectTexts({
      {{.Type = "new name", .Modifier = "straight", .Name = "Ring"}, "Continue onto <b>Ring</b>"},
      {{.Type = "new name", .Modifier = "straight"}, "Continue straight"},
      {{.Type = "new name", .Modifier = "left", .Name = "Ring"}, "Continue left onto <b>Ring</b>"},
      {{.Type = "new name", .Modifier = "slight right", .Name = "Ring"},
       "Continue slightly right onto <b>Ring</b>"},
      {{.Type = "new name", .Modifier = "sharp left", .Name = "Ring"},
       "Take a sharp left onto <b>Ring</b>"},
      {{.Type = "new name", .Modifier = "uturn", .Name = "Ring"}, "Make a U-turn onto <b>Ring</b>"},
      {{.Type = "new name", .Destinations = "Mitte"}, "Continue towards <b>Mitte</b>"},
      {{.Type = "notification", .Modifier = "sharp right", .Name = "Ring"},
       "Continue sharp right onto <b>Ring</b>"},
      {{.Type = "notification", .Modifier = "straight"}, "Continue straight"},
      {{.Type = "notification", .Modifier = "uturn", .Name = "Ring"},
       "Make a U-turn onto <b>Ring</b>"},

      {{.Type = "fork", .Modifier = "left", .Name = "A 10"}, "Keep left onto <b>A 10</b>"},
      {{.Type = "fork", .Modifier = "slight right"}, "Keep right at the fork"},
      {{.Type = "fork", .Modifier = "straight"}, "Keep straight at the fork"},
      {{.Type = "fork", .Modifier = "straight", .Destinations = "Nice"},
       "Keep straight towards <b>Nice</b>"},
      {{.Type = "fork", .Modifier = "sharp left"}, "Take a sharp left at the fork"},
      {{.Type = "fork", .Modifier = "sharp right", .Name = "Ring"},
       "Take a sharp right onto <b>Ring</b>"},
      {{.Type = "fork", .Modifier = "uturn"}, "Make a U-turn"},

      {{.Type = "merge", .Modifier = "straight", .Name = "A 8"}, "Merge onto <b>A 8</b>"},
      {{.Type = "merge", .Modifier = "slight left"}, "Merge left"},
      {{.Type = "merge", .Modifier = "sharp right", .Name = "A 8"}, "Merge right onto <b>A 8</b>"},
      {{.Type = "merge", .Modifier = "right", .Destinations = "Genova"},
       "Merge right towards <b>Genova</b>"},
      {{.Type = "merge", .Modifier = "uturn", .Name = "A 8"}, "Make a U-turn onto <b>A 8</b>"},
  });
}

// An off ramp with exit numbers names the first, cut at a semicolon or comma, and then drops the
// road name: "Way" with "4A;4B" gives "Take exit 4A on the left". A destination is still added.
// Without an exit number the road name is used.
TEST(OsrmInstructions, RampsWithTheirExitNumbersAndDestinations) {
  // The driving side matters to off ramps, not to on ramps: an off ramp to the right with
  // DrivingSide right is "Take the ramp onto Way", while an on ramp with the same pair still says
  // "on the right". With DrivingSide unset the side is spoken. Straight and U-turn modifiers give
  // a ramp no side.
  ExpectTexts({
      {{.Type = "on ramp", .Modifier = "slight left", .Name = "A 1"},
       "Take the ramp on the left onto <b>A 1</b>"},
      {{.Type = "on ramp", .Modifier = "straight", .Destinations = "Genova"},
       "Take the ramp towards <b>Genova</b>"},
      {{.Type = "on ramp", .Modifier = "right", .DrivingSide = "right"},
       "Take the ramp on the right"},
      {{.Type = "on ramp", .Modifier = "uturn"}, "Take the ramp"},

      {{.Type = "off ramp", .Modifier = "slight right", .Destinations = "Potsdam", .Exits = "86"},
       "Take exit <b>86</b> on the right towards <b>Potsdam</b>"},
      {{.Type = "off ramp", .Modifier = "slight left", .Name = "Way", .Exits = "4A;4B"},
       "Take exit <b>4A</b> on the left"},
      {{.Type = "off ramp", .Modifier = "straight", .Exits = "4A,4B"}, "Take exit <b>4A</b>"},
      {{.Type = "off ramp", .Modifier = "uturn", .Name = "Way"}, "Take the ramp onto <b>Way</b>"},
      {{.Type = "off ramp", .Modifier = "left", .Destinations = "A 9: München, Nürnberg"},
       "Take the ramp on the left towards <b>A 9: München</b>"},
      {{.Type = "off ramp", .Modifier = "sharp right", .Name = "Way"},
       "Take the ramp on the right onto <b>Way</b>"},
      // An exit on the side the traffic keeps to goes without saying.
      {{.Type = "off ramp", .Modifier = "slight right", .Exits = "86", .DrivingSide = "right"},
       "Take exit <b>86</b>"},
      {{.Type = "off ramp", .Modifier = "right", .Name = "Way", .DrivingSide = "right"},
       "Take the ramp onto <b>Way</b>"},
      {{.Type = "off ramp", .Modifier = "slight left", .Name = "Way", .DrivingSide = "right"},
       "Take the ramp on the left onto <b>Way</b>"},
      {{.Type = "off ramp", .Modifier = "slight left", .DrivingSide = "left"}, "Take the ramp"},
  });
}

// The ordinal cannot be read off the last digit alone: 1 gives 1st and 22 gives 22nd, yet 11 gives
// 11th. Without an exit number the sentence says "and exit onto" or "towards" if there is a road
// or destination, and stops after the entry if there is neither. A rotary without a name is called
// "the roundabout".
TEST(OsrmInstructions, RoundaboutsAndRotaries) {
  // Entering and leaving name no side: the row with left and exit 11 speaks of the exit alone.
  // "roundabout turn" is worded as a turn and ignores its exit number, but says "Continue
  // straight" where a plain turn says "Go straight".
  ExpectTexts({
      {{.Type = "roundabout", .Modifier = "right", .Exit = 2, .Name = "Allee"},
       "Enter the roundabout and take the 2nd exit onto <b>Allee</b>"},
      {{.Type = "roundabout", .Modifier = "right", .Exit = 3, .Destinations = "Monaco"},
       "Enter the roundabout and take the 3rd exit towards <b>Monaco</b>"},
      {{.Type = "roundabout", .Modifier = "left", .Exit = 11},
       "Enter the roundabout and take the 11th exit"},
      {{.Type = "roundabout", .Modifier = "right", .Name = "Allee"},
       "Enter the roundabout and exit onto <b>Allee</b>"},
      {{.Type = "roundabout", .Modifier = "right"}, "Enter the roundabout"},
      // Only a rotary (a large roundabout) is called by its name.
      {{.Type = "roundabout", .Modifier = "right", .Exit = 1, .RotaryName = "Étoile"},
       "Enter the roundabout and take the 1st exit"},
      {{.Type = "rotary", .Modifier = "right", .RotaryName = "Großer Stern"},
       "Enter <b>Großer Stern</b>"},
      {{.Type = "rotary",
        .Modifier = "right",
        .Exit = 3,
        .Name = "Allee",
        .RotaryName = "Großer Stern"},
       "Enter <b>Großer Stern</b> and take the 3rd exit onto <b>Allee</b>"},
      {{.Type = "rotary",
        .Modifier = "right",
        .Destinations = "Mitte",
        .RotaryName = "Großer Stern"},
       "Enter <b>Großer Stern</b> and exit towards <b>Mitte</b>"},
      {{.Type = "rotary", .Modifier = "right", .Exit = 22},
       "Enter the roundabout and take the 22nd exit"},

      {{.Type = "roundabout turn", .Modifier = "left", .Name = "Ring"},
       "Turn left onto <b>Ring</b>"},
      {{.Type = "roundabout turn", .Modifier = "straight", .Exit = 2, .Name = "Rue des Orchidées"},
       "Continue straight onto <b>Rue des Orchidées</b>"},
      {{.Type = "roundabout turn", .Modifier = "uturn"}, "Make a U-turn"},
      {{.Type = "roundabout turn", .Modifier = "slight right"}, "Make a slight right"},
      {{.Type = "exit roundabout", .Modifier = "right", .Name = "Tunnel Dorsale"},
       "Exit the roundabout onto <b>Tunnel Dorsale</b>"},
      {{.Type = "exit rotary", .Modifier = "left", .Destinations = "Nice"},
       "Exit the roundabout towards <b>Nice</b>"},
  });
}

// The compass points are not equal eighths of the circle. The rows fit north, east, south and west
// each reaching 20 degrees to either side, with the diagonals taking the rest: 20 is north and 21
// northeast, 290 is west and 339 northwest. Equal eighths would change at 22.5, 67.5, 247.5 and
// 337.5 and so get 21, 68, 249 and 339 wrong.
TEST(OsrmInstructions, DeparturesArrivalsFerriesAndRoadLabels) {
  // Ferry mode overrides type and modifier, so a right turn onto a ferry is "Take the ferry". A
  // departure ignores its modifier and destination, and "use lane" ignores its modifier. The
  // sentence is HTML, so signposted text has to be escaped before the bold tags go round it.
  ExpectTexts({
      {{.Type = "depart", .BearingAfter = 74, .Name = "Lindenweg"},
       "Head east on <b>Lindenweg</b>"},
      {{.Type = "depart", .BearingAfter = 350}, "Head north"},
      {{.Type = "depart", .BearingAfter = 20}, "Head north"},
      {{.Type = "depart", .BearingAfter = 21}, "Head northeast"},
      {{.Type = "depart", .BearingAfter = 160}, "Head south"},
      {{.Type = "depart", .BearingAfter = 249}, "Head southwest"},
      {{.Type = "depart", .BearingAfter = 290}, "Head west"},
      {{.Type = "depart", .BearingAfter = 339}, "Head northwest"},
      {{.Type = "depart", .Modifier = "right", .BearingAfter = 68, .Destinations = "Nice"},
       "Head northeast"},
      {{.Type = "depart", .BearingAfter = 70}, "Head east"},

      {{.Type = "arrive"}, "You have arrived at your destination"},
      {{.Type = "arrive", .Modifier = "slight left"},
       "You have arrived at your destination, on the left"},
      {{.Type = "arrive", .Modifier = "right"},
       "You have arrived at your destination, on the right"},
      {{.Type = "arrive", .Modifier = "straight"},
       "You have arrived at your destination, straight ahead"},

      {{.Type = "turn", .Modifier = "right", .Name = "Ligne 1", .Mode = "ferry"},
       "Take the ferry <b>Ligne 1</b>"},
      {{.Type = "depart", .Mode = "ferry"}, "Take the ferry"},
      {{.Type = "use lane", .Modifier = "slight left"}, "Continue straight"},

      // Name and first road number; a name that only repeats the number says it once.
      {{.Type = "turn", .Modifier = "left", .Name = "Ring", .Ref = "B 1;B 2"},
       "Turn left onto <b>Ring (B 1)</b>"},
      {{.Type = "turn", .Modifier = "left", .Ref = "B 2"}, "Turn left onto <b>B 2</b>"},
      {{.Type = "turn", .Modifier = "left", .Name = "B 2", .Ref = "B 2"},
       "Turn left onto <b>B 2</b>"},
      {{.Type = "turn", .Modifier = "left", .Name = "Ring (B 1)", .Ref = "B 1"},
       "Turn left onto <b>Ring (B 1)</b>"},
      {{.Type = "turn", .Modifier = "left", .Destinations = "Nice, Genova"},
       "Turn left towards <b>Nice</b>"},
      {{.Type = "turn", .Modifier = "left", .Destinations = "A 8: Nice, Genova"},
       "Turn left towards <b>A 8: Nice</b>"},
      {{.Type = "turn", .Modifier = "left", .Destinations = "<script>"},
       "Turn left towards <b>&lt;script&gt;</b>"},
  });
}

// A case-sensitive substring search, not a word match. "straight" is still no hit for "right", as
// an "a" stands between its "r" and "i".
bool Has(std::string_view Text, std::string_view Word) {
  return Text.find(Word) != std::string::npos;
}

// Every type with every modifier and every kind of signposting: the sentence keeps
// the maneuver's side, says a U-turn only for one, and is well formed.
TEST(OsrmInstructions, NoSentenceLosesOrInvertsTheDirection) {
  // Types whose sentences leave out the side are absent, because the checks below would fail on
  // them: roundabouts and rotaries, departures, and "use lane", which says "Continue straight"
  // even for slight left. "later type" covers a type without a rule of its own.
  const std::string_view Types[] = {"turn",         "new name",        "continue",  "merge",
                                    "on ramp",      "off ramp",        "fork",      "end of road",
                                    "notification", "roundabout turn", "later type"};
  const std::string_view Modifiers[] = {"uturn",    "sharp right", "right", "slight right",
                                        "straight", "slight left", "left",  "sharp left"};
  struct TSigns {
    std::string_view Name, Destinations, Exits;
  };
  // These texts must not contain "left", "right" or "uturn", or the checks below would take a road
  // name for a direction. "7;7A" tests that an off ramp speaks the first exit number.
  const TSigns Signs[] = {{"", "", ""},     {"Way", "", ""},         {"", "Nice", ""},
                          {"Way", "", "7"}, {"Way", "Nice", "7;7A"}, {"", "", "7"}};
  for (std::string_view Type : Types)
    for (std::string_view Modifier : Modifiers)
      for (const TSigns& S : Signs) {
        // DrivingSide has to stay unset: with it, an off ramp on that side leaves the side out,
        // and the check that the sentence keeps the modifier's side would fail.
        TOsrmManeuver M{.Type = Type,
                        .Modifier = Modifier,
                        .Name = S.Name,
                        .Destinations = S.Destinations,
                        .Exits = S.Exits};
        const std::string Text = OsrmInstruction(M);
        SCOPED_TRACE(std::string(Type) + " / " + std::string(Modifier) + ": " + Text);
        // Comparing the two answers tests both ways at once: "slight left" needs "left" in the
        // sentence, and "straight" or "uturn" must not bring it in.
        EXPECT_EQ(Has(Text, "left"), Has(Modifier, "left"));
        EXPECT_EQ(Has(Text, "right"), Has(Modifier, "right"));
        // A ramp is taken, not turned on: its U-turn modifier only tells the shape.
        if (Type != "on ramp" && Type != "off ramp") {
          EXPECT_EQ(Has(Text, "U-turn"), Modifier == "uturn");
        }
        EXPECT_FALSE(Has(Text, "uturn"));
        // A missing road, destination or exit must not leave its separating space behind, in the
        // middle or at the end.
        EXPECT_FALSE(Has(Text, "  "));
        EXPECT_NE(Text.back(), ' ');
        if (!S.Destinations.empty()) {
          EXPECT_TRUE(Has(Text, "<b>Nice</b>"));
        }
        if (Type == "off ramp" && !S.Exits.empty()) {
          EXPECT_TRUE(Has(Text, "exit <b>7</b>"));
        }
      }
}

} // namespace
} // namespace orvista
