/*
 * Builds small tile archives and tile contents byte by byte. The Put helpers append to a string
 * the caller owns, and nested structures fill an inner string first, since a length must be
 * written before the bytes it counts. BuildPmtiles turns tiles into entries and data, encodes the
 * entries as directories, and writes the header last because its offsets depend on the compressed
 * sizes. WriteMbtiles leaves the file layout to SQLite.
 */
#include "support/TileArchiveWriter.h"

#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace orvista::test {

namespace {

// Seven bits go out per byte, lowest first, and the high bit says that more follow. 300 is written
// as 0xAC and then 2; zero still takes one byte.
void PutVarint(std::string& Out, uint64_t V) {
  while (V >= 0x80) {
    Out += static_cast<char>((V & 0x7f) | 0x80);
    V >>= 7;
  }
  Out += static_cast<char>(V);
}

void PutLittle(std::string& Out, uint64_t V, int Bytes) {
  for (int I = 0; I < Bytes; ++I)
    Out += static_cast<char>((V >> (8 * I)) & 0xff);
}

std::string Compress(const std::string& Data, uint8_t Compression) {
  return Compression == 2 ? GzipForTest(Data) : Data;
}

// A protobuf field key, and a length-delimited field.
void PutKey(std::string& Out, int Field, int Wire) {
  PutVarint(Out, uint64_t(Field) << 3 | Wire);
}
void PutBytes(std::string& Out, int Field, const std::string& Bytes) {
  PutKey(Out, Field, 2);
  PutVarint(Out, Bytes.size());
  Out += Bytes;
}

uint32_t Crc(const std::string& Data) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(Data.data()), static_cast<uInt>(Data.size())));
}

void PutBigEndian(std::string& Out, uint32_t V) {
  for (int I = 3; I >= 0; --I)
    Out += static_cast<char>((V >> (8 * I)) & 0xff);
}

// The length counts the body alone, while the checksum covers the type and the body, so the two
// are joined before Crc runs.
void PngChunk(std::string& Out, const char* Type, const std::string& Body) {
  PutBigEndian(Out, static_cast<uint32_t>(Body.size()));
  std::string Typed = std::string(Type, 4) + Body;
  Out += Typed;
  PutBigEndian(Out, Crc(Typed));
}

} // namespace

std::string GzipForTest(const std::string& AData) {
  z_stream Stream{};
  deflateInit2(&Stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
  // The buffer holds the worst case, so a single deflate call with Z_FINISH can complete;
  // total_out then gives the true length.
  std::string Out(deflateBound(&Stream, static_cast<uLong>(AData.size())) + 32, '\0');
  Stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(AData.data()));
  Stream.avail_in = static_cast<uInt>(AData.size());
  Stream.next_out = reinterpret_cast<Bytef*>(Out.data());
  Stream.avail_out = static_cast<uInt>(Out.size());
  deflate(&Stream, Z_FINISH);
  Out.resize(Stream.total_out);
  deflateEnd(&Stream);
  return Out;
}

void WriteFile(const std::string& APath, const std::string& AData) {
  std::ofstream File(APath, std::ios::binary | std::ios::trunc);
  File.write(AData.data(), static_cast<std::streamsize>(AData.size()));
  if (!File) throw std::runtime_error("cannot write " + APath);
}

std::string EncodePmtilesDirectory(const std::vector<tiles::TPmtilesEntry>& AEntries) {
  std::string Out;
  PutVarint(Out, AEntries.size());
  uint64_t Last = 0;
  for (const auto& E : AEntries) {
    // Ids are stored as differences from the previous id, so entries must come in ascending order
    // or the unsigned subtraction wraps. Ids 5, 7 and 12 are written as 5, 2 and 5.
    PutVarint(Out, E.TileId - Last);
    Last = E.TileId;
  }
  for (const auto& E : AEntries)
    PutVarint(Out, E.RunLength);
  for (const auto& E : AEntries)
    PutVarint(Out, E.Length);
  for (std::size_t I = 0; I < AEntries.size(); ++I) {
    // Zero means that the data starts where the previous entry's ends, so real offsets are stored
    // one higher. Entries at offset 0 with length 10 and at offset 10 give 1 and then 0.
    bool Follows = I > 0 && AEntries[I].Offset == AEntries[I - 1].Offset + AEntries[I - 1].Length;
    PutVarint(Out, Follows ? 0 : AEntries[I].Offset + 1);
  }
  return Out;
}

