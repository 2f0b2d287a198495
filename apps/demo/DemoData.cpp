/*
 * Builds the optional countries and heatmap once on background threads and hands the finished sets
 * to any number of maps. StartDemoData stores a shared future for each build; AddDemoData looks at
 * both without waiting and adds layers only for those that are done. A map set up before a build
 * ends goes without that layer, as nothing adds it later.
 */
#include "DemoData.h"

#include <chrono>
#include <future>
#include <memory>
#include <mutex>

#include "PointSpread.h"
#include "RegionSpread.h"
#include "orvista/IWOrvistaDataLayers.h"

namespace demo {

namespace {
using orvista::TMapFeatureSet;
using orvista::TMapHeatmapSet;

// Guards the two futures themselves, not the builds, which run without it.
std::mutex GLock;
// Not valid until StartDemoData assigns it. Since the future comes from std::async, destroying the
// last copy waits for the build, so a program that ends early still lets it finish.
std::shared_future<std::shared_ptr<const TMapFeatureSet>> GCountries;
std::shared_future<std::shared_ptr<const TMapHeatmapSet>> GHeat;

template <class T>
std::shared_ptr<const T> IfReady(const std::shared_future<std::shared_ptr<const T>>& Future) {
  // The order matters: waiting on a future that is not valid is undefined. A wait of zero seconds
  // only asks for the state.
  if (!Future.valid() || Future.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return nullptr;
  // A shared future can be read many times, so every map gets the same set. If the build threw,
  // get throws that exception here.
  return Future.get();
}

double SecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}
} // namespace

void StartDemoData(bool Countries, size_t HeatmapPoints,
                   std::function<void(const std::string&)> Ready) {
  std::lock_guard<std::mutex> Lock(GLock);
  if (Countries)
    GCountries =
        std::async(std::launch::async, [Ready] {
          auto Start = std::chrono::steady_clock::now();
          TMapFeatureSet Set;
          orvista::ReadFeaturesGeoJSON(orvista::apps::RegionsGeoJSON(180, 12, "Country"), Set);
          Set.Build();
          // Runs on the building thread. With both layers asked for, the two builds may call Ready
          // at the same moment, so it must allow that.
          Ready(std::to_string(Set.Count()) + " countries ready after " +
                std::to_string(SecondsSince(Start)) + " s");
          return std::make_shared<const TMapFeatureSet>(std::move(Set));
        }).share();
  if (HeatmapPoints > 0)
    GHeat = std::async(std::launch::async, [HeatmapPoints, Ready] {
              auto Start = std::chrono::steady_clock::now();
              TMapHeatmapSet Set;
              // Uses the default seed, so the same number of points gives the same heatmap on
              // every run.
              for (const auto& P : orvista::apps::SpreadPoints(HeatmapPoints))
                Set.Add(P.Latitude, P.Longitude);
              Set.Build();
              Ready("heatmap of " + std::to_string(HeatmapPoints) + " points ready after " +
                    std::to_string(SecondsSince(Start)) + " s");
              return std::make_shared<const TMapHeatmapSet>(std::move(Set));
            }).share();
}

void AddDemoData(orvista::TOrvista& Map, std::function<void(const std::string&)> Log) {
  std::shared_ptr<const TMapFeatureSet> Countries;
  std::shared_ptr<const TMapHeatmapSet> Heat;
  {
    // Held just long enough to copy the pointers; the copies keep the sets alive while the map is
    // being set up.
    std::lock_guard<std::mutex> Lock(GLock);
    Countries = IfReady(GCountries);
    Heat = IfReady(GHeat);
  }
  // With nothing ready, the map keeps its own centre and zoom.
  if (!Countries && !Heat) return;
  Map.MapOptions()->SetDefaultLatitude(30);
  Map.MapOptions()->SetDefaultLongitude(10);
  Map.MapOptions()->SetZoomMap(2);
  if (Countries) {
    orvista::TMapDataLayer& Layer = *Map.DataLayers()->Add(Countries);
    orvista::TMapDataStyle Style;
    Style.FillOpacity = 0.7;
    Style.StrokeColor = 0xFFFFFF;
    Style.StrokeWeight = 1;
    Layer.SetStyle(Style);
    orvista::TMapStyleClasses Classes;
    // The property that RegionsGeoJSON writes as a number for every region; the tooltip's "name"
    // below comes from there too.
    Classes.Property = "population";
    Layer.SetClasses(Classes);
    // Starts as a copy, so whatever is not changed here looks the same under the pointer.
    orvista::TMapDataStyle Hover = Style;
    Hover.FillOpacity = 0.9;
    Hover.StrokeColor = 0x000000;
    Hover.StrokeWeight = 3;
    Layer.SetHoverStyle(Hover);
    Layer.SetTooltipProperty("name");
    // Log is captured by value because clicks arrive long after this function has returned. The
    // assignment replaces any handler the map already had.
    Map.OnAsyncFeatureClick = [Log](orvista::TObject*, orvista::TStrings*, int32_t LayerIndex,
                                    const std::string& FeatureId, const std::string& Properties,
                                    double Latitude, double Longitude) {
      Log("OnAsyncFeatureClick  LayerIndex=" + std::to_string(LayerIndex) +
          "  FeatureId=" + FeatureId + "  Properties=" + Properties +
          "  Latitude=" + std::to_string(Latitude) + "  Longitude=" + std::to_string(Longitude));
    };
  }
  if (Heat) Map.HeatmapLayers()->Add(Heat);
}

} // namespace demo
