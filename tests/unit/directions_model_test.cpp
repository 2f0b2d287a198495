// The route, leg and step model and its reading from JSON answers.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "orvista/IWOrvistaDirections.h"
#include "support/TestSupport.h"

namespace orvista {
namespace {

// The caller must keep the returned document while it reads from Root. A failed parse is reported
// with EXPECT, since ASSERT cannot be used in a function that returns a value.
std::unique_ptr<TJSONDocument> Json(const std::string& Text) {
  auto Doc = TJSONDocument::Parse(Text);
  EXPECT_NE(Doc, nullptr) << Text;
  return Doc;
}

// Puts a new step, in a new route and leg, into Directions and reads Text into it. The step stays
// in Directions' tree, so the pointer is good after the return. The document is gone by then, so
// the checks also show that the step kept its own values.
TStep* StepFrom(TDirections& Directions, const std::string& Text) {
  auto Doc = Json(Text);
  TStep* Step = Directions.Add()->Legs()->Add()->Steps()->Add();
  Step->FromJSON(Doc->Root());
  return Step;
}

TEST(DirectionsModel, ARouteWithoutLegsReadsNothingElse) {
  TDirections Directions(nullptr);
  auto Doc = Json(R"({"summary": "A1", "copyrights": "c",
      "overview_polyline": {"points": "_p~iF~ps|U"},
      "bounds": {"northeast": {"lat": 1, "lng": 2}, "southwest": {"lat": 3, "lng": 4}}})");
  TRoute* Route = Directions.Add();
  // The object has no "legs", and the route then skips every other member, valid or not. That is
  // why later tests include at least an empty "legs" list.
  Route->FromJSON(Doc->Root());
  EXPECT_EQ(Route->Legs()->Count(), 0);
  EXPECT_EQ(Route->Polyline()->Path()->Count(), 0);
  EXPECT_EQ(Route->Bounds()->NorthEast()->Latitude(), 0);
  EXPECT_EQ(Route->Summary(), "");
  EXPECT_EQ(Route->CopyRights(), "");
}

TEST(DirectionsModel, StepTravelModes) {
  TDirections Directions(nullptr);
  struct Case {
    const char* Mode;
    TTravelMode Expected;
  } Cases[] = {{"DRIVING", tmDriving}, {"WALKING", tmWalking}, {"BICYCLING", tmBicycling},
               {"TRANSIT", tmDriving}, {"walking", tmDriving}, {"", tmDriving}};
  // Every case reads into a fresh step, so tmDriving for TRANSIT, the lower-case name and the
  // empty one is the step's initial value, not a translation.
  for (const Case& C : Cases)
    EXPECT_EQ(
        StepFrom(Directions, std::string(R"({"travel_mode": ")") + C.Mode + "\"}")->TravelMode(),
        C.Expected)
        << C.Mode;
  // An unknown mode keeps what the step had.
  auto Doc = Json(R"({"travel_mode": "TRANSIT"})");
  TStep* Step = StepFrom(Directions, R"({"travel_mode": "WALKING"})");
  Step->FromJSON(Doc->Root());
  EXPECT_EQ(Step->TravelMode(), tmWalking);
}

TEST(DirectionsModel, CoordinatesIgnoreTheProcessDecimalSeparator) {
  // Set before anything is read: a conversion that followed the process setting would not accept
  // the point in 52.5200066.
  test::ScopedDecimalSeparator Comma(',');
  TDirections Directions(nullptr);
  TStep* Step = StepFrom(Directions, R"({"start_location": {"lat": 52.5200066, "lng": -1e-3},
                                        "end_location": {"lng": 13.404954}})");
  // Compared exactly, so the text has to be read to the nearest double, the exponent form below
  // included.
  EXPECT_EQ(Step->StartLocation()->Latitude(), 52.5200066);
  EXPECT_EQ(Step->StartLocation()->Longitude(), -0.001);
  EXPECT_EQ(Step->EndLocation()->Latitude(), 0); // absent: unchanged
  EXPECT_EQ(Step->EndLocation()->Longitude(), 13.404954);
}

