// The polygon commands of the map control: the exact scripts they send for each
// shape type, the counter they keep in step with the browser, and the page's
// polygon functions they call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"
#include "orvista/platform/Graphics.h"
#include "overlays/polygons/PolygonScript.h"
#include "support/MapSession.h"
#include "support/TestSupport.h"

using namespace orvista;
using orvista::test::TMapSession;
using orvista::test::Wrapped;

namespace {

// A shape's set-up and the script arguments it must produce. SetUp is a plain function pointer, so
// the lambdas in the table cannot capture anything.
struct ShapeCase {
  const char* Name;
  void (*SetUp)(TMapPolygon&);
  // The arguments after the position (update) or the opening parenthesis (create).
  const char* Arguments;
};

// The argument list has the same length for each type: fields that do not apply carry their
// defaults, such as 0, 0, 10000 for centre and radius. The path is null for circles and rectangles
// but [] for a path without points.
const ShapeCase kShapes[] = {
    {"path of two points",
     [](TMapPolygon& P) {
       P.Path()->Add(48.85904, 2.294297);
       P.Path()->Add(-0.5, -123.25);
     },
     "true, false, [new google.maps.LatLng(48.85904, 2.294297),new google.maps.LatLng(-0.5, "
     "-123.25)], \"#0000FF\", \"#0000FF\", 4, 0.39 , 1 , true, false, 1, \"path\", 0, 0, "
     "10000, 0, 0, 0, 0"},
    {"circle",
     [](TMapPolygon& P) {
       P.SetPolygonType(ptCircle);
       P.Center()->SetLatitude(10);
       P.Center()->SetLongitude(20);
       P.SetRadius(500);
       P.Path()->Add(1, 1); // ignored by a circle
     },
     "true, false, null, \"#0000FF\", \"#0000FF\", 4, 0.39 , 1 , true, false, 1, \"circle\", 10, "
     "20, 500, 0, 0, 0, 0"},
    {"rectangle",
     [](TMapPolygon& P) {
       P.SetPolygonType(ptRectangle);
       // The corners go out as north-east and then south-west, latitude before longitude in each.
       P.Bounds()->NorthEast()->SetLatitude(45.5);
       P.Bounds()->NorthEast()->SetLongitude(10.25);
       P.Bounds()->SouthWest()->SetLatitude(-45.5);
       P.Bounds()->SouthWest()->SetLongitude(-10.25);
     },
     "true, false, null, \"#0000FF\", \"#0000FF\", 4, 0.39 , 1 , true, false, 1, \"rectangle\", "
     "0, 0, 10000, 45.5, 10.25, -45.5, -10.25"},
    {"colours, opacities and flags",
     [](TMapPolygon& P) {
       P.SetClickable(false);
       P.SetEditable(true);
       P.SetGeodesic(true);
       P.SetVisible(false);
       // The lowest byte is red, so 0x123456 is written as "#563412".
       P.SetBackgroundColor(0x123456);
       P.SetBorderColor(platform::clBtnFace); // a system colour, resolved to RGB
       P.SetBackgroundOpacity(0);
       // Opacity runs from 0 to 255 and is sent as a fraction: 128 / 255 is about 0.502, written
       // as 0.5.
       P.SetBorderOpacity(128);
       P.SetBorderWidth(0);
       P.SetZindex(-7);
     },
     "false, true, [], \"#563412\", \"#F0F0F0\", 0, 0 , 0.5 , false, true, -7, \"path\", 0, 0, "
     "10000, 0, 0, 0, 0"},
};

} // namespace

TEST(PolygonCommands, CreateAndUpdateCallsOfEachShape) {
  for (const ShapeCase& Case : kShapes) {
    // With a comma as the decimal separator, 48.85904 written by the locale's rules would become
    // two script arguments, so the output must be the same under both settings.
    for (char Separator : {'.', ','}) {
      SCOPED_TRACE(std::string(Case.Name) + ", decimal separator " + Separator);
      // A new session for each round starts the polygon counter again, which is why the update
      // below addresses position 0 each time.
      TMapSession Session;
      orvista::test::ScopedDecimalSeparator Scoped(Separator);
      TMapPolygon* Polygon = Session.Map().Polygons()->Add()->Polygon();
      Case.SetUp(*Polygon);
      const std::string Arguments = Case.Arguments;
      bool Created = false, Updated = false;
      std::vector<std::string> Sent = Session.Callback([&] {
        Created = Session.Map().CreateMapPolygon(Polygon);
        Updated = Session.Map().UpdateMapPolygon(Polygon);
      });
      EXPECT_TRUE(Created);
      EXPECT_TRUE(Updated);
      // The whole list is compared, so an extra script or a changed order fails as well. The stray
      // spaces around the opacities are part of the expected text.
      EXPECT_EQ(Sent,
                (std::vector<std::string>{Wrapped("createMapPolygon(" + Arguments + ");"),
                                          Wrapped("updateMapPolygon(0, " + Arguments + ");")}));
    }
  }
}

TEST(PolygonCommands, UpdateAddressesItemIndexMinusOneAndTheScriptBuilderAgrees) {
  TMapSession Session;
  TPolygons* Polygons = Session.Map().Polygons();
  // Two polygons go in first so that the third has item index 3, which the browser knows as
  // position 2.
  Polygons->Add();
  Polygons->Add();
  TMapPolygon* Third = Polygons->Add()->Polygon();
  std::vector<std::string> Sent = Session.Callback([&] { Session.Map().UpdateMapPolygon(Third); });
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_TRUE(Sent[0].starts_with("<![CDATA[updateMapPolygon(2, true, false, [], ")) << Sent[0];

  std::string Built;
  // The last argument selects the update form. The call is appended to Built, which therefore has
  // to start empty.
  AppendMapPolygonCall(Built, *Third, true);
  EXPECT_EQ(Wrapped(Built), Sent[0]);
}

