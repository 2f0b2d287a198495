// The polyline commands of the map control: the exact creation and update calls
// (symbols, points, colour, opacity), the counter they keep in step with the
// browser, and what the polyline collection sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaPolylines.h"
#include "orvista/platform/Graphics.h"
#include "overlays/polylines/PolylineScript.h"
#include "support/MapSession.h"
#include "support/TestSupport.h"

using namespace orvista;
using orvista::test::TMapSession;
using orvista::test::Wrapped;

namespace {

// One row serves two calls: the same argument text must follow both "createMapPolyline(" and
// "updateMapPolyline(0, ", so a row fails if creation and update ever format a property
// differently.
struct PolylineCase {
  const char* Name;
  // A plain function pointer takes only lambdas without captures, so a row can change nothing but
  // the polyline it is handed. Whatever it leaves alone shows up with its construction value.
  void (*SetUp)(TPolyline&);
  // The arguments after the position (update) or the opening parenthesis (create).
  const char* Arguments;
};

// The argument order is clickable, editable, symbols, points, colour, width, opacity, visible,
// geodesic, z-index. The texts are compared exactly, so the space after the opacity is part of
// what is expected.
const PolylineCase kPolylines[] = {
    {"two points with construction values",
     [](TPolyline& L) {
       L.Path()->Add(48.85904, 2.294297);
       L.Path()->Add(-0.5, -123.25);
     },
     "true, false, [], [g(48.85904,2.294297),g(-0.5,-123.25)], \"#0000FF\", 4, 0.39 , true, "
     "false, 1"},
    {"a symbol with construction values", [](TPolyline& L) { L.Icons()->Add(); },
     "true, false, [{ icon: { path: google.maps.SymbolPath.CIRCLE}, fixedRotation: false, "
     "repeat: \"0%\", offset: \"0%\" }], [], \"#0000FF\", 4, 0.39 , true, false, 1"},
    {"every symbol path and both units",
     [](TPolyline& L) {
       // The four arrows; the circle is what a new symbol starts with and has its own row above.
       const TSymbolType Types[] = {stBackwardClosedArrow, stBackwardOpenArrow,
                                    stForwardClosedArrow, stForwardOpenArrow};
       for (TSymbolType Type : Types) {
         TSymbol* Symbol = L.Icons()->Add();
         Symbol->SetSymbolType(Type);
         Symbol->SetRepeatType(dtPixels);
         Symbol->SetRepeatValue(20);
         Symbol->SetOffset(50);
         // True for the last symbol only, which shows that the flag is written per symbol.
         Symbol->SetFixedRotation(Type == stForwardOpenArrow);
       }
       // Index 1 is the second symbol, the open backward arrow. Its offset becomes "50px" while
       // the others stay "50%", so the offset unit is independent of the repeat unit.
       L.Icons()->GetItem(1)->SetOffsetType(dtPixels);
     },
     "true, false, ["
     "{ icon: { path: google.maps.SymbolPath.BACKWARD_CLOSED_ARROW}, fixedRotation: false, "
     "repeat: \"20px\", offset: \"50%\" },"
     "{ icon: { path: google.maps.SymbolPath.BACKWARD_OPEN_ARROW}, fixedRotation: false, "
     "repeat: \"20px\", offset: \"50px\" },"
     "{ icon: { path: google.maps.SymbolPath.FORWARD_CLOSED_ARROW}, fixedRotation: false, "
     "repeat: \"20px\", offset: \"50%\" },"
     "{ icon: { path: google.maps.SymbolPath.FORWARD_OPEN_ARROW}, fixedRotation: true, "
     "repeat: \"20px\", offset: \"50%\" }"
     "], [], \"#0000FF\", 4, 0.39 , true, false, 1"},
    {"colour, opacity, width and flags",
     [](TPolyline& L) {
       // The four flags all get the opposite of their construction values, so a setter that does
       // nothing would be noticed.
       L.SetClickable(false);
       L.SetEditable(true);
       L.SetGeodesic(true);
       L.SetVisible(false);
       L.SetColor(platform::clBtnFace); // a system colour, resolved to RGB
       // Opacity runs from 0 to 255 and is sent as a fraction: 255 / 255 is written as "1",
       // without decimals.
       L.SetOpacity(255);
       L.SetWidth(12);
       L.SetZindex(-3);
       L.Path()->Add(0, 0);
     },
     "false, true, [], [g(0,0)], \"#F0F0F0\", 12, 1 , false, true, -3"},
    {"opacity 0 and a custom colour",
     [](TPolyline& L) {
       // The colour value holds blue, green, red from high to low byte: 0x12 is blue, 0x34 green
       // and 0x56 red, which gives "#563412" in the browser's order.
       L.SetColor(0x123456);
       L.SetOpacity(0);
     },
     "true, false, [], [], \"#563412\", 4, 0 , true, false, 1"},
};

} // namespace

