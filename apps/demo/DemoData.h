// The demo's optional data layers: a choropleth of generated countries whose click
// shows the country's properties in the event log (--countries), and a heatmap of
// the million-point set (--heatmap). Off unless asked for; built in the background.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "orvista/IWOrvista.h"

namespace demo {

// Starts building what was asked for (no countries, or HeatmapPoints 0: none of
// that); Ready is called from the building thread with a line to print.
void StartDemoData(bool Countries, size_t HeatmapPoints,
                   std::function<void(const std::string&)> Ready);

// Gives the map the layers that are built, and logs feature clicks.
void AddDemoData(orvista::TOrvista& Map, std::function<void(const std::string&)> Log);

} // namespace demo
