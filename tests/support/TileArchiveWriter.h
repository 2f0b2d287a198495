// Writes small tile archives for tests and benchmarks: PMTiles (version 3, root and
// optional leaf directories, run lengths for repeated tiles) and MBTiles (through
// SQLite), and the tiles to put in them (solid PNGs, vector tiles of one square).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tiles/PmtilesDirectory.h"

namespace orvista::test {

struct TTestTile {
  uint8_t z;
  uint32_t x, y;
  std::string Data;
};

struct TPmtilesWriteOptions {
  uint8_t TileType = 2;            // 1 MVT, 2 PNG, ...
  uint8_t TileCompression = 1;     // 1 none, 2 gzip
  uint8_t InternalCompression = 2; // directories and metadata: 1 none, 2 gzip
  std::size_t LeafSize = 0;        // entries per leaf directory; 0 keeps all in the root
  std::string Metadata = "{}";
};

// The directory's serialized (uncompressed) bytes.
std::string EncodePmtilesDirectory(const std::vector<tiles::TPmtilesEntry>& AEntries);
std::string BuildPmtiles(std::vector<TTestTile> ATiles, const TPmtilesWriteOptions& AOptions);

// An MBTiles file at APath with the given tiles and metadata rows; without
// AWithTilesTable the database has only the metadata table.
void WriteMbtiles(const std::string& APath, const std::vector<TTestTile>& ATiles,
                  const std::vector<std::pair<std::string, std::string>>& AMetadata,
                  bool AWithTilesTable = true);

// A 256 x 256 PNG of one colour.
std::string SolidPng(uint8_t R, uint8_t G, uint8_t B);
// A vector tile with layer ALayer holding one square polygon over the tile's middle
// half, with the property "name" = AName.
std::string SquareVectorTile(const std::string& ALayer, const std::string& AName);

std::string GzipForTest(const std::string& AData);
void WriteFile(const std::string& APath, const std::string& AData);

} // namespace orvista::test
