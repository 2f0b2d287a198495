// Point layer scenarios.
// "points": one layer of a point set around the map's centre (Paris, zoom 10): nine
//   dense groups of 40 points on a 3 x 3 grid 0.15 degrees apart (one cluster each
//   at zoom 10, splitting further in), five lone points with user ids 9001..9005, and
//   a scatter of 3000 points over France away from Paris; every event is logged.
// "points-dense": one layer of 200,000 points over a city and its country, clustered
//   with a 10-pixel radius so that the first answer at zoom 12 holds the layer's
//   1,500 elements: the answer-to-frame and panning figures of the browser benchmark.
#include <cmath>

#include "Scenario.h"
#include "orvista/IWOrvistaPointLayers.h"

namespace {
using orvista::TMapPointSet;

std::shared_ptr<const TMapPointSet> GroupsAndScatter() {
  static const std::shared_ptr<const TMapPointSet> Shared = [] {
    TMapPointSet Set;
    uint64_t Seed = 12345;
    auto Random = [&Seed] { // a fixed generator: the same points on every machine
      Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<double>(Seed >> 11) * 0x1.0p-53;
    };
    uint32_t Id = 1;
    for (int Row = -1; Row <= 1; ++Row)
      for (int Column = -1; Column <= 1; ++Column)
        for (int I = 0; I < 40; ++I)
          Set.Add(48.85904 + Row * 0.15 + (Random() - 0.5) * 0.006,
                  2.294297 + Column * 0.15 + (Random() - 0.5) * 0.006, Id++);
    const double Lone[][2] = {
        {48.93, 2.05}, {48.75, 2.55}, {48.93, 2.56}, {48.78, 2.02}, {48.86, 2.62}};
    for (uint32_t I = 0; I < 5; ++I)
      Set.Add(Lone[I][0], Lone[I][1], 9001 + I);
    // The scatter keeps clear of the groups' surroundings.
    for (uint32_t I = 0; I < 3000;) {
      double Latitude = 43 + Random() * 7.5, Longitude = -1.5 + Random() * 9;
      if (Latitude > 48.5 && Latitude < 49.2 && Longitude > 1.7 && Longitude < 2.9) continue;
      Set.Add(Latitude, Longitude, 100000 + I++);
    }
    Set.Build();
    return std::make_shared<const TMapPointSet>(std::move(Set));
  }();
  return Shared;
}

std::shared_ptr<const TMapPointSet> Dense() {
  static const std::shared_ptr<const TMapPointSet> Shared = [] {
    TMapPointSet Set;
    uint64_t Seed = 99;
    auto Random = [&Seed] {
      Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
      return static_cast<double>(Seed >> 11) * 0x1.0p-53;
    };
    for (uint32_t I = 0; I < 200000; ++I) {
      double Spread = I % 2 ? 0.15 : 4.0; // half in and around the city, half over the country
      double R = Spread * std::sqrt(Random()), A = Random() * 6.283185307179586;
      Set.Add(48.85904 + R * std::sin(A) * 0.7, 2.294297 + R * std::cos(A), I);
    }
    Set.Build({10, 16, 256});
    return std::make_shared<const TMapPointSet>(std::move(Set));
  }();
  return Shared;
}

void LogPointClicks(maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  C.Map->OnAsyncPointClick = [&C](orvista::TObject*, orvista::TStrings*, int32_t LayerIndex,
                                  uint32_t UserId, double Latitude, double Longitude) {
    C.Log("OnAsyncPointClick", {{"LayerIndex", int64_t(LayerIndex)},
                                {"UserId", int64_t(UserId)},
                                {"Latitude", Latitude},
                                {"Longitude", Longitude}});
  };
}

maphost::TScenarioRegistrar Points("points", [](maphost::TScenarioContext& C) {
  C.Map->MapOptions()->SetDefaultLatitude(48.85904);
  C.Map->MapOptions()->SetDefaultLongitude(2.294297);
  C.Map->MapOptions()->SetZoomMap(10);
  C.Map->PointLayers()->Add(GroupsAndScatter());
  LogPointClicks(C);
});

maphost::TScenarioRegistrar PointsDense("points-dense", [](maphost::TScenarioContext& C) {
  C.Map->MapOptions()->SetDefaultLatitude(48.85904);
  C.Map->MapOptions()->SetDefaultLongitude(2.294297);
  C.Map->MapOptions()->SetZoomMap(12);
  C.Map->PointLayers()->Add(Dense());
  LogPointClicks(C);
});
} // namespace
