// Drawing and editing scenarios.
// "drawing": an editable route of three points across the top (Polylines() 0), a plain one
//   below it (1), an editable circle on the left (Polygons() 0) and an editable
//   rectangle at the bottom right (1), the drawing toolbar shown, every event
//   logged. The edit and drawing events log the geometry that the model holds when
//   their handlers run. A map click at pixel 1,1 (the test raises it through the
//   bridge; real clicks, which drawing makes, do nothing more) logs the model's
//   shapes ("Model") and then starts drawing a polygon.
#include <string>

#include "Scenario.h"
#include "orvista/IWOrvistaDrawing.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"

namespace {
using orvista::TMapPolygon;
using orvista::TObject;
using orvista::TOrvista;
using orvista::TPath;
using orvista::TStrings;

std::string PathText(const TPath& Path) {
  std::string Text;
  for (int I = 0; I < Path.Count(); ++I) {
    if (I > 0) Text += ';';
    Text += std::to_string(Path.Point(I).Latitude) + ',' + std::to_string(Path.Point(I).Longitude);
  }
  return Text;
}

std::string ShapeText(const TMapPolygon& Shape) {
  if (Shape.PolygonType() == orvista::ptCircle)
    return "circle " + std::to_string(Shape.Center()->Latitude()) + ',' +
           std::to_string(Shape.Center()->Longitude()) + " r" + std::to_string(Shape.Radius());
  if (Shape.PolygonType() == orvista::ptRectangle)
    return "rectangle " + std::to_string(Shape.Bounds()->SouthWest()->Latitude()) + ',' +
           std::to_string(Shape.Bounds()->SouthWest()->Longitude()) + ',' +
           std::to_string(Shape.Bounds()->NorthEast()->Latitude()) + ',' +
           std::to_string(Shape.Bounds()->NorthEast()->Longitude());
  return "polygon " + PathText(*Shape.Path());
}

void AddEditableShapes(TOrvista& Map) {
  Map.MapOptions()->SetZoomMap(13);
  Map.MapOptions()->SetDefaultLatitude(48.859);
  Map.MapOptions()->SetDefaultLongitude(2.2943);
  // A route of three points across the top.
  TPath Route;
  Route.Add(48.866, 2.262);
  Route.Add(48.868, 2.294);
  Route.Add(48.866, 2.326);
  Map.Polylines()->Add(true, true, false, nullptr, &Route, 0x0000FF, 255, 6, true, 20);
  TPath Plain;
  Plain.Add(48.851, 2.265);
  Plain.Add(48.851, 2.285);
  Map.Polylines()->Add(&Plain);

  TMapPolygon* Circle = Map.Polygons()->Add()->Polygon();
  Circle->SetPolygonType(orvista::ptCircle);
  Circle->SetEditable(true);
  Circle->Center()->SetLatitude(48.857);
  Circle->Center()->SetLongitude(2.275);
  Circle->SetRadius(300);
  TMapPolygon* Box = Map.Polygons()->Add()->Polygon();
  Box->SetPolygonType(orvista::ptRectangle);
  Box->SetEditable(true);
  Box->Bounds()->SouthWest()->SetLatitude(48.848);
  Box->Bounds()->SouthWest()->SetLongitude(2.314);
  Box->Bounds()->NorthEast()->SetLatitude(48.853);
  Box->Bounds()->NorthEast()->SetLongitude(2.322);
}

maphost::TScenarioRegistrar Drawing("drawing", [](maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  AddEditableShapes(*C.Map);
  C.Map->Drawing()->SetToolbar(true);
  const maphost::TScenarioContext* Context = &C;
  C.Map->OnAsyncPolylineEdit = [Context](TObject*, TStrings*, int32_t ItemIndex,
                                         orvista::TPolyline* Polyline) {
    Context->Log("OnAsyncPolylineEdit", {{"ItemIndex", static_cast<int64_t>(ItemIndex)},
                                         {"Path", PathText(*Polyline->Path())}});
  };
  C.Map->OnAsyncPolygonEdit = [Context](TObject*, TStrings*, int32_t ItemIndex,
                                        TMapPolygon* Polygon) {
    Context->Log("OnAsyncPolygonEdit",
                 {{"ItemIndex", static_cast<int64_t>(ItemIndex)}, {"Shape", ShapeText(*Polygon)}});
  };
  C.Map->OnAsyncOverlayComplete = [Context](TObject*, TStrings*, const orvista::TDrawnShape& Shape,
                                            bool&) {
    Context->Log("OnAsyncOverlayComplete",
                 {{"Kind", std::string(orvista::DrawingModeName(Shape.Kind))},
                  {"ItemIndex", static_cast<int64_t>(Shape.ItemIndex)},
                  {"Points", static_cast<int64_t>(Shape.Points.size())}});
  };
  auto Logged = C.Map->OnAsyncMapClick;
  TOrvista* Map = C.Map;
  C.Map->OnAsyncMapClick = [Logged, Map, Context](TObject* Sender, TStrings* Params, double Lat,
                                                  double Lon, int32_t X, int32_t Y,
                                                  orvista::TMouseButton Button) {
    Logged(Sender, Params, Lat, Lon, X, Y, Button);
    if (X != 1 || Y != 1) return;
    std::string Shapes;
    for (int I = 0; I < Map->Polygons()->Count(); ++I) {
      const TMapPolygon* Shape = Map->Polygons()->GetItem(I)->Polygon();
      Shapes += std::to_string(Shape->ItemIndex()) + ' ' + ShapeText(*Shape) + '|';
    }
    Context->Log("Model", {{"Polygons", Shapes}});
    Map->Drawing()->SetMode(orvista::dmPolygon);
  };
});
} // namespace