std::string BuildPmtiles(std::vector<TTestTile> ATiles, const TPmtilesWriteOptions& AOptions) {
  std::vector<std::pair<uint64_t, const TTestTile*>> ById;
  // The pointers refer to elements of ATiles, which must not be resized or reordered while ById is
  // in use.
  for (const auto& T : ATiles)
    ById.emplace_back(tiles::PmtilesTileId(T.z, T.x, T.y), &T);
  std::sort(ById.begin(), ById.end(), [](auto& A, auto& B) { return A.first < B.first; });
  // Tile data in id order; a tile equal to the one before and next in id order joins
  // its run.
  std::string Data;
  std::vector<tiles::TPmtilesEntry> Entries;
  for (const auto& [Id, Tile] : ById) {
    if (!Entries.empty()) {
      auto& Last = Entries.back();
      // A run needs both consecutive ids and equal content. Equal tiles at ids 4, 5 and 6 become
      // one entry with run length 3, but an equal tile at id 8 starts a new entry.
      if (Last.TileId + Last.RunLength == Id &&
          Data.compare(Last.Offset, Last.Length, Tile->Data) == 0) {
        ++Last.RunLength;
        continue;
      }
    }
    Entries.push_back({Id, Data.size(), static_cast<uint32_t>(Tile->Data.size()), 1});
    Data += Tile->Data;
  }
  std::string Root, Leaves;
  if (AOptions.LeafSize == 0) {
    Root = Compress(EncodePmtilesDirectory(Entries), AOptions.InternalCompression);
  } else {
    std::vector<tiles::TPmtilesEntry> RootEntries;
    for (std::size_t I = 0; I < Entries.size(); I += AOptions.LeafSize) {
      std::vector<tiles::TPmtilesEntry> Leaf(
          Entries.begin() + static_cast<std::ptrdiff_t>(I),
          Entries.begin() +
              static_cast<std::ptrdiff_t>(std::min(Entries.size(), I + AOptions.LeafSize)));
      std::string Bytes = Compress(EncodePmtilesDirectory(Leaf), AOptions.InternalCompression);
      // A run length of 0 marks an entry that points to a leaf directory. Its offset counts from
      // the start of the leaf section, and its length is that of the leaf after compression.
      RootEntries.push_back(
          {Leaf.front().TileId, Leaves.size(), static_cast<uint32_t>(Bytes.size()), 0});
      Leaves += Bytes;
    }
    Root = Compress(EncodePmtilesDirectory(RootEntries), AOptions.InternalCompression);
  }
  std::string Metadata = Compress(AOptions.Metadata, AOptions.InternalCompression);
  uint8_t MinZoom = 255, MaxZoom = 0;
  for (const auto& T : ATiles) {
    MinZoom = std::min(MinZoom, T.z);
    MaxZoom = std::max(MaxZoom, T.z);
  }
  if (ATiles.empty()) MinZoom = 0;

  // The header takes 127 bytes: 8 for magic and version, 88 for eleven 64-bit numbers, 6 single
  // bytes, 16 for the bounds and 9 for the centre. A field added or resized below must change this
  // number.
  uint64_t RootAt = 127, MetadataAt = RootAt + Root.size(), LeavesAt = MetadataAt + Metadata.size(),
           DataAt = LeavesAt + Leaves.size();
  std::string Out = "PMTiles";
  Out += '\x03';
  for (uint64_t V : {RootAt, uint64_t(Root.size()), MetadataAt, uint64_t(Metadata.size()), LeavesAt,
                     uint64_t(Leaves.size()), DataAt, uint64_t(Data.size()),
                     uint64_t(ATiles.size()), uint64_t(Entries.size()), uint64_t(Entries.size())})
    PutLittle(Out, V, 8);
  Out += '\x01'; // clustered
  Out += static_cast<char>(AOptions.InternalCompression);
  Out += static_cast<char>(AOptions.TileCompression);
  Out += static_cast<char>(AOptions.TileType);
  Out += static_cast<char>(MinZoom);
  Out += static_cast<char>(MaxZoom);
  // Bounds are degrees times ten million, in the order west, south, east, north: the whole Web
  // Mercator square.
  for (int32_t V : {-1800000000, -850511287, 1800000000, 850511287})
    PutLittle(Out, uint32_t(V), 4);
  Out += static_cast<char>(MinZoom);
  PutLittle(Out, 0, 4);
  PutLittle(Out, 0, 4);
  return Out + Root + Metadata + Leaves + Data;
}

