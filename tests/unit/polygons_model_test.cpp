// The polygon model: construction values, the process-wide numbering, the Add
// overloads of the collection, copying, and what reaches the browser when.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaPolygons.h"
#include "support/MapSession.h"

using namespace orvista;
using orvista::test::TMapSession;
using orvista::test::Wrapped;

namespace {
// Builds polygons through a map session and compares the stored values, and the scripts that a
// callback returns, with fixed expectations. Session.Callback runs a lambda and hands back what
// was sent during it, which separates changes to the model from traffic to the browser. The
// numbering rests on TPolygonCount, shared by the whole process and back at 0 with a new session,
// so the expected ItemIndex values need a session to be made first. The copying tests then change
// or clear the source afterwards to prove that nothing is shared.
void AddTwoPoints(TPath& Path) {
  Path.Add(1.5, 2.5);
  Path.Add(-3, 4);
}
} // namespace

TEST(PolygonModel, ConstructionValuesAndNumberingAfterANewControl) {
  TMapSession Session;
  TPolygons* Polygons = Session.Map().Polygons();
  EXPECT_EQ(Polygons->GetOwner(), &Session.Map());
  std::vector<std::string> Sent = Session.Callback([&] {
    Polygons->Add();
    Polygons->Add();
  });
  EXPECT_TRUE(Sent.empty()); // Add without arguments sends nothing

  const TMapPolygon& First = *Polygons->GetItem(0)->Polygon();
  // Two constructions take the counter from 0 to 2. Each polygon keeps the value reached at its
  // turn as ItemIndex and as its default Zindex, so numbering begins at 1, not 0.
  EXPECT_EQ(First.ItemIndex(), 1);
  EXPECT_EQ(First.Zindex(), 1);
  EXPECT_EQ(Polygons->GetItem(1)->Polygon()->ItemIndex(), 2);
  EXPECT_EQ(Polygons->GetItem(1)->Polygon()->Zindex(), 2);
  EXPECT_EQ(TPolygonCount.load(), 2);

  EXPECT_TRUE(First.Clickable());
  EXPECT_FALSE(First.Editable());
  EXPECT_FALSE(First.Geodesic());
  EXPECT_EQ(First.Path()->Count(), 0);
  // 16711680 is 0xFF0000 with blue in the high byte, so the script shows this colour as "#0000FF".
  EXPECT_EQ(First.BackgroundColor(), 16711680);
  EXPECT_EQ(First.BackgroundOpacity(), 100);
  EXPECT_EQ(First.BorderColor(), 16711680);
  EXPECT_EQ(First.BorderOpacity(), 255);
  EXPECT_EQ(First.BorderWidth(), 4);
  EXPECT_TRUE(First.Visible());
  EXPECT_EQ(First.Tag(), 0);
  EXPECT_EQ(First.PolygonType(), ptPath);
  // The radius, centre and bounds have values even on a ptPath polygon, because the creation call
  // passes the radius and further coordinates for a path as well.
  EXPECT_EQ(First.Radius(), 10000);
  EXPECT_EQ(First.Center()->Latitude(), 0);
  EXPECT_EQ(First.Center()->Longitude(), 0);
  EXPECT_EQ(First.Bounds()->NorthEast()->Latitude(), 0);
  EXPECT_EQ(First.Bounds()->SouthWest()->Longitude(), 0);
  // Ownership chain: collection → polygon → path.
  EXPECT_EQ(First.GetOwner(), Polygons);
  EXPECT_EQ(First.Path()->GetOwner(), &First);

  // A new control restarts the numbering of the process.
  TMapSession Other;
  // The reset comes with the control itself, before any polygon is added to it. Polygons of the
  // first session keep their numbers, so an ItemIndex is not unique across sessions.
  EXPECT_EQ(TPolygonCount.load(), 0);
  EXPECT_EQ(Other.Map().Polygons()->Add()->Polygon()->ItemIndex(), 1);
}

