// Data and heatmap layer scenarios.
// "data": one data layer of 36 squares of 0.05 degrees (a 6 x 6 grid centred on the
//   map's centre, Paris at zoom 11), ids "sq-<row>-<column>", properties name,
//   population (1..36, row by row) and kind ("park" on the diagonal); drawn as a
//   7-class quantile choropleth of population, parks green by a rule, a hover style,
//   tooltips of the name; a click on a square logs OnAsyncFeatureClick and gives the
//   square a style of its own (blue fill); enter and exit are logged.
// "heatmap": one heatmap layer of 20,000 points in a tight cloud around the centre
//   and none elsewhere.
#include <cmath>

#include "Scenario.h"
#include "orvista/IWOrvistaDataLayers.h"

namespace {
using orvista::TMapDataStyle;

constexpr double kLatitude = 48.85904, kLongitude = 2.294297, kSide = 0.05;

std::shared_ptr<const orvista::TMapFeatureSet> Squares() {
  static const std::shared_ptr<const orvista::TMapFeatureSet> Shared = [] {
    orvista::TMapFeatureSet Set;
    for (int R = 0; R < 6; ++R)
      for (int C = 0; C < 6; ++C) {
        orvista::TMapFeature F;
        F.Id = "sq-" + std::to_string(R) + "-" + std::to_string(C);
        F.Properties = "{\"name\":\"Square " + std::to_string(R) + "," + std::to_string(C) +
                       "\",\"population\":" + std::to_string(R * 6 + C + 1) + ",\"kind\":\"" +
                       (R == C ? "park" : "town") + "\"}";
        double South = kLatitude + (R - 3) * kSide, West = kLongitude + (C - 3) * kSide;
        F.Parts.push_back({orvista::fpOuterRing,
                           {{South, West},
                            {South, West + kSide},
                            {South + kSide, West + kSide},
                            {South + kSide, West}}});
        Set.Add(F);
      }
    Set.Build();
    return std::make_shared<const orvista::TMapFeatureSet>(std::move(Set));
  }();
  return Shared;
}

void Centre(maphost::TScenarioContext& C, int Zoom) {
  C.Map->MapOptions()->SetDefaultLatitude(kLatitude);
  C.Map->MapOptions()->SetDefaultLongitude(kLongitude);
  C.Map->MapOptions()->SetZoomMap(Zoom);
}

maphost::TScenarioRegistrar Data("data", [](maphost::TScenarioContext& C) {
  Centre(C, 11);
  orvista::TMapDataLayer& Layer = *C.Map->DataLayers()->Add(Squares());
  TMapDataStyle Base;
  Base.FillOpacity = 1;
  Base.StrokeWeight = 1;
  Layer.SetStyle(Base);
  TMapDataStyle Park = Base;
  Park.FillColor = 0x00C000;
  Layer.SetRules({{"kind", "park", Park}});
  orvista::TMapStyleClasses Classes;
  Classes.Property = "population";
  Classes.Ramp = {0xFFFFFF, 0xDDDDFF, 0xBBBBFF, 0x9999FF, 0x7777FF, 0x5555FF, 0x0000FF};
  Layer.SetClasses(Classes);
  TMapDataStyle Hover = Base;
  Hover.StrokeWeight = 4;
  Hover.StrokeColor = 0x000000;
  Layer.SetHoverStyle(Hover);
  Layer.SetTooltipProperty("name");
  C.LogEveryEvent();
  C.Map->OnAsyncFeatureClick = [&C](orvista::TObject*, orvista::TStrings*, int32_t LayerIndex,
                                    const std::string& FeatureId, const std::string& Properties,
                                    double Latitude, double Longitude) {
    C.Log("OnAsyncFeatureClick", {{"LayerIndex", int64_t(LayerIndex)},
                                  {"FeatureId", FeatureId},
                                  {"Properties", Properties},
                                  {"Latitude", Latitude},
                                  {"Longitude", Longitude}});
    TMapDataStyle Picked = C.Map->DataLayers()->GetItem(LayerIndex)->Style();
    Picked.FillColor = 0xFF0000; // blue
    C.Map->DataLayers()->GetItem(LayerIndex)->SetFeatureStyle(FeatureId, Picked);
  };
  auto Mouse = [&C](const char* Name) {
    return [&C, Name](orvista::TObject*, orvista::TStrings*, int32_t LayerIndex,
                      const std::string& FeatureId, const std::string&) {
      C.Log(Name, {{"LayerIndex", int64_t(LayerIndex)}, {"FeatureId", FeatureId}});
    };
  };
  C.Map->OnAsyncFeatureMouseEnter = Mouse("OnAsyncFeatureMouseEnter");
  C.Map->OnAsyncFeatureMouseExit = Mouse("OnAsyncFeatureMouseExit");
});

maphost::TScenarioRegistrar Heatmap("heatmap", [](maphost::TScenarioContext& C) {
  Centre(C, 11);
  orvista::TMapHeatmapSet Set;
  uint64_t Seed = 5;
  for (int I = 0; I < 20000; ++I) {
    Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
    double R = 0.02 * std::sqrt(static_cast<double>(Seed >> 11) * 0x1.0p-53);
    double A = static_cast<double>(Seed & 0xFFFF) / 65536 * 6.283185307179586;
    Set.Add(kLatitude + R * std::sin(A), kLongitude + R * std::cos(A));
  }
  Set.Build();
  C.Map->HeatmapLayers()->Add(std::make_shared<const orvista::TMapHeatmapSet>(std::move(Set)));
  C.LogEveryEvent();
});
} // namespace