void WriteMbtiles(const std::string& APath, const std::vector<TTestTile>& ATiles,
                  const std::vector<std::pair<std::string, std::string>>& AMetadata,
                  bool AWithTilesTable) {
  // A file left from an earlier run would already hold the tables and make CREATE TABLE fail.
  std::remove(APath.c_str());
  sqlite3* Db = nullptr;
  if (sqlite3_open(APath.c_str(), &Db) != SQLITE_OK)
    throw std::runtime_error("cannot create " + APath);
  auto Exec = [&](const char* Sql) {
    if (sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(Db));
  };
  Exec("CREATE TABLE metadata (name TEXT, value TEXT)");
  if (AWithTilesTable)
    Exec("CREATE TABLE tiles (zoom_level INTEGER, tile_column INTEGER, tile_row INTEGER, "
         "tile_data BLOB); CREATE UNIQUE INDEX tile_index ON tiles (zoom_level, tile_column, "
         "tile_row)");
  Exec("BEGIN");
  sqlite3_stmt* Put = nullptr;
  sqlite3_prepare_v2(Db, "INSERT INTO metadata VALUES (?1, ?2)", -1, &Put, nullptr);
  for (const auto& [Name, Value] : AMetadata) {
    sqlite3_bind_text(Put, 1, Name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(Put, 2, Value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(Put);
    sqlite3_reset(Put);
  }
  sqlite3_finalize(Put);
  if (AWithTilesTable) {
    sqlite3_prepare_v2(Db, "INSERT INTO tiles VALUES (?1, ?2, ?3, ?4)", -1, &Put, nullptr);
    for (const auto& T : ATiles) {
      sqlite3_bind_int(Put, 1, T.z);
      sqlite3_bind_int64(Put, 2, T.x);
      // MBTiles counts rows from the south, so y is flipped: at zoom 2, y 0 becomes row 3.
      sqlite3_bind_int64(Put, 3, (int64_t{1} << T.z) - 1 - T.y);
      sqlite3_bind_blob(Put, 4, T.Data.data(), static_cast<int>(T.Data.size()), SQLITE_TRANSIENT);
      sqlite3_step(Put);
      sqlite3_reset(Put);
    }
    sqlite3_finalize(Put);
  }
  Exec("COMMIT");
  sqlite3_close(Db);
}

std::string SolidPng(uint8_t R, uint8_t G, uint8_t B) {
  // One bit per pixel indexing a palette of one colour: every tile's pixel data is
  // the same, only its palette differs.
  constexpr int Size = 256;
  // Packed on the first call and reused. The input is 256 rows of 33 bytes, 8448 in all.
  static const std::string Deflated = [] {
    std::string Rows(Size * (1 + Size / 8), '\0'); // filter byte 0, then 32 zero bytes a row
    uLongf Packed = compressBound(static_cast<uLong>(Rows.size()));
    std::string Out(Packed, '\0');
    compress(reinterpret_cast<Bytef*>(Out.data()), &Packed,
             reinterpret_cast<const Bytef*>(Rows.data()), static_cast<uLong>(Rows.size()));
    Out.resize(Packed);
    return Out;
  }();
  std::string Header;
  PutBigEndian(Header, Size);
  PutBigEndian(Header, Size);
  Header += {1, 3, 0, 0, 0}; // 1-bit palette indices
  std::string Out = "\x89PNG\r\n\x1a\n";
  PngChunk(Out, "IHDR", Header);
  PngChunk(Out, "PLTE", {static_cast<char>(R), static_cast<char>(G), static_cast<char>(B)});
  PngChunk(Out, "IDAT", Deflated);
  PngChunk(Out, "IEND", "");
  return Out;
}

std::string SquareVectorTile(const std::string& ALayer, const std::string& AName) {
  // Zigzag keeps small negative numbers short as varints: 2048 becomes 4096 and -2048 becomes
  // 4095.
  auto Zigzag = [](int32_t V) { return static_cast<uint32_t>((V << 1) ^ (V >> 31)); };
  // Extent 4096: a square from 1024 to 3072, clockwise on screen (y downwards).
  std::string Geometry;
  // A command is its count times 8 plus its id: 9 is one MoveTo, 26 three LineTos, 15 ClosePath.
  // Offsets are relative, so the path visits (1024, 1024), (3072, 1024), (3072, 3072) and (1024,
  // 3072), and ClosePath draws the fourth side.
  for (uint32_t V : {9u, Zigzag(1024), Zigzag(1024), 26u, Zigzag(2048), Zigzag(0), Zigzag(0),
                     Zigzag(2048), Zigzag(-2048), Zigzag(0), 15u})
    PutVarint(Geometry, V);
  std::string Feature;
  PutKey(Feature, 1, 0);
  PutVarint(Feature, 1);
  std::string Tags;
  // The two zeros are indices into the layer's key and value lists, which hold one item each, so
  // the feature gets the property "name" with the value AName.
  PutVarint(Tags, 0);
  PutVarint(Tags, 0);
  PutBytes(Feature, 2, Tags);
  PutKey(Feature, 3, 0);
  PutVarint(Feature, 3); // polygon
  PutBytes(Feature, 4, Geometry);
  std::string Value;
  PutBytes(Value, 1, AName); // string value
  std::string Layer;
  PutKey(Layer, 15, 0);
  PutVarint(Layer, 2);
  PutBytes(Layer, 1, ALayer);
  PutBytes(Layer, 2, Feature);
  PutBytes(Layer, 3, "name");
  PutBytes(Layer, 4, Value);
  PutKey(Layer, 5, 0);
  PutVarint(Layer, 4096);
  std::string Tile;
  PutBytes(Tile, 3, Layer);
  return Tile;
}

} // namespace orvista::test