// Every row runs under both decimal separators against the same text. A comma taken from the
// separator would break the script, since commas already divide the arguments.
TEST(PolylineCommands, CreateAndUpdateCalls) {
  for (const PolylineCase& Case : kPolylines) {
    for (char Separator : {'.', ','}) {
      SCOPED_TRACE(std::string(Case.Name) + ", decimal separator " + Separator);
      // A new session for each round, because the update call is expected to address browser
      // position 0 every time.
      TMapSession Session;
      orvista::test::ScopedDecimalSeparator Scoped(Separator);
      // Added before the callback starts, so that Sent holds just the two explicit calls.
      TPolyline* Polyline = Session.Map().Polylines()->Add()->Polyline();
      Case.SetUp(*Polyline);
      const std::string Arguments = Case.Arguments;
      bool Created = false, Updated = false;
      std::vector<std::string> Sent = Session.Callback([&] {
        Created = Session.Map().CreateMapPolyline(Polyline);
        Updated = Session.Map().UpdateMapPolyline(Polyline);
      });
      EXPECT_TRUE(Created);
      EXPECT_TRUE(Updated);
      // Comparing whole vectors also fixes the number and order of the scripts.
      EXPECT_EQ(Sent,
                (std::vector<std::string>{Wrapped("createMapPolyline(" + Arguments + ");"),
                                          Wrapped("updateMapPolyline(0, " + Arguments + ");")}));

      // The builder is checked directly as well. It appends the bare call to the string, without
      // the wrapping of the command channel; false yields the creation form.
      std::string Built;
      AppendMapPolylineCall(Built, *Polyline, false);
      EXPECT_EQ(Built, "createMapPolyline(" + Arguments + ");");
    }
  }
}

TEST(PolylineCommands, FullAddCreatesTheLineWithTheGivenSymbolsAndPoints) {
  TMapSession Session;
  TSymbols Icons;
  // Only the unit is changed, so the untouched repeat value reads "0px" while the offset keeps its
  // "0%".
  Icons.Add()->SetRepeatType(dtPixels);
  TPath Path;
  Path.Add(1, 2);
  TPolylineItem* Item = nullptr;
  std::vector<std::string> Sent = Session.Callback([&] {
    // The third argument is the geodesic flag and the ninth the visible one, the reverse of their
    // order in the script. Colour 0xFF0000 is pure blue, and 128 / 255 = 0.502 is written as 0.5.
    Item =
        Session.Map().Polylines()->Add(true, true, false, &Icons, &Path, 0xFF0000, 128, 3, true, 9);
  });
  EXPECT_EQ(Sent, std::vector<std::string>{Wrapped(
                      "createMapPolyline(true, true, [{ icon: { path: "
                      "google.maps.SymbolPath.CIRCLE}, fixedRotation: false, repeat: \"0px\", "
                      "offset: \"0%\" }], [g(1,2)], \"#0000FF\", 3, 0.5 , true, false, 9);")});

  // The one-path Add: width 1 and z-index 0.
  Sent = Session.Callback([&] { Session.Map().Polylines()->Add(&Path); });
  EXPECT_EQ(Sent, std::vector<std::string>{Wrapped("createMapPolyline(true, false, [], [g(1,2)], "
                                                   "\"#0000FF\", 1, 0.39 , true, false, 0);")});
  // Indexes count from 1, and the first item keeps its own after a second one is added.
  EXPECT_EQ(Item->Polyline()->ItemIndex(), 1);
}

TEST(PolylineCommands, DeletionsKeepTheCounterInStepWithTheBrowser) {
  TMapSession Session;
  TOrvista& Map = Session.Map();
  TPolylines* Polylines = Map.Polylines();
  std::vector<std::string> Sent = Session.Callback([&] {
    Polylines->Add(nullptr); // browser position 0
    Polylines->Add(nullptr); // browser position 1
    EXPECT_TRUE(Map.DeleteMapPolyline(0));
  });
  // An assertion that ends the test, as Sent[2] below must exist.
  ASSERT_EQ(Sent.size(), 3u);
  EXPECT_EQ(Sent[2], Wrapped("deleteMapPolyline(0);"));
  EXPECT_EQ(TPolylineCount.load(), 1);
  EXPECT_EQ(Polylines->Count(), 2); // the collection is left as it is

  // The browser has one polyline now; the next is appended at position 1 and its
  // updates address that position.
  TPolyline* Next = nullptr;
  // The new line is the third in the collection but gets index 2, because the index follows the
  // counter (1 + 1). The update sends index minus one, hence position 1.
  Sent = Session.Callback([&] {
    Next = Polylines->Add(nullptr)->Polyline();
    Map.UpdateMapPolyline(Next);
  });
  EXPECT_EQ(Next->ItemIndex(), 2);
  ASSERT_EQ(Sent.size(), 2u);
  EXPECT_TRUE(Sent[1].starts_with("<![CDATA[updateMapPolyline(1, ")) << Sent[1];

  Sent = Session.Callback([&] { EXPECT_TRUE(Map.DeleteAllMapPolyline()); });
  EXPECT_EQ(Sent, std::vector<std::string>{Wrapped("deleteAllMapPolyline();")});
  EXPECT_EQ(TPolylineCount.load(), 0);
  // The counter restarted at 0, so numbering begins at 1 again.
  EXPECT_EQ(Polylines->Add()->Polyline()->ItemIndex(), 1);
}

TEST(PolylineCommands, OutsideACallbackNothingIsSentAndTheCounterStillMoves) {
  TMapSession Session;
  TOrvista& Map = Session.Map();
  TPolyline* Polyline = Map.Polylines()->Add()->Polyline();
  Session.OutsideCallback([&] {
    // True does not mean that a script was sent: the calls succeed here as they do inside a
    // callback.
    EXPECT_TRUE(Map.CreateMapPolyline(Polyline));
    EXPECT_TRUE(Map.UpdateMapPolyline(Polyline));
    EXPECT_TRUE(Map.DeleteMapPolyline(0));
  });
  // Add raised the counter to 1 and the deletion took it back, although the browser heard of
  // neither.
  EXPECT_EQ(TPolylineCount.load(), 0);
  // An empty callback afterwards shows that the earlier calls were dropped and not queued.
  EXPECT_TRUE(Session.Callback([] {}).empty());
  // A null polyline is refused with false, and no script goes out even inside a callback.
  EXPECT_TRUE(Session.Callback([&] { EXPECT_FALSE(Map.CreateMapPolyline(nullptr)); }).empty());
}
