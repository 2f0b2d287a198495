// Several maps on one page.
// "several-maps": MAP1 (Paris, a point layer, two markers) at the top left, MAP2
//   (Lyon, a point layer and clustered markers) beside it, MAP3 (Marseille,
//   clustered markers and two lone ones) below MAP1, each 400 x 300 at zoom 10.
//   Every event of each map is logged, MAP1's by its bare name, the others' as
//   "MAP2:OnAsyncMapClick". A click on MAP1 pans MAP3 to the click's position and
//   adds a marker "From MAP1" there; a click on MAP2 adds a marker "Added" to MAP2.
#include <string>

#include "EventTap.h"
#include "Scenario.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPointLayers.h"

namespace {
using orvista::TMapPointSet;
using orvista::TObject;
using orvista::TOrvista;
using orvista::TStrings;

TOrvista* PlaceMap(TOrvista* Map, int Left, int Top, double Latitude, double Longitude) {
  Map->SetLeft(Left);
  Map->SetTop(Top);
  Map->SetWidth(400);
  Map->SetHeight(300);
  Map->MapOptions()->SetDefaultLatitude(Latitude);
  Map->MapOptions()->SetDefaultLongitude(Longitude);
  Map->MapOptions()->SetZoomMap(10);
  return Map;
}

// Three tight groups of 30 points west, at and east of a centre, 0.1 degrees apart.
std::shared_ptr<const TMapPointSet> Groups(double Latitude, double Longitude, uint32_t FirstId) {
  TMapPointSet Set;
  for (int Group = -1; Group <= 1; ++Group)
    for (int I = 0; I < 30; ++I)
      Set.Add(Latitude + (I % 6) * 0.0008, Longitude + Group * 0.1 + (I / 6) * 0.0008, FirstId++);
  Set.Build();
  return std::make_shared<const TMapPointSet>(std::move(Set));
}

// Twenty markers close together south-west of the centre, which cluster at zoom 10.
void AddMarkerHeap(TOrvista& Map, double Latitude, double Longitude) {
  for (int I = 0; I < 20; ++I)
    Map.Markers()->Add(Latitude - 0.1 + (I % 5) * 0.001, Longitude - 0.15 + (I / 5) * 0.001,
                       "Heap " + std::to_string(I));
}

// The logged map click, then Action.
template <typename TAction> void AfterMapClick(TOrvista& Map, TAction Action) {
  auto Logged = Map.OnAsyncMapClick;
  Map.OnAsyncMapClick = [Logged, Action](TObject* Sender, TStrings* Params, double Lat, double Lon,
                                         int32_t X, int32_t Y, orvista::TMouseButton Button) {
    Logged(Sender, Params, Lat, Lon, X, Y, Button);
    Action(Lat, Lon);
  };
}

maphost::TScenarioRegistrar Several("several-maps", [](maphost::TScenarioContext& C) {
  TOrvista* Map1 = PlaceMap(C.Map, 0, 0, 48.85904, 2.294297);
  TOrvista* Map2 = PlaceMap(new TOrvista(C.Form), 420, 0, 45.764, 4.8357);
  Map2->SetName("MAP2");
  TOrvista* Map3 = PlaceMap(new TOrvista(C.Form), 0, 320, 43.2965, 5.3698);
  Map3->SetName("MAP3");

  Map1->PointLayers()->Add(Groups(48.85904, 2.294297, 1));
  Map1->Markers()->Add(48.87, 2.25, "Paris west");
  Map1->Markers()->Add(48.84, 2.34, "Paris east");
  Map2->PointLayers()->Add(Groups(45.764, 4.8357, 1001));
  Map2->SetMarkerClustering(true);
  AddMarkerHeap(*Map2, 45.764, 4.8357);
  Map3->SetMarkerClustering(true);
  AddMarkerHeap(*Map3, 43.2965, 5.3698);
  Map3->Markers()->Add(43.33, 5.45, "Marseille north");
  Map3->Markers()->Add(43.27, 5.40, "Marseille south");

  C.LogEveryEvent();
  const maphost::TScenarioContext* Context = &C;
  for (TOrvista* Map : {Map2, Map3}) {
    std::string Prefix = Map->HTMLName() + ":";
    apps::TapEveryEvent(*Map, [Context, Prefix](std::string_view Event,
                                                std::initializer_list<apps::TEventField> Fields) {
      Context->Log(Prefix + std::string(Event), Fields);
    });
    Map->OnAsyncPointClick = [Context, Prefix](TObject*, TStrings*, int32_t LayerIndex,
                                               uint32_t UserId, double, double) {
      Context->Log(Prefix + "OnAsyncPointClick",
                   {{"LayerIndex", int64_t(LayerIndex)}, {"UserId", int64_t(UserId)}});
    };
  }
  Map1->OnAsyncPointClick = [Context](TObject*, TStrings*, int32_t LayerIndex, uint32_t UserId,
                                      double, double) {
    Context->Log("OnAsyncPointClick",
                 {{"LayerIndex", int64_t(LayerIndex)}, {"UserId", int64_t(UserId)}});
  };

  AfterMapClick(*Map1, [Map3](double Lat, double Lon) {
    Map3->MapPanTo(Lat, Lon);
    Map3->Markers()->Add(Lat, Lon, "From MAP1");
  });
  AfterMapClick(*Map2, [Map2](double Lat, double Lon) { Map2->Markers()->Add(Lat, Lon, "Added"); });
});

} // namespace