TEST(PolygonCommands, DeletionsKeepTheCounterInStepWithTheBrowser) {
  TMapSession Session;
  TOrvista& Map = Session.Map();
  TPolygons* Polygons = Map.Polygons();
  // Within a callback each Add also sends its create call, so three creations and one deletion
  // make four scripts.
  std::vector<std::string> Sent = Session.Callback([&] {
    Polygons->Add(nullptr); // browser position 0
    Polygons->Add(nullptr); // browser position 1
    Polygons->Add(nullptr); // browser position 2
    EXPECT_TRUE(Map.DeleteMapPolygon(1));
  });
  ASSERT_EQ(Sent.size(), 4u);
  EXPECT_EQ(Sent[3], Wrapped("deleteMapPolygon(1);"));
  // The counter follows the shapes in the browser, not the items in the collection: three added
  // and one deleted leave 2.
  EXPECT_EQ(TPolygonCount.load(), 2);
  EXPECT_EQ(Polygons->Count(), 3); // the collection is left as it is

  // The browser now has two shapes; the next one is appended at position 2 and its
  // updates address that position.
  TMapPolygon* Next = nullptr;
  Sent = Session.Callback([&] {
    TPath Path;
    Path.Add(1, 2);
    Next = Polygons->Add(&Path)->Polygon();
    Map.UpdateMapPolygon(Next);
  });
  // The item index comes from the counter, 2 + 1 = 3, although this is the fourth item in the
  // collection.
  EXPECT_EQ(Next->ItemIndex(), 3);
  ASSERT_EQ(Sent.size(), 2u);
  EXPECT_TRUE(Sent[1].starts_with("<![CDATA[updateMapPolygon(2, ")) << Sent[1];

  Sent = Session.Callback([&] { EXPECT_TRUE(Map.DeleteAllMapPolygon()); });
  EXPECT_EQ(Sent, std::vector<std::string>{Wrapped("deleteAllMapPolygon();")});
  // Deleting everything sets the counter to zero, so the next polygon gets index 1 again even
  // though the collection still holds the old items.
  EXPECT_EQ(TPolygonCount.load(), 0);
  EXPECT_EQ(Polygons->Add()->Polygon()->ItemIndex(), 1);

  // Positions are not checked on the server: the browser reports the bad ones.
  Sent = Session.Callback([&] { Map.DeleteMapPolygon(-4); });
  // The position is sent on unchanged, with its sign.
  EXPECT_EQ(Sent, std::vector<std::string>{Wrapped("deleteMapPolygon(-4);")});
}

TEST(PolygonCommands, OutsideACallbackNothingIsSentAndTheCounterStillMoves) {
  TMapSession Session;
  TOrvista& Map = Session.Map();
  // This first Add brings the counter to 1.
  TMapPolygon* Polygon = Map.Polygons()->Add()->Polygon();
  Session.OutsideCallback([&] {
    EXPECT_TRUE(Map.CreateMapPolygon(Polygon));
    EXPECT_TRUE(Map.UpdateMapPolygon(Polygon));
    EXPECT_TRUE(Map.DeleteMapPolygon(0));
    TPath Path;
    Map.Polygons()->Add(&Path);
  });
  // Deleting takes the counter from 1 to 0 and the second Add brings it back to 1. Creating and
  // updating do not move it, otherwise the result would differ.
  EXPECT_EQ(TPolygonCount.load(), 1);
  // Nothing was kept back for a later callback either.
  EXPECT_TRUE(Session.Callback([] {}).empty());
  // A null polygon is refused with false before any script is sent, even inside a callback.
  EXPECT_TRUE(Session.Callback([&] { EXPECT_FALSE(Map.CreateMapPolygon(nullptr)); }).empty());
}

TEST(PolygonCommands, TilesLoadedCreatesShapesAfterMarkersAndBeforePolylines) {
  // The overlays are added while the session is being set up, so their creation waits for the
  // tiles-loaded event below.
  TMapSession Session([](TOrvista& Map) {
    Map.Markers()->Add();
    TMapPolygon* Circle = Map.Polygons()->Add()->Polygon();
    Circle->SetPolygonType(ptCircle);
    Map.Polygons()->Add();
    Map.Polylines()->Add();
  });
  TOrvista& Map = Session.Map();
  std::vector<std::string> Sent = Session.Callback([&] { Map.DoOnAsyncMapTilesLoad(nullptr); });
  // One marker, two polygons and one polyline give one script each.
  ASSERT_EQ(Sent.size(), 4u);
  EXPECT_TRUE(Sent[0].starts_with("<![CDATA[createMapMarker("));
  EXPECT_NE(Sent[1].find("\"circle\""), std::string::npos) << Sent[1];
  // The number before the type is the Z index. It is 2 for the second polygon, which shows that
  // the shapes are created in the order of the collection.
  EXPECT_NE(Sent[2].find(", 2, \"path\""), std::string::npos) << Sent[2];
  EXPECT_TRUE(Sent[3].starts_with("<![CDATA[createMapPolyline(")) << Sent[3];
}
