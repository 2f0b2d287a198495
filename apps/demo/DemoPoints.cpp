/*
 * Builds one large set of map points in the background and gives it to pages opened after it is
 * finished. StartDemoPoints launches the work and keeps its future in GPoints; AddDemoPoints polls
 * that future and either adds the finished set to the map or leaves the map untouched. GLock
 * guards the future, not the points, which are const once shared.
 */
#include "DemoPoints.h"

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <mutex>

#include "PointSpread.h"
#include "orvista/IWOrvistaPointLayers.h"

namespace demo {

namespace {
using orvista::TMapPointSet;

std::mutex GLock;
std::shared_future<std::shared_ptr<const TMapPointSet>> GPoints;
} // namespace

void StartDemoPoints(size_t Count, std::function<void(size_t, double)> Ready) {
  std::lock_guard<std::mutex> Lock(GLock);
  GPoints =
      std::async(std::launch::async, [Count, Ready = std::move(Ready)] {
        auto Start = std::chrono::steady_clock::now();
        TMapPointSet Set;
        auto Spread = orvista::apps::SpreadPoints(Count);
        Set.Reserve(Spread.size());
        // Ids start at 1, so Spread[0] is added as 1 and Spread[999999] as 1000000.
        for (size_t I = 0; I < Spread.size(); ++I)
          Set.Add(Spread[I].Latitude, Spread[I].Longitude, static_cast<uint32_t>(I + 1));
        Set.Build();
        auto Shared = std::make_shared<const TMapPointSet>(std::move(Set));
        Ready(Count,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
        return Shared;
      }).share();
}

void AddDemoPoints(orvista::TOrvista& Map, std::function<void(const std::string&)> Log) {
  std::shared_ptr<const TMapPointSet> Set;
  {
    std::lock_guard<std::mutex> Lock(GLock);
    // The zero wait only polls, so a page is not held up by a running build; valid() is false when
    // no build was started.
    if (!GPoints.valid() || GPoints.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return;
    // Rethrows here if the build threw.
    Set = GPoints.get();
  }
  Map.MapOptions()->SetDefaultLatitude(30);
  Map.MapOptions()->SetDefaultLongitude(10);
  Map.MapOptions()->SetZoomMap(2);
  Map.PointLayers()->Add(Set);
  Map.OnAsyncPointClick = [Log = std::move(Log)](orvista::TObject*, orvista::TStrings*,
                                                 int32_t LayerIndex, uint32_t UserId,
                                                 double Latitude, double Longitude) {
    char Line[160];
    std::snprintf(Line, sizeof Line,
                  "OnAsyncPointClick  LayerIndex=%d  UserId=%u  Latitude=%.6f  Longitude=%.6f",
                  LayerIndex, UserId, Latitude, Longitude);
    Log(Line);
  };
}

} // namespace demo
