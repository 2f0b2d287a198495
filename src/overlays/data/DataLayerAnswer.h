// The scripts of data and heatmap layers: their settings for the start-up call,
// each viewport's update, and the restyling after a style change. Kept apart from
// the map control, so that benchmarks and tests build answers on their own.
#pragma once

#include <string>
#include <string_view>

#include "orvista/IWOrvistaDataLayers.h"

namespace orvista {

struct TDataView {
  double South, West, North, East;
  int Zoom;
};

struct TDataLayerAccess {
  // The layer's answer to the view: updates what the page holds and writes
  // OVDataLayers.update(name, layer, number, zoom, reset, quantum, [removed keys],
  // [features], [tooltips]); false (and no script) when the page already holds it.
  // A feature is: key, style, part count, then per part its kind, its vertex count
  // and the vertices as latitude, longitude pairs in units of quantum millionths of
  // a degree, the first of each part absolute and the others relative to the one
  // before (a ring's closing vertex is left out).
  static bool Update(std::string_view Name, int Index, TMapDataLayer& Layer, const TDataView& View,
                     bool Reset, std::string& Script);
  // OVDataLayers.restyle(name, layer, [styles], hover, [key, style, ...]) for the
  // features held whose style changed; marks the styles as sent.
  static void Restyle(std::string_view Name, int Index, TMapDataLayer& Layer, std::string& Script);
  // {styles:[...],hover:[...]|null,tooltips:0|1} for the start-up call; marks the
  // styles as sent and forgets what an earlier page held.
  static void AppendSettings(std::string& Out, TMapDataLayer& Layer);
  static bool StylesSent(const TMapDataLayer& Layer) { return Layer.FStylesSent; }
  static void SetUpdateNumber(TMapDataLayer& Layer, uint32_t Number) {
    Layer.FUpdateNumber = Number;
  }
};

// OVHeatmapLayers.update(name, layer, zoom, cell pixels, column, row, columns,
// rows, max, "cells"): the cells' weights as one byte each (0..255 of the max),
// row by row, in base64.
void HeatmapUpdateScript(std::string_view Name, int Index, const TMapHeatmapLayer& Layer,
                         const TDataView& View, TMapHeatmapGrid& Grid, std::string& Script);
// {radius, blur, minOpacity, gradient: [[stop, "#rrggbb"], ...]} for the start-up call.
void AppendHeatmapSettings(std::string& Out, const TMapHeatmapLayer& Layer);

} // namespace orvista
