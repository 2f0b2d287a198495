// "events": every event is logged; the model's overlays load at page load.
// "sync-click": only the synchronous map click is assigned, so a click submits.
// "client-script": the map click runs a user script in the browser first.
#include "Scenario.h"

namespace {
maphost::TScenarioRegistrar Events("events",
                                   [](maphost::TScenarioContext& C) { C.LogEveryEvent(); });

maphost::TScenarioRegistrar SyncClick("sync-click", [](maphost::TScenarioContext& C) {
  const maphost::TScenarioContext* Context = &C;
  C.Map->OnMapClick = [Context](orvista::TObject*, double Lat, double Lon, int32_t X, int32_t Y) {
    Context->Log("OnMapClick", {{"Latitude", Lat},
                                {"Longitude", Lon},
                                {"X", static_cast<int64_t>(X)},
                                {"Y", static_cast<int64_t>(Y)}});
  };
});

maphost::TScenarioRegistrar ClientScript("client-script", [](maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  C.Map->ClientEvents()->MapClick()->Add("window.orvistaClicks = (window.orvistaClicks || 0) + 1;");
  C.Map->ClientEvents()->MapClick()->Add("document.title = 'clicked ' + lat.toFixed(3);");
});

// "zoom-buttons": each map click zooms in by one through the zoom option, so the
// server's command meets the browser's own zoom report.
maphost::TScenarioRegistrar ZoomByServer("zoom-by-server", [](maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  auto Logged = C.Map->OnAsyncMapClick;
  orvista::TOrvista* Map = C.Map;
  C.Map->OnAsyncMapClick = [Logged, Map](orvista::TObject* Sender, orvista::TStrings* Params,
                                         double Lat, double Lon, int32_t X, int32_t Y,
                                         orvista::TMouseButton B) {
    Logged(Sender, Params, Lat, Lon, X, Y, B);
    Map->MapOptions()->SetZoomMap(static_cast<orvista::TZoomMap>(Map->MapOptions()->ZoomMap() + 1));
  };
});
} // namespace

namespace {
// "options-echo": every event is logged, and after the callbacks that keep the
// options in step with the browser the options' values are logged as well.
maphost::TScenarioRegistrar OptionsEcho("options-echo", [](maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  const maphost::TScenarioContext* Context = &C;
  orvista::TOrvista* Map = C.Map;
  auto Echo = [Context, Map] {
    const orvista::TMapOptions* O = Map->MapOptions();
    Context->Log("MapOptions", {{"DefaultLatitude", O->DefaultLatitude()},
                                {"DefaultLongitude", O->DefaultLongitude()},
                                {"ZoomMap", static_cast<int64_t>(O->ZoomMap())},
                                {"MapType", static_cast<int64_t>(O->MapType())}});
  };
  auto MoveEnd = C.Map->OnAsyncMapMoveEnd;
  C.Map->OnAsyncMapMoveEnd = [MoveEnd, Echo](orvista::TObject* S, orvista::TStrings* P, double A,
                                             double B, int32_t X, int32_t Y) {
    MoveEnd(S, P, A, B, X, Y);
    Echo();
  };
  auto Zoom = C.Map->OnAsyncMapZoomChange;
  C.Map->OnAsyncMapZoomChange = [Zoom, Echo](orvista::TObject* S, orvista::TStrings* P, int32_t L) {
    Zoom(S, P, L);
    Echo();
  };
  auto Type = C.Map->OnAsyncMapTypeChange;
  C.Map->OnAsyncMapTypeChange = [Type, Echo](orvista::TObject* S, orvista::TStrings* P, int32_t T) {
    Type(S, P, T);
    Echo();
  };
});

// "streetview": the page opens in street view, which the offline engine cannot
// serve, so the lookup reports its failure.
maphost::TScenarioRegistrar StreetView("streetview", [](maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  C.Map->StreetViewOptions()->SetVisible(true);
});
} // namespace
