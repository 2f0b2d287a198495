// A seeded, realistic spread of generated points for the demo and the benchmarks:
// dense metropolitan areas, many small towns and a thin scatter over the land.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvista::apps {

struct TSpreadPoint {
  double Latitude, Longitude;
};

// Count points, the same for the same seed on every machine.
std::vector<TSpreadPoint> SpreadPoints(size_t Count, uint64_t Seed = 1);

} // namespace orvista::apps
