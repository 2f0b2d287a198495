/*
 * Computes tile ids and turns serialized directories into sorted entries that can be searched by
 * id. Decoding reads one column after another and refuses damaged input as a whole. The ascending
 * ids it enforces are what the binary search in FindPmtilesEntry depends on.
 */
#include "tiles/PmtilesDirectory.h"

#include <algorithm>

namespace orvista::tiles {

// For 2/3/0, the lower zooms hold 1 + 4 = 5 tiles. The first step adds 4 * 3 = 12 and turns the
// position to (1, 0), the second adds 3, so the id is 5 + 15 = 20, the last of zoom 2.
uint64_t PmtilesTileId(uint8_t z, uint32_t x, uint32_t y) {
  uint64_t Base = 0;
  for (uint8_t Level = 0; Level < z; ++Level)
    Base += uint64_t{1} << (2 * Level);
  // Position on the Hilbert curve filling a 2^z square, quadrant by quadrant from the
  // largest; each step turns the rest of the square into the quadrant's orientation.
  uint64_t X = x, Y = y, D = 0;
  for (uint64_t S = (uint64_t{1} << z) >> 1; S > 0; S >>= 1) {
    uint64_t Rx = (X & S) ? 1 : 0;
    uint64_t Ry = (Y & S) ? 1 : 0;
    // Quadrants (0,0), (0,1), (1,1), (1,0) are numbered 0 to 3, and S * S tiles are passed for
    // each one before.
    D += S * S * ((3 * Rx) ^ Ry);
    if (Ry == 0) {
      if (Rx == 1) {
        // The mask drops the bits already used, so the subtraction cannot go below zero.
        X = S - 1 - (X & (S - 1));
        Y = S - 1 - (Y & (S - 1));
      }
      std::swap(X, Y);
    }
  }
  return Base + D;
}

namespace {

// A little-endian base-128 varint of at most ten bytes.
bool ReadVarint(std::string_view Bytes, std::size_t& Pos, uint64_t& Value) {
  Value = 0;
  for (unsigned Shift = 0; Shift < 64; Shift += 7) {
    if (Pos >= Bytes.size()) return false;
    auto Byte = static_cast<uint8_t>(Bytes[Pos++]);
    // The tenth byte has room for one bit only; a larger value would overflow 64 bits.
    if (Shift == 63 && Byte > 1) return false;
    // Seven bits per byte, lowest first: AC 02 gives 44 + (2 << 7) = 300.
    Value |= uint64_t{Byte & 0x7fu} << Shift;
    if (!(Byte & 0x80)) return true;
  }
  return false;
}

} // namespace

bool DecodePmtilesDirectory(std::string_view ABytes, std::vector<TPmtilesEntry>& AEntries,
                            std::string& AError) {
  AEntries.clear();
  std::size_t Pos = 0;
  uint64_t Count = 0;
  auto Fail = [&](const char* Cause) {
    // Clearing here means a failure never leaves half-decoded entries with the caller.
    AEntries.clear();
    AError = Cause;
    return false;
  };
  if (!ReadVarint(ABytes, Pos, Count)) return Fail("truncated directory");
  if (Count == 0) return Fail("empty directory");
  // Every entry takes at least one byte in each of its four columns.
  if (Count > (ABytes.size() - Pos) / 4) return Fail("truncated directory");
  AEntries.resize(Count);
  uint64_t Id = 0;
  for (auto& Entry : AEntries) {
    uint64_t Delta;
    if (!ReadVarint(ABytes, Pos, Delta)) return Fail("truncated directory");
    // Only the first delta may be 0, for tile id 0; later it would repeat an id.
    if (&Entry != &AEntries.front() && Delta == 0) return Fail("tile ids out of order");
    if (Delta > UINT64_MAX - Id) return Fail("tile id out of range");
    Id += Delta;
    Entry.TileId = Id;
  }
  auto ReadColumn32 = [&](uint32_t TPmtilesEntry::*Field) {
    for (auto& Entry : AEntries) {
      uint64_t Value;
      if (!ReadVarint(ABytes, Pos, Value) || Value > UINT32_MAX) return false;
      Entry.*Field = static_cast<uint32_t>(Value);
    }
    return true;
  };
  if (!ReadColumn32(&TPmtilesEntry::RunLength)) return Fail("truncated directory");
  if (!ReadColumn32(&TPmtilesEntry::Length)) return Fail("truncated directory");
  // Offsets come last because a 0 needs the previous entry's length: lengths 100 and 50 with
  // stored values 1 and 0 give offsets 0 and 100.
  for (std::size_t I = 0; I < AEntries.size(); ++I) {
    uint64_t Value;
    if (!ReadVarint(ABytes, Pos, Value)) return Fail("truncated directory");
    auto& Entry = AEntries[I];
    if (Entry.Length == 0) return Fail("entry of length 0");
    if (Value == 0) {
      // Zero: the bytes right after the previous entry's.
      if (I == 0) return Fail("first entry has no offset");
      const auto& Previous = AEntries[I - 1];
      if (Previous.Offset > UINT64_MAX - Previous.Length) return Fail("offset out of range");
      Entry.Offset = Previous.Offset + Previous.Length;
    } else {
      // Real offsets are stored plus one, which leaves 0 free for "follows the previous".
      Entry.Offset = Value - 1;
    }
    if (Entry.RunLength > 0 && Entry.TileId > UINT64_MAX - Entry.RunLength)
      return Fail("tile id out of range");
  }
  if (Pos != ABytes.size()) return Fail("bytes after the directory");
  return true;
}

const TPmtilesEntry* FindPmtilesEntry(const std::vector<TPmtilesEntry>& AEntries,
                                      uint64_t ATileId) {
  // The last entry whose first id is not above ATileId.
  auto After = std::upper_bound(AEntries.begin(), AEntries.end(), ATileId,
                                [](uint64_t Id, const TPmtilesEntry& E) { return Id < E.TileId; });
  // ATileId lies before the first entry.
  if (After == AEntries.begin()) return nullptr;
  const TPmtilesEntry& Entry = *(After - 1);
  // A leaf entry carries no end, so only a search of the leaf itself can tell whether the tile
  // exists.
  if (Entry.RunLength == 0) return &Entry;
  // A run of 3 from id 5 covers 5 to 7: id 7 gives 2 < 3 and matches, id 8 falls into a gap.
  return ATileId - Entry.TileId < Entry.RunLength ? &Entry : nullptr;
}

} // namespace orvista::tiles
