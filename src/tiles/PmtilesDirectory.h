// PMTiles (version 3) directories: tile ids on the Hilbert curves of each zoom, and
// the decoding of one serialized directory into its entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvista::tiles {

// One directory entry. RunLength 0 points at a leaf directory whose first tile id is
// TileId; otherwise the tile (Offset, Length) stands at ids TileId .. TileId+RunLength-1.
struct TPmtilesEntry {
  uint64_t TileId = 0;
  uint64_t Offset = 0;
  uint32_t Length = 0;
  uint32_t RunLength = 0;
};

// The highest zoom whose tile ids fit the format's 64-bit numbers with room to spare.
constexpr uint8_t PmtilesMaxZoom = 26;

// The tile id of z/x/y: the tiles of all lower zooms, then the position on zoom z's
// Hilbert curve. z must not exceed PmtilesMaxZoom and x, y must be below 2^z.
uint64_t PmtilesTileId(uint8_t z, uint32_t x, uint32_t y);

// Decodes one uncompressed directory (entry count, then the tile id deltas, run
// lengths, lengths and offsets, each a column of varints). Fails, with the cause in
// AError, on a truncated or overlong varint, an empty directory, more entries than
// the bytes can hold, ids that do not ascend, a zero length, or bytes left over.
bool DecodePmtilesDirectory(std::string_view ABytes, std::vector<TPmtilesEntry>& AEntries,
                            std::string& AError);

// The entry that holds ATileId: the tile entry whose run covers it, or the leaf
// directory entry (RunLength 0) whose range may hold it; null when none can.
const TPmtilesEntry* FindPmtilesEntry(const std::vector<TPmtilesEntry>& AEntries, uint64_t ATileId);

} // namespace orvista::tiles