TEST(DirectionsModel, StepInstructionsWithAndWithoutStripping) {
  TDirections Directions(nullptr);
  const std::string Bold = R"({"html_instructions": "Turn <b>left</b> onto <b>A1</b>"})";
  const std::string Div =
      R"({"html_instructions": "Go<div style=\"font-size:0.9em\">Toll road</div>"})";
  {
    // The scope sets stripping until the end of its block, so each block reads its steps under its
    // own setting.
    TDirectionsStripScope Strip(false);
    EXPECT_EQ(StepFrom(Directions, Bold)->Instructions(), "Turn <b>left</b> onto <b>A1</b>");
    // Even without stripping, a div becomes a line break and a font tag, while other tags stay.
    EXPECT_EQ(StepFrom(Directions, Div)->Instructions(), "Go<BR><font size=\"7\">Toll road</font>");
  }
  {
    TDirectionsStripScope Strip(true);
    EXPECT_EQ(StepFrom(Directions, Bold)->Instructions(), "Turn left onto A1");
    // Stripping turns the line break into CR LF and drops the remaining tags, so the note still
    // starts on its own line.
    EXPECT_EQ(StepFrom(Directions, Div)->Instructions(), "Go\r\nToll road");
  }
  // Absent instructions read as empty.
  TStep* Step = StepFrom(Directions, Bold);
  auto Empty = Json("{}");
  // Unlike the travel mode, which keeps its value when the new one is unknown, the instructions
  // are overwritten with empty text.
  Step->FromJSON(Empty->Root());
  EXPECT_EQ(Step->Instructions(), "");
}

TEST(DirectionsModel, ConvertDivToFont) {
  const std::string Font = "<font size=\"7\">";
  // The opening tag is replaced together with its attributes. An unterminated one runs to the next
  // ">", so in "a<div</div>b</div>c" it swallows the first close and the second ends the block.
  // Without a second close, the font tag is closed at the end of the text.
  struct Case {
    std::string In, Out;
  } Cases[] = {
      {"Turn <b>left</b>", "Turn <b>left</b>"},
      {"A<div style=\"x\">note</div>", "A<BR>" + Font + "note</font>"},
      {"A<div>one</div><div class=\"d\">two</div>B",
       "A<BR>" + Font + "one</font><BR>" + Font + "two</font>B"},
      {"</div><div>x", "</div><div>x"},                      // no block: the close comes first
      {"<div>open only", "<div>open only"},                  // no close at all
      {"a<div</div>b</div>c", "a<BR>" + Font + "b</font>c"}, // unterminated tag
      {"a<div</div>b", "a<BR>" + Font + "b</font>"},
      {"", ""},
  };
  for (const Case& C : Cases)
    EXPECT_EQ(ConvertDivToFont(C.In), C.Out) << C.In;
}

// The conversion as plain searches, written for this test alone.
std::string ReferenceDivToFont(std::string_view Rest) {
  // Each round takes the first opening that stands before the first close, replaces the tag,
  // copies the content up to the next close and goes on behind it. Nested blocks are not matched:
  // the first close ends the block.
  std::string Out;
  for (;;) {
    const size_t Close = Rest.find("</div>");
    // Searching only before the close means that a text whose first close precedes every opening
    // ends the conversion. Without a close, substr takes the whole rest and the next line stops.
    const size_t Open = Rest.substr(0, Close).find("<div");
    if (Close == std::string_view::npos || Open == std::string_view::npos) break;
    Out.append(Rest.substr(0, Open)).append("<BR><font size=\"7\">");
    // A ">" is always found here, because the close known to follow Open ends in one.
    Rest.remove_prefix(Rest.find('>', Open) + 1);
    const size_t End = Rest.find("</div>");
    Out.append(Rest.substr(0, End)).append("</font>");
    // Without a close the rest is used up. The test is needed because npos + 6 would wrap round to
    // 5.
    Rest = End == std::string_view::npos ? std::string_view() : Rest.substr(End + 6);
  }
  return Out.append(Rest);
}

