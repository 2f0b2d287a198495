// The native side of apps/bench/data-compare.
//   data_compare_native write FILE COUNT     writes COUNT generated regions as GeoJSON
//   data_compare_native time FILE ROUNDS     loads them into a feature set, builds it,
//                                            and answers three viewports as a data
//                                            layer does, printing the best times (CPU
//                                            time of the thread), counts and bytes as JSON
//   data_compare_native heatmap COUNT ROUNDS builds a heatmap set of the demo's spread
//                                            of COUNT points and times each viewport's
//                                            grid beside one plain pass of all points
// Every viewport is a 1280 x 800 pixel map around a centre at a zoom.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PointSpread.h"
#include "RegionSpread.h"
#include "ThreadTime.h"
#include "orvista/IWOrvistaDataLayers.h"
#include "overlays/data/DataLayerAnswer.h"
#include "overlays/points/WebMercator.h"

namespace {
using orvista::TDataView;

struct TNamedView {
  const char* Name;
  TDataView View;
};

// The view of a 1280 x 800 map centred on (Latitude, Longitude) at Zoom.
TNamedView ViewAround(const char* Name, double Latitude, double Longitude, int Zoom) {
  namespace d = orvista::detail;
  double World = 256 * std::ldexp(1.0, Zoom);
  double X = d::MercatorX(Longitude), Y = d::MercatorY(Latitude);
  double HalfX = std::min(0.5, 640 / World), HalfY = 400 / World;
  return {Name,
          {d::MercatorLatitude(std::min(1.0, Y + HalfY)),
           d::MercatorLongitude(std::max(0.0, X - HalfX)),
           d::MercatorLatitude(std::max(0.0, Y - HalfY)),
           d::MercatorLongitude(std::min(1.0, X + HalfX)), Zoom}};
}

const TNamedView kViews[] = {ViewAround("world", 20, 0, 2), ViewAround("country", 48.85, 2.35, 6),
                             ViewAround("city", 48.85, 2.35, 10)};

template <class TBody> double Best(int Rounds, TBody&& Body) {
  double Best = 1e300;
  for (int R = 0; R < Rounds; ++R) {
    double Start = bench::ThreadSeconds();
    Body();
    Best = std::min(Best, bench::ThreadSeconds() - Start);
  }
  return Best;
}

int Write(const char* Path, size_t Count) {
  std::ofstream(Path, std::ios::binary) << orvista::apps::RegionsGeoJSON(Count, 4);
  return 0;
}

int Time(const char* Path, int Rounds) {
  std::ifstream In(Path, std::ios::binary);
  std::string Text{std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
  orvista::TMapFeatureSet Loaded;
  double Load = Best(1, [&] { orvista::ReadFeaturesGeoJSON(Text, Loaded); });
  // The build on its own: the same features added again before each timed build.
  double Build = 1e300;
  std::shared_ptr<const orvista::TMapFeatureSet> Set;
  for (int R = 0; R < Rounds; ++R) {
    orvista::TMapFeatureSet Fresh;
    for (uint32_t F = 0; F < Loaded.Count(); ++F)
      Fresh.Add(Loaded.Feature(F));
    Build = std::min(Build, Best(1, [&] { Fresh.Build(); }));
    Set = std::make_shared<const orvista::TMapFeatureSet>(std::move(Fresh));
  }
  std::printf("{\"features\":%zu,\"vertices\":%zu,\"memory\":%zu,\"loadSeconds\":%.6f,"
              "\"buildSeconds\":%.6f,\"queries\":[",
              Set->Count(), Set->VertexCount(), Set->Memory().Total(), Load, Build);
  for (size_t Q = 0; Q < std::size(kViews); ++Q) {
    const auto& V = kViews[Q];
    std::string Script;
    size_t Features = 0;
    // A new page each time: the answer of a view that the page holds nothing of.
    double Seconds = Best(Rounds * 10, [&] {
      orvista::TMapDataLayers Layers(nullptr);
      orvista::TMapDataLayer& Layer = *Layers.Add(Set);
      Layer.SetMargin(0);
      orvista::TDataLayerAccess::Update("MAP1", 0, Layer, V.View, false, Script);
      Features = Layer.HeldFeatures().size();
    });
    std::printf("%s{\"name\":\"%s\",\"zoom\":%d,\"box\":[%.9f,%.9f,%.9f,%.9f],\"seconds\":%.9f,"
                "\"features\":%zu,\"bytes\":%zu}",
                Q ? "," : "", V.Name, V.View.Zoom, V.View.West, V.View.South, V.View.East,
                V.View.North, Seconds, Features, Script.size());
  }
  std::printf("]}\n");
  return 0;
}

int Heatmap(size_t Count, int Rounds) {
  orvista::TMapHeatmapSet Set;
  for (const auto& P : orvista::apps::SpreadPoints(Count))
    Set.Add(P.Latitude, P.Longitude);
  double Build = Best(1, [&] { Set.Build(); });
  orvista::TMapHeatmapLayers Layers(nullptr);
  orvista::TMapHeatmapLayer& Layer =
      *Layers.Add(std::make_shared<const orvista::TMapHeatmapSet>(std::move(Set)));
  const orvista::TMapHeatmapSet& Shared = *Layer.HeatmapSet();
  const int Cell = Layer.CellPixels(), Padding = (Layer.Radius() + Layer.Blur() + Cell - 1) / Cell;
  std::printf("{\"points\":%zu,\"buildSeconds\":%.6f,\"memory\":%zu,\"views\":[", Count, Build,
              Shared.MemoryBytes());
  for (size_t Q = 0; Q < std::size(kViews); ++Q) {
    const auto& V = kViews[Q].View;
    orvista::TMapHeatmapGrid Grid, Plain;
    std::string Script;
    double Fast =
        Best(Rounds * 20, [&] { orvista::HeatmapUpdateScript("MAP1", 0, Layer, V, Grid, Script); });
    double Scan = Best(Rounds * 3, [&] {
      Shared.GridByScan(V.South, V.West, V.North, V.East, V.Zoom, Cell, Padding, Plain);
    });
    double Sum = 0, PlainSum = 0;
    for (size_t I = 0; I < Grid.Weights.size(); ++I)
      Sum += Grid.Weights[I], PlainSum += Plain.Weights[I];
    std::printf(
        "%s{\"name\":\"%s\",\"zoom\":%d,\"seconds\":%.9f,\"scanSeconds\":%.9f,\"cells\":%zu,"
        "\"weight\":%.0f,\"scanWeight\":%.0f,\"bytes\":%zu}",
        Q ? "," : "", kViews[Q].Name, V.Zoom, Fast, Scan, Grid.Weights.size(), Sum, PlainSum,
        Script.size());
  }
  std::printf("]}\n");
  return 0;
}
} // namespace

int main(int argc, char** argv) {
  std::string Mode = argc > 1 ? argv[1] : "";
  if (Mode == "write" && argc == 4) return Write(argv[2], std::strtoull(argv[3], nullptr, 10));
  if (Mode == "time" && argc == 4) return Time(argv[2], std::max(1, std::atoi(argv[3])));
  if (Mode == "heatmap" && argc == 4)
    return Heatmap(std::strtoull(argv[2], nullptr, 10), std::max(1, std::atoi(argv[3])));
  std::fprintf(
      stderr,
      "usage: data_compare_native write FILE COUNT | time FILE ROUNDS | heatmap COUNT ROUNDS\n");
  return 2;
}
