// A PMTiles (version 3) archive read from a local file: the header and root
// directory once at opening, leaf directories as tiles need them (a few kept).
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "tiles/FileReader.h"
#include "tiles/PmtilesDirectory.h"
#include "tiles/TileArchive.h"

namespace orvista::tiles {

constexpr std::size_t PmtilesHeaderBytes = 127;

// The header's fields that reading needs.
struct TPmtilesHeader {
  uint64_t RootOffset, RootLength, MetadataOffset, MetadataLength;
  uint64_t LeafOffset, LeafLength, TileDataOffset, TileDataLength;
  uint8_t InternalCompression, TileCompression, TileType, MinZoom, MaxZoom;
};

// The header of AData (at least PmtilesHeaderBytes, magic and version checked by
// the caller); throws std::runtime_error naming the fault when a section lies
// outside AFileSize or a field is out of its range.
TPmtilesHeader ParsePmtilesHeader(std::string_view AData, uint64_t AFileSize);

class TPmtilesArchive final : public TTileArchive {
public:
  // Throws std::runtime_error with the cause (the file's name is the caller's to add).
  explicit TPmtilesArchive(TFileReader AFile);
  std::optional<std::string> ReadTile(uint8_t z, uint32_t x, uint32_t y) const override;

private:
  using TDirectory = std::vector<TPmtilesEntry>;
  std::vector<TPmtilesEntry> ReadDirectory(uint64_t AOffset, uint64_t ALength,
                                           const char* AWhat) const;
  std::shared_ptr<const TDirectory> LeafDirectory(const TPmtilesEntry& AEntry) const;

  TFileReader FFile;
  TPmtilesHeader FHeader;
  TDirectory FRoot;
  mutable std::mutex FLeavesLock;
  mutable std::unordered_map<uint64_t, std::shared_ptr<const TDirectory>> FLeaves;
};

} // namespace orvista::tiles