TEST(DirectionsModel, ConvertDivToFontOfAnyMixOfTags) {
  // Texts of tag pieces up to a few hundred characters long: short ones and long
  // ones, tags across every boundary of the scan.
  const std::string_view Pieces[] = {"<div", "</div>", "<div style=\"font-size:0.9em\">",
                                     ">",    "<",      "</",
                                     "<b>",  "</b>",   "Toll road",
                                     "a",    " ",      "\xC3\xA9",
                                     "/",    "div",    "v"};
  // The fixed seed repeats the same texts on each run, so a failure can be reproduced. Single
  // characters and halves of tags among the pieces also form tags by chance, such as "</", "div"
  // and ">".
  std::mt19937 Random(5);
  std::uniform_int_distribution<size_t> Piece(0, std::size(Pieces) - 1), Count(0, 60);
  for (int Round = 0; Round < 5000; ++Round) {
    std::string Text;
    for (size_t I = Count(Random); I > 0; --I)
      Text += Pieces[Piece(Random)];
    // Stops at the first difference and prints the text that caused it.
    ASSERT_EQ(ConvertDivToFont(Text), ReferenceDivToFont(Text)) << Text;
  }
}

TEST(DirectionsModel, LegStepsAreReplacedAndRouteLegsAppended) {
  TDirections Directions(nullptr);
  TLeg* Leg = Directions.Add()->Legs()->Add();
  auto Three = Json(R"({"steps": [{"html_instructions": "a"}, {"html_instructions": "b"},
                                  {"html_instructions": "c"}]})");
  auto Two = Json(R"({"steps": [{"html_instructions": "d"}, {"html_instructions": "e"}]})");
  Leg->FromJSON(Three->Root());
  ASSERT_EQ(Leg->Steps()->Count(), 3);
  EXPECT_EQ(Leg->Steps()->GetItem(2)->Instructions(), "c");
  // The second reading leaves two steps, not five: a leg empties its list before it reads the new
  // steps.
  Leg->FromJSON(Two->Root());
  ASSERT_EQ(Leg->Steps()->Count(), 2);
  EXPECT_EQ(Leg->Steps()->GetItem(0)->Instructions(), "d");
  EXPECT_EQ(Leg->Steps()->GetItem(0)->Leg(), Leg);
  Leg->FromJSON(nullptr); // a null object changes nothing
  EXPECT_EQ(Leg->Steps()->Count(), 2);

  TRoute* Route = Directions.Add();
  auto Doc = Json(R"({"legs": [{"end_address": "x"}]})");
  Route->FromJSON(Doc->Root());
  // The same object read twice gives two legs, since a route adds to what it has.
  Route->FromJSON(Doc->Root());
  EXPECT_EQ(Route->Legs()->Count(), 2);
  EXPECT_EQ(Route->Legs()->GetItem(1)->Route(), Route);
}

TEST(DirectionsModel, MalformedMembersRaiseAndKeepWhatWasRead) {
  TDirections Directions(nullptr);
  // A member of the wrong JSON kind, such as a list for an object, raises EInvalidCast. One of the
  // right kind whose value does not fit raises EConvertError: 12.5 is no integer, 3000000000 is
  // above the 32-bit limit of 2147483647, and bounds need both corners with both coordinates.
  struct Case {
    const char* Route;
    bool Conversion; // EConvertError, else EInvalidCast
  } Cases[] = {
      {R"({"legs": {}})", false},
      {R"({"legs": [1]})", false},
      {R"({"legs": [{"steps": {}}]})", false},
      {R"({"legs": [{"steps": [[]]}]})", false},
      {R"({"legs": [{"distance": 5}]})", false},
      {R"({"legs": [{"start_location": "52,13"}]})", false},
      {R"({"legs": [], "overview_polyline": "x"})", false},
      {R"({"legs": [{"steps": [{"polyline": []}]}]})", false},
      {R"({"legs": [{"distance": {"value": 12.5}}]})", true},
      {R"({"legs": [{"duration": {"value": 3000000000}}]})", true},
      {R"({"legs": [{"end_location": {"lat": "north"}}]})", true},
      {R"({"legs": [], "bounds": {"northeast": {"lat": 1, "lng": 2}}})", true},
      {R"({"legs": [], "bounds": {"northeast": {"lat": 1}, "southwest": {"lat": 3, "lng": 4}}})",
       true},
  };
  for (const Case& C : Cases) {
    auto Doc = Json(C.Route);
    TRoute* Route = Directions.Add();
    if (C.Conversion)
      EXPECT_THROW(Route->FromJSON(Doc->Root()), EConvertError) << C.Route;
    else
      EXPECT_THROW(Route->FromJSON(Doc->Root()), EInvalidCast) << C.Route;
  }
  // The leg keeps what came before the failing member.
  auto Doc = Json(R"({"legs": [{"end_address": "E", "start_address": "S",
                               "distance": {"value": 7, "text": "7 m"},
                               "duration": {"value": 1.5, "text": "t"}}]})");
  TRoute* Route = Directions.Add();
  // The leg is in the route's list before its members are read, so it can still be fetched after
  // the exception.
  EXPECT_THROW(Route->FromJSON(Doc->Root()), EConvertError);
  TLeg* Leg = Route->Legs()->GetItem(0);
  EXPECT_EQ(Leg->EndAddress(), "E");
  EXPECT_EQ(Leg->Distance(), 7);
  EXPECT_EQ(Leg->DistanceText(), "7 m");
  // The duration's value is read before its text, so the failure at 1.5 leaves the text empty,
  // while the distance before it is complete.
  EXPECT_EQ(Leg->DurationText(), "");
}

