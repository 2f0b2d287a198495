// "events": every event is logged; the model's overlays load at page load.
// "sync-click": only the synchronous map click is assigned, so a click submits.
// "client-script": the map click runs a user script in the browser first.
#include "Scenario.h"

namespace {
maphost::TScenarioRegistrar Events("events", [](maphost::TScenarioContext& C) {
  C.LogEveryEvent();
});

maphost::TScenarioRegistrar SyncClick("sync-click", [](maphost::TScenarioContext& C) {
  const maphost::TScenarioContext* Context = &C;
  C.Map->OnMapClick = [Context](orvista::TObject*, double Lat, double Lon, int32_t X, int32_t Y) {
    Context->Log("OnMapClick", {{"Latitude", Lat}, {"Longitude", Lon},
                                {"X", static_cast<int64_t>(X)}, {"Y", static_cast<int64_t>(Y)}});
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
