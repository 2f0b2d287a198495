/*
 * Reads a file's first bytes to choose the archive class, and rewraps whatever goes wrong, in the
 * chosen constructor too, as one error naming the file.
 */
#include "tiles/TileArchive.h"

#include <stdexcept>

#include "tiles/FileReader.h"
#include "tiles/MbtilesArchive.h"
#include "tiles/PmtilesArchive.h"

namespace orvista::tiles {

std::unique_ptr<TTileArchive> OpenTileArchive(const std::string& AFile) {
  try {
    TFileReader File(AFile);
    std::string Start = File.Read(0, std::min<uint64_t>(File.Size(), 16));
    if (Start.starts_with("PMTiles")) {
      // The version is a raw byte, not a digit; a file of just the seven letters is reported as
      // version 0.
      if (Start.size() < 8 || Start[7] != 3)
        throw std::runtime_error(
            "PMTiles version " +
            std::to_string(Start.size() < 8 ? 0 : static_cast<uint8_t>(Start[7])) +
            " is not supported (version 3 is)");
      return std::make_unique<TPmtilesArchive>(std::move(File));
    }
    // The explicit 16 keeps the final NUL in the comparison.
    if (Start == std::string_view("SQLite format 3\0", 16))
      return std::make_unique<TMbtilesArchive>(AFile, File.Stamp());
    throw std::runtime_error("neither a PMTiles nor an MBTiles archive");
  } catch (const std::exception& Error) {
    throw std::runtime_error("cannot use the tiles file \"" + AFile + "\": " + Error.what());
  }
}

} // namespace orvista::tiles
