// libFuzzer target: PMTiles directory decoding on arbitrary bytes, as stored
// (first byte odd: the rest is taken as gzip, as archives usually compress them) or
// plain, then lookups in what was decoded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tiles/Inflate.h"
#include "tiles/PmtilesDirectory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  std::string_view Input(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  std::string Bytes(Input);
  if (Data[0] & 1) {
    auto Plain = orvista::tiles::Inflate(Input, 1 << 20);
    if (!Plain) return 0;
    if (Plain->size() > (1u << 20)) std::abort();
    Bytes = std::move(*Plain);
  }
  std::vector<orvista::tiles::TPmtilesEntry> Entries;
  std::string Error;
  bool Decoded = orvista::tiles::DecodePmtilesDirectory(Bytes, Entries, Error);
  if (Decoded && !Error.empty()) std::abort();
  if (!Decoded) {
    if (!Entries.empty() || Error.empty()) std::abort();
    return 0;
  }
  // Four columns of at least one byte per entry; ids strictly ascending; no tile of
  // length 0.
  if (Entries.empty() || Entries.size() > Bytes.size() / 4) std::abort();
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    if (Entries[I].Length == 0) std::abort();
    if (I > 0 && Entries[I].TileId <= Entries[I - 1].TileId) std::abort();
  }
  // A lookup finds an entry at or before the id, and a tile entry only when its run
  // covers the id.
  for (const auto& E : Entries)
    for (uint64_t Id : {E.TileId, E.TileId + 1, E.TileId ? E.TileId - 1 : 0}) {
      const auto* Found = orvista::tiles::FindPmtilesEntry(Entries, Id);
      if (!Found) continue;
      if (Found->TileId > Id) std::abort();
      if (Found->RunLength > 0 && Id - Found->TileId >= Found->RunLength) std::abort();
    }
  return 0;
}