TEST(DirectionsModel, AssignMakesAnIndependentCopy) {
  // A global counter, reset so that polylines made by earlier tests do not disturb the check
  // below.
  TPolylineCount = 0;
  TDirections Directions(nullptr);
  auto Doc = Json(R"({"legs": [{"end_address": "Ziel", "distance": {"value": 10, "text": "10 m"},
      "end_location": {"lat": 1.5, "lng": 2.5},
      "steps": [{"html_instructions": "go", "travel_mode": "WALKING",
                 "polyline": {"points": "_p~iF~ps|U_ulLnnqC"}}]}],
      "overview_polyline": {"points": "_p~iF~ps|U"}, "summary": "S", "copyrights": "C",
      "bounds": {"northeast": {"lat": 1, "lng": 2}, "southwest": {"lat": 3, "lng": 4}}})");
  // Held by a pointer so that the source can be destroyed before the copy is examined.
  auto Source = std::make_unique<TDirections>(nullptr);
  Source->Add()->FromJSON(Doc->Root());
  // Directions polylines take no number from the map's polyline counter.
  EXPECT_EQ(TPolylineCount, 0);

  TRoute* Copy = Directions.Add();
  Copy->Assign(Source->GetItem(0));
  // From here on, anything the copy shared with its source would be gone, so the checks below
  // prove that every level was copied.
  Source.reset();
  EXPECT_EQ(Copy->Summary(), "S");
  EXPECT_EQ(Copy->CopyRights(), "C");
  EXPECT_EQ(Copy->Bounds()->SouthWest()->Longitude(), 4);
  EXPECT_EQ(Copy->Polyline()->Path()->Count(), 1);
  ASSERT_EQ(Copy->Legs()->Count(), 1);
  TLeg* Leg = Copy->Legs()->GetItem(0);
  // The parent links must lead to the copy, not to the route that was just destroyed; the same is
  // checked for the step.
  EXPECT_EQ(Leg->Route(), Copy);
  EXPECT_EQ(Leg->EndAddress(), "Ziel");
  EXPECT_EQ(Leg->DistanceText(), "10 m");
  EXPECT_EQ(Leg->EndLocation()->Longitude(), 2.5);
  ASSERT_EQ(Leg->Steps()->Count(), 1);
  TStep* Step = Leg->Steps()->GetItem(0);
  EXPECT_EQ(Step->Leg(), Leg);
  EXPECT_EQ(Step->TravelMode(), tmWalking);
  ASSERT_EQ(Step->Polyline()->Path()->Count(), 2);
  EXPECT_EQ(Step->Polyline()->Path()->GetItem(1)->Longitude(), -120.95);

  // Another class is refused and changes nothing.
  TLeg* Other = Copy->Legs()->Add();
  // A leg is no route and a step is no leg. The class is checked before anything is changed, so
  // the summary survives.
  EXPECT_THROW(Copy->Assign(Other), EAssignError);
  EXPECT_THROW(Leg->Assign(Step), EAssignError);
  EXPECT_EQ(Copy->Summary(), "S");
  EXPECT_EQ(Directions.GetOwner(), nullptr);
}

} // namespace
} // namespace orvista