TEST(PolygonModel, OnePathAddUsesItsOwnDefaultsAndCreatesTheShape) {
  TMapSession Session;
  TPath Path;
  AddTwoPoints(Path);
  TPolygonItem* Item = nullptr;
  std::vector<std::string> Sent =
      Session.Callback([&] { Item = Session.Map().Polygons()->Add(&Path); });
  const TMapPolygon& Polygon = *Item->Polygon();
  // This overload differs from Add without arguments in two values: the width is 1 instead of 4,
  // and the z-index is 0 instead of the running number.
  EXPECT_EQ(Polygon.BorderWidth(), 1);
  EXPECT_EQ(Polygon.BackgroundOpacity(), 100);
  EXPECT_EQ(Polygon.BorderOpacity(), 255);
  EXPECT_EQ(Polygon.Zindex(), 0);
  EXPECT_EQ(Polygon.ItemIndex(), 1);
  // The comparison is exact, including the spaces around the opacities. Opacity is scaled from
  // 255: 100 / 255 = 0.392 is written as 0.39, and 255 as 1.
  EXPECT_EQ(Sent, std::vector<std::string>{Wrapped(
                      "createMapPolygon(true, false, [new google.maps.LatLng(1.5, 2.5),new "
                      "google.maps.LatLng(-3, 4)], \"#0000FF\", \"#0000FF\", 1, 0.39 , 1 , true, "
                      "false, 0, \"path\", 0, 0, 10000, 0, 0, 0, 0);")});

  // The points were copied: the caller's path stays its own.
  Path.GetItem(0)->SetLatitude(9);
  Path.Add(7, 7);
  // A shared list would show three points here and a shared point a latitude of 9, so the two
  // changes above cover both kinds of sharing.
  EXPECT_EQ(Polygon.Path()->Count(), 2);
  EXPECT_EQ(Polygon.Path()->GetItem(0)->Latitude(), 1.5);
}

TEST(PolygonModel, FullAddStoresEveryArgumentAndKeepsTheRest) {
  TMapSession Session;
  TPath Path;
  AddTwoPoints(Path);
  TPolygonItem* Item = nullptr;
  std::vector<std::string> Sent = Session.Callback([&] {
    // The two opacities are opposite extremes and the two colours differ, so swapped arguments
    // would show up in the stored values and in the script.
    Item = Session.Map().Polygons()->Add(false, true, true, &Path, 0x00FF00, 0x0000FF, 255, 0, 7,
                                         false, 42);
  });
  const TMapPolygon& Polygon = *Item->Polygon();
  EXPECT_FALSE(Polygon.Clickable());
  EXPECT_TRUE(Polygon.Editable());
  EXPECT_TRUE(Polygon.Geodesic());
  EXPECT_EQ(Polygon.BackgroundColor(), 0x00FF00);
  EXPECT_EQ(Polygon.BorderColor(), 0x0000FF);
  EXPECT_EQ(Polygon.BackgroundOpacity(), 255);
  EXPECT_EQ(Polygon.BorderOpacity(), 0);
  EXPECT_EQ(Polygon.BorderWidth(), 7);
  EXPECT_FALSE(Polygon.Visible());
  // An explicit z-index does not touch the numbering: ItemIndex still comes from the counter and
  // is 1 below.
  EXPECT_EQ(Polygon.Zindex(), 42);
  // The polygon type, radius and tag have no parameter in this overload, so they keep their
  // construction values.
  EXPECT_EQ(Polygon.PolygonType(), ptPath);
  EXPECT_EQ(Polygon.Radius(), 10000);
  EXPECT_EQ(Polygon.ItemIndex(), 1);
  EXPECT_EQ(Polygon.Tag(), 0);
  // 0x0000FF has its only set byte in the red position and becomes "#FF0000", while 0x00FF00 reads
  // the same in both byte orders.
  EXPECT_EQ(Sent, std::vector<std::string>{Wrapped(
                      "createMapPolygon(false, true, [new google.maps.LatLng(1.5, 2.5),new "
                      "google.maps.LatLng(-3, 4)], \"#00FF00\", \"#FF0000\", 7, 1 , 0 , false, "
                      "true, 42, \"path\", 0, 0, 10000, 0, 0, 0, 0);")});

  // Without a path the shape simply has no points.
  Sent = Session.Callback(
      [&] { Session.Map().Polygons()->Add(true, false, false, nullptr, 0, 0, 0, 0, 1, true, 0); });
  // Stops the test here if nothing was sent, since the next line reads Sent[0].
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_NE(Sent[0].find("createMapPolygon(true, false, [], "), std::string::npos) << Sent[0];
}

TEST(PolygonModel, CollectionChangesOutsideFullAddSendNothing) {
  TMapSession Session;
  TPolygons* Polygons = Session.Map().Polygons();
  std::vector<std::string> Sent = Session.Callback([&] {
    Polygons->Add();
    Polygons->Add();
    // One of the two items is left after this, so Clear still has something to remove.
    Polygons->Delete(0);
    Polygons->BeginUpdate();
    Polygons->EndUpdate();
    Polygons->Clear();
  });
  EXPECT_TRUE(Sent.empty());
  EXPECT_EQ(TPolygonCount.load(), 2); // removing items does not renumber
}

