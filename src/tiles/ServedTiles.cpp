/*
 * Opens the archive before reading the settings, so a file that cannot be used throws while the
 * settings are still untouched, then fills in only what is empty.
 */
#include "tiles/ServedTiles.h"

#include "tiles/TileService.h"

namespace orvista::tiles {

std::shared_ptr<const TTileArchive> OpenServedTiles(const platform::TSettings& AServerSettings) {
  if (AServerSettings.TilesFile.empty()) return nullptr;
  std::shared_ptr<const TTileArchive> Archive = OpenTileArchive(AServerSettings.TilesFile);
  // Edits a copy, so both values take effect in one SetSettings call.
  platform::TSettings Pages = *platform::Settings();
  bool Changed = false;
  if (Pages.TileUrl.empty()) {
    Pages.TileUrl = TileUrlTemplate(platform::BasePathOf(AServerSettings), Archive->Info());
    Changed = true;
  }
  if (Pages.TileAttribution.empty() && !Archive->Info().Attribution.empty()) {
    Pages.TileAttribution = Archive->Info().Attribution;
    Changed = true;
  }
  if (Changed) platform::SetSettings(std::move(Pages));
  return Archive;
}

} // namespace orvista::tiles
