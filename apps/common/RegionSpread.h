// Generated regions for the demo and the benchmarks: a grid of cells over the world
// between 60 degrees south and 75 north, each a polygon whose borders wobble the
// same way on both sides, so that neighbours share their borders as countries do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvista::apps {

// A GeoJSON FeatureCollection of Count regions, each border between two corners
// drawn with EdgeVertices vertices between them. Feature i has the id i and the
// properties "name" ("<Prefix> i"), "population" (a number) and "type" (one of
// "city", "farm", "forest", "park"). The same text for the same arguments on every
// machine.
std::string RegionsGeoJSON(size_t Count, int EdgeVertices, const std::string& Prefix = "Region",
                           uint64_t Seed = 1);

} // namespace orvista::apps
