// Polyline and polygon scenarios. The model's shapes are created at the first
// tiles-loaded callback; a map click (the test raises it through the bridge) runs
// the scenario's server action.
// "polygons": two polylines (one with symbols) and three shapes (a path polygon, a
//   circle, a rectangle) around the map's centre, every event logged.
// "polygons-delete": as "polygons"; a map click deletes the first polyline and the
//   circle, then adds a new path polygon through the full Add and recolours it
//   with an update.
// "polygons-delete-all": as "polygons"; a map click deletes every polyline and
//   shape, asks for updates of the first ones (which the browser no longer has),
//   then adds one new polygon and one new polyline.
#include "Scenario.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"

namespace {
using orvista::TMapPolygon;
using orvista::TObject;
using orvista::TOrvista;
using orvista::TPath;
using orvista::TPolyline;
using orvista::TStrings;

void AddShapes(TOrvista& Map) {
  Map.MapOptions()->SetDefaultLatitude(48.85904);
  Map.MapOptions()->SetDefaultLongitude(2.294297);
  Map.MapOptions()->SetZoomMap(13);

  // A wide red line across the top, plain, easy to hit.
  TPath North;
  North.Add(48.866, 2.265);
  North.Add(48.866, 2.325);
  Map.Polylines()->Add(true, false, false, nullptr, &North, 0x0000FF, 255, 8, true, 20);

  // A thin green geodesic line across the bottom left with two symbol sequences.
  TPolyline* South = Map.Polylines()->Add()->Polyline();
  South->Path()->Add(48.851, 2.265);
  South->Path()->Add(48.851, 2.285);
  South->SetGeodesic(true);
  South->SetColor(0x00FF00);
  South->SetOpacity(128);
  South->SetWidth(3);
  orvista::TSymbol* Arrow = South->Icons()->Add();
  Arrow->SetSymbolType(orvista::stForwardClosedArrow);
  Arrow->SetRepeatType(orvista::dtPixels);
  Arrow->SetRepeatValue(40);
  South->Icons()->Add(); // a single circle at the start

  // A triangle in the middle, right of the centre.
  TPath Triangle;
  Triangle.Add(48.855, 2.298);
  Triangle.Add(48.855, 2.310);
  Triangle.Add(48.861, 2.304);
  Map.Polygons()->Add(true, false, false, &Triangle, 0x00FFFF, 0x000080, 100, 255, 2, true, 5);

  // A circle on the left.
  TMapPolygon* Circle = Map.Polygons()->Add()->Polygon();
  Circle->SetPolygonType(orvista::ptCircle);
  Circle->Center()->SetLatitude(48.857);
  Circle->Center()->SetLongitude(2.275);
  Circle->SetRadius(300);
  Circle->SetBackgroundColor(0xFF0000);
  Circle->SetBackgroundOpacity(51);

  // A rectangle at the bottom right.
  TMapPolygon* Box = Map.Polygons()->Add()->Polygon();
  Box->SetPolygonType(orvista::ptRectangle);
  Box->Bounds()->SouthWest()->SetLatitude(48.848);
  Box->Bounds()->SouthWest()->SetLongitude(2.314);
  Box->Bounds()->NorthEast()->SetLatitude(48.853);
  Box->Bounds()->NorthEast()->SetLongitude(2.322);
  Box->SetBorderWidth(1);
  Box->SetBorderOpacity(204);
}

// Runs Action after the logged map click.
template <typename TAction> void OnMapClick(maphost::TScenarioContext& C, TAction Action) {
  auto Logged = C.Map->OnAsyncMapClick;
  TOrvista* Map = C.Map;
  C.Map->OnAsyncMapClick = [Logged, Map, Action](TObject* Sender, TStrings* Params, double Lat,
                                                 double Lon, int32_t X, int32_t Y,
                                                 orvista::TMouseButton Button) {
    Logged(Sender, Params, Lat, Lon, X, Y, Button);
    Action(*Map);
  };
}

void SetUpLogged(maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  AddShapes(*C.Map);
}

maphost::TScenarioRegistrar Polygons("polygons", SetUpLogged);

maphost::TScenarioRegistrar PolygonsDelete("polygons-delete", [](maphost::TScenarioContext& C) {
  SetUpLogged(C);
  const maphost::TScenarioContext* Context = &C;
  OnMapClick(C, [Context](TOrvista& Map) {
    Map.DeleteMapPolyline(0);
    Map.DeleteMapPolygon(1);
    // The browser has two shapes left, so the new one lands at position 2.
    TPath Square;
    Square.Add(48.862, 2.280);
    Square.Add(48.862, 2.290);
    Square.Add(48.858, 2.290);
    Square.Add(48.858, 2.280);
    TMapPolygon* Added = Map.Polygons()->Add(&Square)->Polygon();
    Added->SetBackgroundColor(0x800080);
    Map.UpdateMapPolygon(Added);
    Context->Log("Added", {{"ItemIndex", static_cast<int64_t>(Added->ItemIndex())}});
  });
});

// Deletes everything in the browser, then addresses the first model shapes, which
// the browser no longer has, and adds a new polygon and a new polyline.
void DeleteAllThenAdd(TOrvista& Map) {
  Map.DeleteAllMapPolyline();
  Map.DeleteAllMapPolygon();
  Map.UpdateMapPolygon(Map.Polygons()->GetItem(0)->Polygon());
  Map.UpdateMapPolyline(Map.Polylines()->GetItem(0)->Polyline());
  TPath Line;
  Line.Add(48.86, 2.28);
  Line.Add(48.86, 2.30);
  Map.Polygons()->Add(&Line);
  Map.Polylines()->Add(&Line);
}

maphost::TScenarioRegistrar PolygonsDeleteAll("polygons-delete-all",
                                              [](maphost::TScenarioContext& C) {
                                                SetUpLogged(C);
                                                OnMapClick(C, DeleteAllThenAdd);
                                              });
} // namespace
