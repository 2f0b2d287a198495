// The page side of the point layers: the start-up call that attaches them to the
// map, and the name of the browser module that draws them.
#pragma once

#include <string>

#include "orvista/IWOrvista.h"

namespace orvista::detail {

// The module's path under the host, for pages on an external maps API (the local
// engine loads it itself).
inline constexpr std::string_view kPointLayerModule = "maps/engine/point-layer.js";

// "OVPointLayers.attach(<map>, "<name>", <client object>, [<layer settings>...]);\r"
std::string PointLayerAttachScript(const TOrvista& Map);

} // namespace orvista::detail
