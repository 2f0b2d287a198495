// Writes a tile archive of every tile of zooms MIN to MAX, for the browser tests and
// the benchmarks:
//   orvista-make-tile-archive OUT.pmtiles|OUT.mbtiles png|mvt MIN-MAX [--files DIR]
// png: solid 256-pixel tiles, each of its own colour, so that no two share bytes;
// mvt: gzipped vector tiles, each with an "earth" square (a protomaps "light" layer)
// named after its address. --files writes the same tiles as DIR/z/x/y.png (or .mvt)
// too, for a plain file server. The archive's attribution is "Orvista test tiles".
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TileArchiveWriter.h"

using namespace orvista::test;

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUT.pmtiles|OUT.mbtiles png|mvt MIN-MAX [--files DIR]\n",
                 argv[0]);
    return 2;
  }
  std::string Out = argv[1], Kind = argv[2], Zooms = argv[3];
  std::string FilesDir = argc >= 6 && std::string(argv[4]) == "--files" ? argv[5] : "";
  int MinZoom = 0, MaxZoom = 0;
  if (std::sscanf(Zooms.c_str(), "%d-%d", &MinZoom, &MaxZoom) != 2 || MinZoom < 0 || MaxZoom > 12 ||
      MinZoom > MaxZoom || (Kind != "png" && Kind != "mvt")) {
    std::fprintf(stderr, "bad arguments\n");
    return 2;
  }
  bool Vector = Kind == "mvt";
  std::vector<TTestTile> Tiles;
  for (int z = MinZoom; z <= MaxZoom; ++z)
    for (uint32_t x = 0; x < (1u << z); ++x)
      for (uint32_t y = 0; y < (1u << z); ++y) {
        std::string Address = std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y);
        uint32_t Hash = (static_cast<uint32_t>(z) * 2654435761u) ^ (x * 40503u) ^ (y * 2246822519u);
        Tiles.push_back({static_cast<uint8_t>(z), x, y,
                         Vector
                             ? GzipForTest(SquareVectorTile("earth", Address))
                             : SolidPng(static_cast<uint8_t>(Hash), static_cast<uint8_t>(Hash >> 8),
                                        static_cast<uint8_t>(Hash >> 16))});
        if (!FilesDir.empty()) {
          auto Folder = std::filesystem::path(FilesDir) / std::to_string(z) / std::to_string(x);
          std::filesystem::create_directories(Folder);
          WriteFile((Folder / (std::to_string(y) + (Vector ? ".mvt" : ".png"))).string(),
                    Tiles.back().Data);
        }
      }
  const std::string Attribution = "Orvista test tiles";
  if (Out.ends_with(".mbtiles")) {
    WriteMbtiles(Out, Tiles,
                 {{"name", "test"},
                  {"format", Vector ? "pbf" : "png"},
                  {"attribution", Attribution},
                  {"minzoom", std::to_string(MinZoom)},
                  {"maxzoom", std::to_string(MaxZoom)}});
  } else {
    TPmtilesWriteOptions Options;
    Options.TileType = Vector ? 1 : 2;
    Options.TileCompression = Vector ? 2 : 1;
    // Leaves once the root would pass its 16 KB: about 2,000 entries.
    Options.LeafSize = Tiles.size() > 2000 ? 2000 : 0;
    Options.Metadata = "{\"name\":\"test\",\"attribution\":\"" + Attribution + "\"}";
    WriteFile(Out, BuildPmtiles(Tiles, Options));
  }
  std::printf("%zu tiles\n", Tiles.size());
  return 0;
}
