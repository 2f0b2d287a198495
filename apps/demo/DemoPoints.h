// The demo's optional point layer: a million generated points (dense cities, towns,
// a thin scatter over the land) that a person can pan and zoom through. Off unless
// the demo is started with --points.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "orvista/IWOrvista.h"

namespace demo {

// Starts building the point set of Count generated points on a thread of its own;
// Ready is called from that thread once it can be shown.
void StartDemoPoints(size_t Count, std::function<void(size_t Count, double Seconds)> Ready);

// Gives the map the point layer and a view of the world, and logs point clicks,
// when the points were asked for and are built; does nothing otherwise.
void AddDemoPoints(orvista::TOrvista& Map, std::function<void(const std::string&)> Log);

} // namespace demo
