/*
 * Finds tiles in a PMTiles file by walking its directories. Opening parses the header, decodes the
 * root directory and takes what the metadata offers; these stay unchanged afterwards and are read
 * without a lock. ReadTile turns z/x/y into a tile id and follows entries from the root through
 * leaves until one points at tile data. Decoded leaves are shared between threads in FLeaves,
 * under FLeavesLock. Each section is checked against the file's size, and each entry against its
 * section, before its bytes are read.
 */
#include "tiles/PmtilesArchive.h"

#include <simdjson.h>

#include <cstring>
#include <stdexcept>

#include "tiles/Inflate.h"

namespace orvista::tiles {

namespace {

// Directories larger than this when decompressed are taken for damage: a full leaf of
// the format's usual 21,845 entries takes a few hundred kilobytes.
constexpr std::size_t MaxDirectoryBytes = 16 * 1024 * 1024;
constexpr std::size_t MaxMetadataBytes = 16 * 1024 * 1024;
// Root, then leaves: real archives use one level of leaves, the format allows more.
constexpr int MaxDirectoryDepth = 4;

// Goes from the highest byte down, so bytes 01 02 followed by six zeros give 0x0201 = 513. D must
// hold eight bytes from At on; this is not checked here.
uint64_t Little64(std::string_view D, std::size_t At) {
  uint64_t V = 0;
  for (int I = 7; I >= 0; --I)
    V = V << 8 | static_cast<uint8_t>(D[At + I]);
  return V;
}

[[noreturn]] void Fail(const std::string& Cause) {
  throw std::runtime_error(Cause);
}

TTileEncoding EncodingOf(uint8_t Compression) {
  switch (Compression) {
  case 2:
    return TTileEncoding::Gzip;
  case 3:
    return TTileEncoding::Brotli;
  case 4:
    return TTileEncoding::Zstd;
  default:
    return TTileEncoding::Identity; // 1 none; 0 unknown: looked at per tile
  }
}

TTileFormat FormatOf(uint8_t TileType) {
  constexpr TTileFormat Formats[] = {TTileFormat::Unknown, TTileFormat::Mvt,  TTileFormat::Png,
                                     TTileFormat::Jpeg,    TTileFormat::Webp, TTileFormat::Avif};
  // The header's type byte is the index into the table, so the order of Formats matters: 3 gives
  // Jpeg, and 6 or more gives Unknown.
  return TileType < std::size(Formats) ? Formats[TileType] : TTileFormat::Unknown;
}

// Directory and metadata bytes as stored, made plain by the header's internal
// compression.
std::string Uncompress(std::string Stored, uint8_t Compression, std::size_t Max, const char* What) {
  // Code 0 leaves the compression open, so the bytes decide. Max limits only inflated output;
  // callers check the stored length themselves before reading.
  if (Compression == 2 || (Compression == 0 && LooksGzipped(Stored))) {
    auto Plain = Inflate(Stored, Max);
    if (!Plain) Fail(std::string("damaged ") + What + " (gzip)");
    // The move is explicit because returning *Plain would copy the string out of the optional.
    return std::move(*Plain);
  }
  if (Compression == 3 || Compression == 4)
    Fail(std::string(What) + " compressed with " + (Compression == 3 ? "brotli" : "zstd") +
         ", which is not supported (gzip or none)");
  return Stored;
}

} // namespace

// D must reach at least through byte 101, the last one read here.
TPmtilesHeader ParsePmtilesHeader(std::string_view D, uint64_t AFileSize) {
  TPmtilesHeader H{};
  H.RootOffset = Little64(D, 8);
  H.RootLength = Little64(D, 16);
  H.MetadataOffset = Little64(D, 24);
  H.MetadataLength = Little64(D, 32);
  H.LeafOffset = Little64(D, 40);
  H.LeafLength = Little64(D, 48);
  H.TileDataOffset = Little64(D, 56);
  H.TileDataLength = Little64(D, 64);
  H.InternalCompression = static_cast<uint8_t>(D[97]);
  H.TileCompression = static_cast<uint8_t>(D[98]);
  H.TileType = static_cast<uint8_t>(D[99]);
  H.MinZoom = static_cast<uint8_t>(D[100]);
  H.MaxZoom = static_cast<uint8_t>(D[101]);
  // Compares without adding, since a damaged offset and length could wrap round: in a file of
  // 1,000 bytes, offset 900 with length 200 fails as 200 > 100. Later sums of a section's offset
  // and length rely on this check.
  auto Within = [&](uint64_t Offset, uint64_t Length, const char* What) {
    if (Offset > AFileSize || Length > AFileSize - Offset)
      Fail(std::string("truncated: the ") + What + " ends past the end of the file");
  };
  Within(H.RootOffset, H.RootLength, "root directory");
  Within(H.MetadataOffset, H.MetadataLength, "metadata");
  Within(H.LeafOffset, H.LeafLength, "leaf directories");
  Within(H.TileDataOffset, H.TileDataLength, "tile data");
  if (H.RootLength == 0) Fail("no root directory");
  if (H.RootOffset + H.RootLength > 16384)
    Fail("the root directory ends past the first 16,384 bytes");
  // Bounding MaxZoom bounds MinZoom too, as it may not be the larger.
  if (H.MinZoom > H.MaxZoom || H.MaxZoom > PmtilesMaxZoom)
    Fail("zooms " + std::to_string(H.MinZoom) + " to " + std::to_string(H.MaxZoom) +
         " are out of range");
  return H;
}

TPmtilesArchive::TPmtilesArchive(TFileReader AFile) : FFile(std::move(AFile)) {
  if (FFile.Size() < PmtilesHeaderBytes) Fail("truncated header");
  std::string Head = FFile.Read(0, PmtilesHeaderBytes);
  FHeader = ParsePmtilesHeader(Head, FFile.Size());
  // Needs FHeader already set, because ReadDirectory takes the internal compression from it.
  FRoot = ReadDirectory(FHeader.RootOffset, FHeader.RootLength, "root directory");
  FInfo.Format = FormatOf(FHeader.TileType);
  FInfo.Encoding = EncodingOf(FHeader.TileCompression);
  FInfo.MinZoom = FHeader.MinZoom;
  FInfo.MaxZoom = FHeader.MaxZoom;
  FInfo.Stamp = FFile.Stamp();
  // Metadata is optional: format, encoding, zooms and stamp are already set by now.
  if (FHeader.MetadataLength == 0) return;
  if (FHeader.MetadataLength > MaxMetadataBytes) Fail("metadata too large");
  std::string Metadata = Uncompress(FFile.Read(FHeader.MetadataOffset, FHeader.MetadataLength),
                                    FHeader.InternalCompression, MaxMetadataBytes, "metadata");
  // Attribution and name are conventional keys of the metadata object; anything
  // else in it, or metadata that is no JSON object, leaves them empty.
  simdjson::ondemand::parser Parser;
  // simdjson reads somewhat past the end of its input, so the text is copied into a buffer with
  // padding. Buffer and parser must outlive Document and the views taken from it.
  simdjson::padded_string Padded(Metadata);
  simdjson::ondemand::document Document;
  simdjson::ondemand::object Object;
  if (Parser.iterate(Padded).get(Document) || Document.get_object().get(Object)) return;
  for (auto Field : Object) {
    std::string_view Key, Value;
    // The key is read before the value, as on-demand parsing only goes forward. Members whose
    // value is not a string are skipped.
    if (Field.unescaped_key().get(Key) || Field.value().get_string().get(Value)) continue;
    if (Key == "attribution")
      FInfo.Attribution = Value;
    else if (Key == "name")
      FInfo.Name = Value;
  }
}

std::vector<TPmtilesEntry> TPmtilesArchive::ReadDirectory(uint64_t AOffset, uint64_t ALength,
                                                          const char* AWhat) const {
  // Checked before the read, so that a damaged length cannot cause a huge allocation; the inflated
  // size is limited separately.
  if (ALength > MaxDirectoryBytes) Fail(std::string(AWhat) + " too large");
  std::string Plain = Uncompress(FFile.Read(AOffset, ALength), FHeader.InternalCompression,
                                 MaxDirectoryBytes, AWhat);
  std::vector<TPmtilesEntry> Entries;
  std::string Error;
  if (!DecodePmtilesDirectory(Plain, Entries, Error)) Fail(std::string(AWhat) + ": " + Error);
  return Entries;
}

// Returns a decoded leaf from the cache or reads it. Shared ownership keeps a leaf alive for a
// reader that is still searching it when the cache is cleared.
std::shared_ptr<const TPmtilesArchive::TDirectory>
TPmtilesArchive::LeafDirectory(const TPmtilesEntry& AEntry) const {
  {
    std::lock_guard Lock(FLeavesLock);
    // The key is the offset within the leaf section, not within the file.
    auto Found = FLeaves.find(AEntry.Offset);
    if (Found != FLeaves.end()) return Found->second;
  }
  if (AEntry.Offset > FHeader.LeafLength || AEntry.Length > FHeader.LeafLength - AEntry.Offset)
    Fail("a leaf directory lies outside the leaf section");
  // Read without the lock, so a slow read does not hold up other tiles. Two threads may decode the
  // same leaf at once; emplace keeps the first, and each returns an equal copy.
  auto Leaf = std::make_shared<const TDirectory>(
      ReadDirectory(FHeader.LeafOffset + AEntry.Offset, AEntry.Length, "leaf directory"));
  std::lock_guard Lock(FLeavesLock);
  // A bounded cache: past its size it starts again, which suits random and local reads.
  if (FLeaves.size() >= 256) FLeaves.clear();
  FLeaves.emplace(AEntry.Offset, Leaf);
  return Leaf;
}

std::optional<std::string> TPmtilesArchive::ReadTile(uint8_t z, uint32_t x, uint32_t y) const {
  uint64_t Id = PmtilesTileId(z, x, y);
  const TDirectory* Directory = &FRoot;
  std::shared_ptr<const TDirectory> Held;
  // Searches the root and at most three levels of leaves. The limit also ends a walk through
  // leaves that point back at themselves.
  for (int Depth = 0; Depth < MaxDirectoryDepth; ++Depth) {
    const TPmtilesEntry* Entry = FindPmtilesEntry(*Directory, Id);
    if (!Entry) return std::nullopt;
    if (Entry->RunLength > 0) {
      // Entry offsets count from the start of the tile data section.
      if (Entry->Offset > FHeader.TileDataLength ||
          Entry->Length > FHeader.TileDataLength - Entry->Offset)
        Fail("a tile lies outside the tile data");
      // The bytes go out as stored, with FInfo.Encoding naming their compression. Every id in a
      // run gets the same bytes.
      return FFile.Read(FHeader.TileDataOffset + Entry->Offset, Entry->Length);
    }
    // Entry lies in the directory that Held may own. The old leaf is released only by the
    // assignment, after LeafDirectory has finished with Entry.
    Held = LeafDirectory(*Entry);
    Directory = Held.get();
  }
  Fail("leaf directories nested too deep");
}

} // namespace orvista::tiles
