// Marker scenarios. The model's markers are created at the first tiles-loaded
// callback; a map click (the test raises it through the bridge) runs the
// scenario's server action.
// "markers": three markers, every event logged; a marker click also logs the title
//   that the server's model holds at the reported index ("ModelMarker").
// "markers-delete": as "markers"; a map click deletes the marker at index 1.
// "markers-bounce": as "markers"; a map click removes every browser marker and then
//   asks the first one to bounce.
// "markers-sync": three markers, only OnMarkerClick (and the download event that
//   loads the model) assigned, so a marker click submits the form.
// "markers-bulk": 10,000 markers, only the download event assigned.
// "markers-bench-1000", "-10000", "-100000": as "markers-bulk" with that many
//   markers, the view centred on the first 10,000 (the browser benchmark).
// "markers-clusters": "markers-bench-10000" with marker clustering on and every
//   event logged.
// "markers-plain-label": as "markers", the first label set from untrusted text with
//   SetPlainText; a map click sets the second one the same way.
#include <string>

#include "Scenario.h"
#include "orvista/IWOrvistaMarkers.h"

namespace {
using orvista::TMarker;
using orvista::TObject;
using orvista::TOrvista;
using orvista::TStrings;

// A title that needs every escape on its way to the browser and back.
constexpr const char* kAwkwardTitle = "A^B \"quoted\" back\\slash\nline two";

void AddParisMarkers(TOrvista& Map) {
  Map.MapOptions()->SetDefaultLatitude(48.8566);
  Map.MapOptions()->SetDefaultLongitude(2.3222);
  Map.MapOptions()->SetZoomMap(13);
  TMarker* Tower = Map.Markers()->Add();
  Tower->SetLatitude(48.85837);
  Tower->SetLongitude(2.294481);
  Tower->SetTitle("Tower");
  Tower->SetZindex(5);
  Tower->MapLabel()->SetText("Eiffel \"T\"");
  TMarker* Louvre = Map.Markers()->Add();
  Louvre->SetLatitude(48.8606);
  Louvre->SetLongitude(2.3376);
  Louvre->SetTitle("Louvre");
  TMarker* Cathedral = Map.Markers()->Add();
  Cathedral->SetLatitude(48.853);
  Cathedral->SetLongitude(2.3499);
  Cathedral->SetTitle(kAwkwardTitle);
  Cathedral->SetZindex(7);
}

void LogModelOnMarkerClick(maphost::TScenarioContext& C) {
  auto Logged = C.Map->OnAsyncMarkerClick;
  const maphost::TScenarioContext* Context = &C;
  TOrvista* Map = C.Map;
  C.Map->OnAsyncMarkerClick =
      [Logged, Context, Map](TObject* Sender, TStrings* Params, const std::string& Title,
                             int32_t Id, double Lat, double Lon, orvista::TMouseButton Button) {
        Logged(Sender, Params, Title, Id, Lat, Lon, Button);
        std::string ModelTitle =
            Id >= 0 && Id < Map->Markers()->Count() ? Map->Markers()->GetItem(Id)->Title() : "";
        Context->Log("ModelMarker", {{"IdMarker", static_cast<int64_t>(Id)},
                                     {"Title", ModelTitle},
                                     {"Count", static_cast<int64_t>(Map->Markers()->Count())}});
      };
}

void SetUpLogged(maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  AddParisMarkers(*C.Map);
  LogModelOnMarkerClick(C);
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

maphost::TScenarioRegistrar Markers("markers", SetUpLogged);

maphost::TScenarioRegistrar MarkersDelete("markers-delete", [](maphost::TScenarioContext& C) {
  SetUpLogged(C);
  OnMapClick(C, [](TOrvista& Map) { Map.Markers()->Delete(1); });
});

maphost::TScenarioRegistrar MarkersBounce("markers-bounce", [](maphost::TScenarioContext& C) {
  SetUpLogged(C);
  OnMapClick(C, [](TOrvista& Map) {
    Map.DeleteAllMapMarker();
    Map.StartMarkerBounceAnimation(0);
  });
});

// Text that would run script if it were taken as markup.
constexpr const char* kScriptText =
    "<img src=x onerror=\"window.labelScriptRan=true\"> & <b>bold</b>";

maphost::TScenarioRegistrar
    MarkersPlainLabel("markers-plain-label", [](maphost::TScenarioContext& C) {
      SetUpLogged(C);
      C.Map->Markers()->GetItem(0)->MapLabel()->SetPlainText(kScriptText);
      OnMapClick(C, [](TOrvista& Map) {
        Map.Markers()->GetItem(1)->MapLabel()->SetPlainText(kScriptText);
      });
    });

maphost::TScenarioRegistrar MarkersSync("markers-sync", [](maphost::TScenarioContext& C) {
  AddParisMarkers(*C.Map);
  const maphost::TScenarioContext* Context = &C;
  C.Map->OnAsyncDownloadFinish = [Context](TObject*, TStrings*) {
    Context->Log("OnAsyncDownloadFinish");
  };
  C.Map->OnMarkerClick = [Context](TObject*, const std::string& Title, int32_t Id, double Lat,
                                   double Lon, orvista::TMouseButton Button) {
    Context->Log("OnMarkerClick", {{"MarkerTitle", Title},
                                   {"IdMarker", static_cast<int64_t>(Id)},
                                   {"Latitude", Lat},
                                   {"Longitude", Lon},
                                   {"Button", static_cast<int64_t>(Button)}});
  };
});

// Count markers on a grid of 100 columns, every tenth one with a label.
void AddMarkerGrid(maphost::TScenarioContext& C, int Count) {
  C.Map->MapOptions()->SetZoomMap(12);
  for (int I = 0; I < Count; ++I) {
    TMarker* Marker = C.Map->Markers()->Add();
    Marker->SetLatitude(48.80 + (I / 100) * 0.001);
    Marker->SetLongitude(2.24 + (I % 100) * 0.0015);
    Marker->SetTitle("Stop " + std::to_string(I));
    if (I % 10 == 0) Marker->MapLabel()->SetText("Hub " + std::to_string(I));
  }
  const maphost::TScenarioContext* Context = &C;
  C.Map->OnAsyncDownloadFinish = [Context](TObject*, TStrings*) {
    Context->Log("OnAsyncDownloadFinish");
  };
}

maphost::TScenarioRegistrar MarkersBulk("markers-bulk", [](maphost::TScenarioContext& C) {
  AddMarkerGrid(C, 10000);
});

template <int Count> void AddCenteredMarkerGrid(maphost::TScenarioContext& C) {
  AddMarkerGrid(C, Count);
  C.Map->MapOptions()->SetDefaultLatitude(48.85);
  C.Map->MapOptions()->SetDefaultLongitude(2.31425);
}
maphost::TScenarioRegistrar MarkersBench1k("markers-bench-1000", AddCenteredMarkerGrid<1000>);
maphost::TScenarioRegistrar MarkersBench10k("markers-bench-10000", AddCenteredMarkerGrid<10000>);
maphost::TScenarioRegistrar MarkersBench100k("markers-bench-100000", AddCenteredMarkerGrid<100000>);

maphost::TScenarioRegistrar MarkersClusters("markers-clusters", [](maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  AddCenteredMarkerGrid<10000>(C);
  C.Map->SetMarkerClustering(true);
});
} // namespace
