/*
 * Checks the map control as a plain object, with no browser or session behind it: defaults,
 * ownership, painting, copying of option objects and destruction. A control built with a null
 * owner lives on the stack, while one built with an owner is deleted by that owner. TPolylineCount
 * and TPolygonCount are globals that constructing a control sets back to 0, so the tests give them
 * other values before the construction they examine.
 */
#include <gtest/gtest.h>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaControls.h"
#include "orvista/IWOrvistaDirections.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"

using namespace orvista;

TEST(MapControl, StartsWithItsDefaults) {
  // Set to values other than 0 so that the zeros below prove a reset by the constructor.
  TPolylineCount = 5;
  TPolygonCount = 7;
  TOrvista Map(nullptr);
  EXPECT_EQ(Map.Version(), "1.1.0.0");
  // The setter accepts the call but leaves the version unchanged.
  Map.SetVersion("9.9.9.9");
  EXPECT_EQ(Map.Version(), "1.1.0.0");
  EXPECT_EQ(Map.GetVersionNr(), 16842752);
  EXPECT_EQ(Map.Width(), 400);
  EXPECT_EQ(Map.Height(), 250);
  EXPECT_EQ(Map.WebColor(), 0xFFFFFF);
  EXPECT_FALSE(Map.LaunchFinished());
  EXPECT_EQ(TPolylineCount, 0);
  EXPECT_EQ(TPolygonCount, 0);
  ASSERT_NE(Map.Markers(), nullptr);
  ASSERT_NE(Map.Polylines(), nullptr);
  ASSERT_NE(Map.Polygons(), nullptr);
  ASSERT_NE(Map.Directions(), nullptr);
  EXPECT_EQ(Map.Markers()->Count(), 0);
  EXPECT_EQ(Map.MapOptions()->ZoomMap(), 10);
  EXPECT_EQ(Map.MapOptions()->DefaultLatitude(), 48.85904);
  EXPECT_EQ(Map.MapOptions()->DefaultLongitude(), 2.294297);
  EXPECT_TRUE(Map.MapOptions()->Draggable());
  EXPECT_EQ(Map.StreetViewOptions()->DefaultLatitude(), 48.85904);
  EXPECT_FALSE(Map.StreetViewOptions()->Visible());
  EXPECT_TRUE(Map.WeatherOptions()->ShowInfoWindows());
  EXPECT_EQ(Map.ClientEvents()->MapClick()->Count(), 0);
  EXPECT_EQ(Map.FoundMousePosition(), (TPoint{0, 0}));
  EXPECT_EQ(Map.Caption(), "");
}

TEST(MapControl, EveryNewControlResetsTheOverlayCounters) {
  TOrvista First(nullptr);
  TPolylineCount = 3;
  TPolygonCount = 2;
  // First is still alive here, so its counts are lost too: the counters belong to no single
  // control.
  TOrvista Second(nullptr);
  EXPECT_EQ(TPolylineCount, 0);
  EXPECT_EQ(TPolygonCount, 0);
}

TEST(MapControl, AnOwnerDestroysIt) {
  auto* Owner = new TComponent(nullptr);
  // Allocated with new because Owner deletes it.
  auto* Map = new TOrvista(Owner);
  EXPECT_EQ(Owner->ComponentCount(), 1);
  EXPECT_EQ(Owner->Components(0), Map);
  delete Owner; // must not leak or double free (checked under the sanitizer build)
}

TEST(MapControl, PaintsItsNameClippedToItsRectangle) {
  TOrvista Map(nullptr);
  Map.SetName("AVeryLongMapControlName");
  Map.WebFont()->SetName("Verdana");
  Map.WebFont()->SetSize(10);
  // A glyph that is partly inside counts as visible: seven glyphs take 56 px, and the eighth
  // starts there and is cut at 60.
  Map.SetWidth(60);
  Map.IWPaint();
  const TCanvas& Canvas = *Map.Canvas();
  ASSERT_EQ(Canvas.Drawn().size(), 1u);
  const auto& Text = Canvas.Drawn()[0];
  EXPECT_EQ(Text.Text, "AVeryLongMapControlName");
  EXPECT_EQ(Text.FontName, "Verdana");
  EXPECT_EQ(Text.FontSize, 10);
  EXPECT_EQ(Text.X, 0);
  EXPECT_EQ(Text.Y, 0);
  // 10 pt = 13 px; a glyph advances 8 px, so 60 px show the first 8 characters.
  EXPECT_EQ(Text.VisibleText, "AVeryLon");
  Map.SetWidth(1000);
  Map.IWPaint();
  // Painting adds to the list of drawn texts, so the second one is at index 1.
  EXPECT_EQ(Canvas.Drawn()[1].VisibleText, "AVeryLongMapControlName");
}

TEST(MapControl, DegreesToLonLatIsOffered) {
  TOrvista Map(nullptr);
  // Longitude comes first in both the inputs and the results. 51 minutes are 0.85 and 32.54
  // seconds about 0.009039 degrees, which gives 48.859039. The literals are split so that the
  // digits after \xB0 are not read into the escape.
  double Lon = 0, Lat = 0;
  EXPECT_TRUE(Map.DegreesToLonLat("2\xC2\xB0"
                                  "17'39.47\"E",
                                  "48\xC2\xB0"
                                  "51'32.54\"N",
                                  Lon, Lat));
  EXPECT_NEAR(Lat, 48.859039, 1e-6);
}

TEST(MapControl, WritingAnObjectPropertyCopiesIntoTheOwnedObject) {
  TOrvista Map(nullptr), Other(nullptr);
  Other.MapOptions()->SetZoomMap(4);
  Other.ClientEvents()->MapClick()->Add("alert(1);");
  // The pointer is taken before the assignment to show that values are copied into the existing
  // object. If the setter stored the pointer, both controls would share one object, and its
  // Orvista() would name the wrong control.
  TMapOptions* Owned = Map.MapOptions();
  Map.SetMapOptions(Other.MapOptions());
  EXPECT_EQ(Map.MapOptions(), Owned);
  EXPECT_EQ(Map.MapOptions()->ZoomMap(), 4);
  EXPECT_EQ(Map.MapOptions()->Orvista(), &Map);
  Map.SetClientEvents(Other.ClientEvents());
  EXPECT_EQ(Map.ClientEvents()->MapClick()->Strings(0), "alert(1);");
}

TEST(MapControl, DestructionRaisesNoEventsOnTheHalfDestroyedControl) {
  int Errors = 0;
  {
    TOrvista Map(nullptr); // no session on this thread: every command fails
    Map.Markers()->Add();
    Map.Markers()->Add();
    // Assigned after the markers are added, so that a failure while adding is not counted. Errors
    // is declared outside the block because the handler must be able to refer to it until the
    // control is gone.
    Map.OnAsyncOrvistaError = [&Errors](TObject*, TStrings*, TErrorType) { ++Errors; };
  } // the markers' deletions are sent while the control is destroyed
  EXPECT_EQ(Errors, 0);
}