TEST(PolygonModel, AssignCopiesEverythingIntoTheOwnObjects) {
  TMapSession Session;
  TPolygons* Polygons = Session.Map().Polygons();
  TMapPolygon* Source = Polygons->Add()->Polygon();
  // The values set from here on differ from the construction values, and the colours and opacities
  // differ from each other, so a forgotten or swapped field would fail below.
  Source->SetClickable(false);
  Source->SetEditable(true);
  Source->SetGeodesic(true);
  Source->SetBackgroundColor(1);
  Source->SetBackgroundOpacity(2);
  Source->SetBorderColor(3);
  Source->SetBorderOpacity(4);
  Source->SetBorderWidth(9);
  Source->SetVisible(false);
  Source->SetZindex(-5);
  Source->SetTag(77);
  Source->SetPolygonType(ptCircle);
  Source->SetRadius(500);
  Source->Path()->Add(1, 2);
  Source->Center()->SetLatitude(10);
  Source->Center()->SetLongitude(20);
  Source->Bounds()->NorthEast()->SetLatitude(30);
  Source->Bounds()->SouthWest()->SetLongitude(-40);

  // This polygon gets number 2 when it is built. The 1 expected after Assign can therefore only
  // come from the source.
  TMapPolygon* Copy = Polygons->Add()->Polygon();
  Copy->Assign(Source);
  EXPECT_FALSE(Copy->Clickable());
  EXPECT_TRUE(Copy->Editable());
  EXPECT_TRUE(Copy->Geodesic());
  EXPECT_EQ(Copy->BackgroundColor(), 1);
  EXPECT_EQ(Copy->BackgroundOpacity(), 2);
  EXPECT_EQ(Copy->BorderColor(), 3);
  EXPECT_EQ(Copy->BorderOpacity(), 4);
  EXPECT_EQ(Copy->BorderWidth(), 9);
  EXPECT_FALSE(Copy->Visible());
  EXPECT_EQ(Copy->Zindex(), -5);
  EXPECT_EQ(Copy->Tag(), 77);
  EXPECT_EQ(Copy->ItemIndex(), 1); // both now address the same browser position
  EXPECT_EQ(Copy->PolygonType(), ptCircle);
  EXPECT_EQ(Copy->Radius(), 500);
  ASSERT_EQ(Copy->Path()->Count(), 1);
  EXPECT_EQ(Copy->Path()->GetItem(0)->Longitude(), 2);
  EXPECT_EQ(Copy->Center()->Latitude(), 10);
  EXPECT_EQ(Copy->Center()->Longitude(), 20);
  EXPECT_EQ(Copy->Bounds()->NorthEast()->Latitude(), 30);
  EXPECT_EQ(Copy->Bounds()->SouthWest()->Longitude(), -40);

  // Later changes of the source do not reach the copy.
  Source->Path()->GetItem(0)->SetLongitude(99);
  Source->Path()->Add(5, 5);
  Source->Center()->SetLatitude(-1);
  Source->Bounds()->NorthEast()->SetLatitude(-1);
  // A shared path would now hold two points, with 99 as the first longitude.
  EXPECT_EQ(Copy->Path()->Count(), 1);
  EXPECT_EQ(Copy->Path()->GetItem(0)->Longitude(), 2);
  EXPECT_EQ(Copy->Center()->Latitude(), 10);
  EXPECT_EQ(Copy->Bounds()->NorthEast()->Latitude(), 30);

  // Writing the object properties copies too.
  TMapPolygon* Written = Polygons->Add()->Polygon();
  // By now the source holds two points and a centre latitude of -1, so these are the values
  // expected in the written polygon, not those set at the start.
  Written->SetPath(Source->Path());
  Written->SetCenter(Source->Center());
  Written->SetBounds(Source->Bounds());
  Source->Path()->Clear();
  EXPECT_EQ(Written->Path()->Count(), 2);
  EXPECT_EQ(Written->Center()->Latitude(), -1);
  EXPECT_EQ(Written->Bounds()->SouthWest()->Longitude(), -40);
}

TEST(PolygonModel, CopyingItemsOrCollectionsFailsWithoutLosingShapes) {
  TMapSession Session;
  TPolygons* Polygons = Session.Map().Polygons();
  Polygons->Add();
  Polygons->Add();
  TPath NotAPolygon;
  EXPECT_THROW(Polygons->GetItem(0)->Polygon()->Assign(&NotAPolygon), EAssignError);
  // Assign works between polygons but not between the items that hold them, so replacing an item
  // by another one throws.
  EXPECT_THROW(Polygons->SetItem(0, Polygons->GetItem(1)), EAssignError);

  TPolygons Other(&Session.Map());
  Other.Add();
  // One item in the source is enough to make the copy fail. The counts differ, 1 here against 2 in
  // the map, so the check below also shows that nothing was replaced.
  EXPECT_THROW(Session.Map().SetPolygons(&Other), EAssignError);
  EXPECT_EQ(Polygons->Count(), 2); // the failing copy left the map's shapes in place

  TPolygons Empty(&Session.Map());
  // An empty source has no item whose copy could fail, so this assignment succeeds and empties the
  // map's collection.
  Session.Map().SetPolygons(&Empty);
  EXPECT_EQ(Polygons->Count(), 0);
}
