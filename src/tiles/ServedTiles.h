// The tile archive a host serves, from its ORVISTA_TILES_FILE setting.
#pragma once

#include <memory>

#include "orvista/platform/Settings.h"
#include "tiles/TileArchive.h"

namespace orvista::tiles {

// Opens AServerSettings.TilesFile (nothing when it is empty) and makes the pages'
// settings in force give the local maps engine its tiles: the archive's template
// under the server's base path as TileUrl and its attribution as TileAttribution,
// each unless already set. Throws std::runtime_error with one line naming the file
// and the cause when the file cannot be used.
std::shared_ptr<const TTileArchive> OpenServedTiles(const platform::TSettings& AServerSettings);

} // namespace orvista::tiles
