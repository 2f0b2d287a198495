// The page side of the data and heatmap layers: the start-up call that attaches
// them to the map, the browser modules that draw them, and their callbacks.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "orvista/IWOrvista.h"
#include "platform/host/CallBackRegistry.h"

namespace orvista::detail {

// The modules' paths under the host, in load order, for pages on an external maps
// API (the local engine loads them itself).
inline constexpr std::array<std::string_view, 3> kDataLayerModules = {
    "maps/engine/canvas-view.js", "maps/engine/heatmap-canvas.js", "maps/engine/data-layer.js"};

// "OVDataLayers.attach(<map>, "<name>", <client object>, [<data layers>...],
// [<heatmap layers>...], {click, enter, exit});\r". Forgets what an earlier page held.
std::string DataLayerAttachScript(TOrvista& Map);

// The four callbacks, as one table: the view, a click, the pointer entering and
// leaving a feature.
const platform::TIWCallBackTable& DataLayerCallBackTable();

} // namespace orvista::detail
