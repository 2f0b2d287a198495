// A file of map tiles (PMTiles version 3 or MBTiles) opened for reading, and how
// one is opened.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orvista::tiles {

enum class TTileFormat : uint8_t { Unknown, Mvt, Png, Jpeg, Webp, Avif };

// How the stored tiles are compressed: served with that Content-Encoding.
enum class TTileEncoding : uint8_t { Identity, Gzip, Brotli, Zstd };

struct TTileArchiveInfo {
  TTileFormat Format = TTileFormat::Unknown;
  TTileEncoding Encoding = TTileEncoding::Identity;
  uint8_t MinZoom = 0;
  uint8_t MaxZoom = 0;
  std::string Attribution; // HTML, from the archive's metadata; may be empty
  std::string Name;
  // Changes whenever the file does (its size and modification time): part of every
  // tile's ETag, so a replaced archive never answers with an old tag.
  uint64_t Stamp = 0;
};

class TTileArchive {
public:
  virtual ~TTileArchive() = default;
  const TTileArchiveInfo& Info() const { return FInfo; }
  // The stored bytes of tile z/x/y (y counted from the north, as in URLs), still
  // compressed as Info().Encoding says; nothing when the archive lacks it. z, x and
  // y are within the archive's zooms and below 2^z. Safe to call from any thread.
  virtual std::optional<std::string> ReadTile(uint8_t z, uint32_t x, uint32_t y) const = 0;

protected:
  TTileArchiveInfo FInfo;
};

// Opens AFile as a PMTiles or an MBTiles archive, told apart by its first bytes.
// Throws std::runtime_error with one line naming the file and the cause when it is
// missing, unreadable, of neither kind, or damaged where opening reads it.
std::unique_ptr<TTileArchive> OpenTileArchive(const std::string& AFile);

} // namespace orvista::tiles
