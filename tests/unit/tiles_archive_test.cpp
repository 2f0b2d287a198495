// Tile archives: PMTiles directories and files, MBTiles databases, and the answers
// to tile requests, on valid, truncated and hostile files written by the tests.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include "support/Inflate.h"
#include "support/TileArchiveWriter.h"
#include "tiles/PmtilesDirectory.h"
#include "tiles/TileArchive.h"
#include "tiles/TileService.h"

using namespace orvista;
using namespace orvista::tiles;
using test::TTestTile;

namespace {

// Builds small tile archives in a per-process temp directory, opens them through the same entry
// points a server would use, and compares the result with the tiles that went in. The directory
// tests work on bytes in memory. The archive tests go through OpenTileArchive and ReadTile, and
// the service tests pass an open archive to AnswerTileRequest and check status, headers and body.
// The helpers turn absence and failure into marker strings, so plain string comparison covers
// holes and errors too. Tests share the directory and nothing here deletes it, so each file must
// be written before it is opened.
std::string TempPath(const std::string& Name) {
  auto Dir =
      std::filesystem::temp_directory_path() / ("orvista-tiles-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Dir);
  return (Dir / Name).string();
}

// Tiles of zooms 0-3, each with its own bytes, plus a run of equal tiles at zoom 3.
std::vector<TTestTile> SampleTiles() {
  // Zooms 0-2 give 1 + 4 + 16 = 21 distinct tiles, which expose any mix-up of addresses.
  std::vector<TTestTile> Tiles;
  for (uint8_t z = 0; z <= 2; ++z)
    for (uint32_t x = 0; x < (1u << z); ++x)
      for (uint32_t y = 0; y < (1u << z); ++y)
        Tiles.push_back(
            {z, x, y,
             "tile " + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y)});
  // Tiles whose x + y divides by 3 are left out, so zoom 3 has 43 equal tiles and 21 holes. 3/0/0
  // is a hole and 3/0/1 is not; the service test relies on both.
  for (uint32_t x = 0; x < 8; ++x)
    for (uint32_t y = 0; y < 8; ++y)
      if ((x + y) % 3) Tiles.push_back({3, x, y, "sea"});
  return Tiles;
}

std::string Expected(const std::vector<TTestTile>& Tiles, uint8_t z, uint32_t x, uint32_t y) {
  for (const auto& T : Tiles)
    if (T.z == z && T.x == x && T.y == y) return T.Data;
  return "<none>";
}

std::string Read(const TTileArchive& A, uint8_t z, uint32_t x, uint32_t y) {
  return A.ReadTile(z, x, y).value_or("<none>");
}

// Catches std::runtime_error and types derived from it; another kind of exception escapes and
// fails the test. The "<opened>" marker makes an unexpected success show up as a readable
// mismatch.
std::string OpenError(const std::string& Path) {
  try {
    OpenTileArchive(Path);
  } catch (const std::runtime_error& Error) {
    return Error.what();
  }
  return "<opened>";
}

std::string Header(const TTileAnswer& A, const std::string& Name) {
  for (const auto& [Key, Value] : A.Headers)
    if (Key == Name) return Value;
  return "<none>";
}

// Overwrites eight bytes in place, lowest byte first, so the file keeps its length and later
// sections stay where they were. File must already reach At + 8. For UINT64_MAX - 4 it writes fb
// and then seven ff.
void PutLittle64(std::string& File, std::size_t At, uint64_t V) {
  for (int I = 0; I < 8; ++I)
    File[At + I] = static_cast<char>((V >> (8 * I)) & 0xff);
}

} // namespace

TEST(PmtilesDirectory, TileIdsFollowEachZoomsHilbertCurve) {
  // A zoom's ids start after all tiles of the lower zooms, at (4^z - 1) / 3: 1 for zoom 1, 5 for
  // zoom 2. Within zoom 1 the curve visits 0/0, 0/1, 1/1, 1/0. The zoom 26 case needs 52 bits, so
  // arithmetic done in 32 bits would fail it.
  const struct {
    uint8_t z;
    uint32_t x, y;
    uint64_t Id;
  } Cases[] = {{0, 0, 0, 0},
               {1, 0, 0, 1},
               {1, 0, 1, 2},
               {1, 1, 1, 3},
               {1, 1, 0, 4},
               {2, 0, 0, 5},
               {12, 3423, 1763, 19078479},
               {26, 0, 0, 0x5555555555555}};
  for (const auto& C : Cases)
    EXPECT_EQ(PmtilesTileId(C.z, C.x, C.y), C.Id) << int(C.z) << "/" << C.x << "/" << C.y;
  // Every tile of a zoom gets its own id within that zoom's range.
  std::set<uint64_t> Ids;
  // Zoom 4 starts at 1 + 4 + 16 + 64 = 85 and has 256 tiles. With 256 distinct ids, a lowest of 85
  // and a highest of 340, each id in the range is used exactly once.
  for (uint32_t x = 0; x < 16; ++x)
    for (uint32_t y = 0; y < 16; ++y)
      Ids.insert(PmtilesTileId(4, x, y));
  EXPECT_EQ(Ids.size(), 256u);
  EXPECT_EQ(*Ids.begin(), 85u);
  EXPECT_EQ(*Ids.rbegin(), 85u + 255u);
}

TEST(PmtilesDirectory, DecodesWhatWasEncodedAndFindsRunsAndLeaves) {
  // The fields are tile id, offset, length and run length. The second entry starts where the first
  // one's data ends (0 + 10), the third leaves a gap and the fourth goes back to 0, so both
  // adjoining and free offsets are covered. Run length 0 marks a pointer to a leaf directory.
  std::vector<TPmtilesEntry> Entries = {
      {0, 0, 10, 1}, {1, 10, 5, 3}, {7, 100, 20, 1}, {9, 0, 4, 0}, {500, 12, 7, 2}};
  std::vector<TPmtilesEntry> Decoded;
  std::string Error;
  ASSERT_TRUE(DecodePmtilesDirectory(test::EncodePmtilesDirectory(Entries), Decoded, Error))
      << Error;
  ASSERT_EQ(Decoded.size(), Entries.size());
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    EXPECT_EQ(Decoded[I].TileId, Entries[I].TileId);
    EXPECT_EQ(Decoded[I].Offset, Entries[I].Offset);
    EXPECT_EQ(Decoded[I].Length, Entries[I].Length);
    EXPECT_EQ(Decoded[I].RunLength, Entries[I].RunLength);
  }
  // Id 1 with run length 3 covers 1 to 3, so 4 is not found. The leaf pointer at 9 answers for ids
  // up to the next entry, hence 300 gives index 3. The last entry covers 500 and 501, so 502 is
  // not found.
  const std::map<uint64_t, int> Found = {{0, 0},  {1, 1}, {3, 1},   {4, -1},  {7, 2},
                                         {8, -1}, {9, 3}, {300, 3}, {501, 4}, {502, -1}};
  for (auto [Id, Index] : Found) {
    const TPmtilesEntry* E = FindPmtilesEntry(Decoded, Id);
    // The result points into Decoded, so subtracting the start gives the index; null stands for
    // not found and becomes -1.
    EXPECT_EQ(E ? int(E - Decoded.data()) : -1, Index) << "tile id " << Id;
  }
}

TEST(PmtilesDirectory, RefusesTruncatedAndHostileBytes) {
  // A directory is stored in columns: the count, then all ids as differences, run lengths, lengths
  // and offsets. Dropping the last byte therefore cuts the last entry's offset and leaves the
  // other columns whole.
  std::string Good = test::EncodePmtilesDirectory({{0, 0, 10, 1}, {3, 10, 5, 1}});
  // Strings with zero bytes inside are built with an explicit length, because the constructor from
  // a C string stops at the first zero. In the run length case the five-byte varint is 16 * 2^28 =
  // 2^32, one more than 32 bits can hold. A stored offset of 0 means "right after the previous
  // entry", which the first entry does not have.
  const struct {
    const char* What;
    std::string Bytes;
    const char* Cause;
  } Cases[] = {
      {"nothing", "", "truncated directory"},
      {"no entries", std::string(1, '\0'), "empty directory"},
      {"a count the bytes cannot hold", "\xff\xff\xff\xff\x0f\x01\x01\x01\x01",
       "truncated directory"},
      {"cut in the offsets", Good.substr(0, Good.size() - 1), "truncated directory"},
      {"a varint of eleven bytes",
       std::string("\x01") + std::string(10, '\x80') + "\x01\x01\x01\x01", "truncated directory"},
      {"a run length past 32 bits", std::string("\x01\x00\x80\x80\x80\x80\x10\x01\x01", 9),
       "truncated directory"},
      {"ids that repeat", test::EncodePmtilesDirectory({{4, 0, 1, 1}, {4, 1, 1, 1}}),
       "tile ids out of order"},
      {"a tile of length 0", test::EncodePmtilesDirectory({{4, 0, 0, 1}}), "entry of length 0"},
      {"a first offset that follows nothing", std::string("\x01\x00\x01\x01\x00", 5),
       "first entry has no offset"},
      {"bytes after it", Good + "x", "bytes after the directory"},
      {"ids that overflow", test::EncodePmtilesDirectory({{1, 0, 1, 1}, {UINT64_MAX, 1, 1, 1}}),
       "tile id out of range"},
  };
  for (const auto& C : Cases) {
    std::vector<TPmtilesEntry> Entries;
    std::string Error;
    EXPECT_FALSE(DecodePmtilesDirectory(C.Bytes, Entries, Error)) << C.What;
    EXPECT_EQ(Error, C.Cause) << C.What;
    // Even when decoding fails after some entries were readable, the caller gets none of them.
    EXPECT_TRUE(Entries.empty()) << C.What;
  }
}

TEST(TileArchive, ReadsPmtilesWithRootOnlyOrLeavesCompressedOrNot) {
  auto Tiles = SampleTiles();
  // Leaf size 0 puts all entries in the root, 3 makes small leaves and 1 gives each entry its own
  // leaf. Compression 1 is none and 2 is gzip, and it applies to the directories, not to the
  // tiles.
  const struct {
    std::size_t LeafSize;
    uint8_t Internal;
  } Layouts[] = {{0, 2}, {0, 1}, {3, 2}, {1, 1}};
  for (const auto& L : Layouts) {
    test::TPmtilesWriteOptions Options;
    Options.LeafSize = L.LeafSize;
    Options.InternalCompression = L.Internal;
    // The escaped quotes make the reader undo JSON escapes, and the array makes it step over a
    // value that is not a string.
    Options.Metadata =
        R"({"name":"sample","attribution":"<a href=\"https://example.org\">Example</a>","x":[1]})";
    std::string Path = TempPath("sample.pmtiles");
    test::WriteFile(Path, test::BuildPmtiles(Tiles, Options));
    auto Archive = OpenTileArchive(Path);
    SCOPED_TRACE("leaf size " + std::to_string(L.LeafSize) + ", compression " +
                 std::to_string(L.Internal));
    EXPECT_EQ(Archive->Info().Format, TTileFormat::Png);
    EXPECT_EQ(Archive->Info().MinZoom, 0);
    EXPECT_EQ(Archive->Info().MaxZoom, 3);
    EXPECT_EQ(Archive->Info().Name, "sample");
    EXPECT_EQ(Archive->Info().Attribution, "<a href=\"https://example.org\">Example</a>");
    // Walks all 85 addresses of zooms 0-3, not just the stored tiles, so the 21 holes must read as
    // absent in each layout as well.
    for (uint8_t z = 0; z <= 3; ++z)
      for (uint32_t x = 0; x < (1u << z); ++x)
        for (uint32_t y = 0; y < (1u << z); ++y)
          ASSERT_EQ(Read(*Archive, z, x, y), Expected(Tiles, z, x, y))
              << int(z) << "/" << x << "/" << y;
  }
}

TEST(TileArchive, OpeningFailsWithOneLineNamingTheFileAndCause) {
  std::string Good = test::BuildPmtiles(SampleTiles(), {});
  std::string Truncated = TempPath("truncated.pmtiles");
  // The header takes 127 bytes, so 140 bytes keep it whole and leave only 13 bytes of the root
  // directory.
  test::WriteFile(Truncated, Good.substr(0, 140));
  std::string Damaged = TempPath("damaged.pmtiles");
  std::string DamagedBytes = Good;
  // The fixed part of a gzip header is 10 bytes, so byte 12 lies behind it. The file still looks
  // like gzip and has its full length, and the fault shows only on inflating.
  DamagedBytes[127 + 12] ^= 0x55; // inside the gzipped root directory
  test::WriteFile(Damaged, DamagedBytes);
  std::string Beyond = TempPath("beyond.pmtiles");
  std::string BeyondBytes = Good;
  // Offset plus length wraps around in 64 bits: with a length of 10 the sum would be 5, which
  // looks well inside the file. The expected error requires a bounds check that the wrap does not
  // fool.
  PutLittle64(BeyondBytes, 56, UINT64_MAX - 4); // tile data offset
  test::WriteFile(Beyond, BeyondBytes);
  std::string Version2 = TempPath("v2.pmtiles");
  // The padding makes the file longer than a header, so the version is what gets reported and not
  // the size. The next file has the right version but only 28 bytes.
  test::WriteFile(Version2, "PMTiles\x02" + std::string(200, '\0'));
  std::string Short = TempPath("short.pmtiles");
  test::WriteFile(Short, "PMTiles\x03" + std::string(20, '\0'));
  std::string Text = TempPath("notes.txt");
  test::WriteFile(Text, "just some text, no tiles\n");
  std::string NoTiles = TempPath("no-tiles.mbtiles");
  // The final false leaves out the "tiles" table while the metadata is still written, so the file
  // is a valid SQLite database that is no tile archive.
  test::WriteMbtiles(NoTiles, {}, {{"format", "png"}}, false);
  std::string CutDatabase = TempPath("cut.mbtiles");
  {
    std::string Full = TempPath("full.mbtiles");
    test::WriteMbtiles(Full, SampleTiles(), {});
    std::ifstream In(Full, std::ios::binary);
    std::string Bytes((std::istreambuf_iterator<char>(In)), {});
    // An SQLite file header is exactly 100 bytes, so the copy is still recognised as a database
    // but has lost all of its content.
    test::WriteFile(CutDatabase, Bytes.substr(0, 100));
  }
  // Nothing writes this file, but TempPath has created its directory, which the second case below
  // passes as the archive.
  std::string Missing = TempPath("missing.pmtiles");
  const std::pair<std::string, std::string> Cases[] = {
      {Missing, "No such file or directory"},
      {std::filesystem::path(Missing).parent_path().string(), "Is a directory"},
      {Text, "neither a PMTiles nor an MBTiles archive"},
      {Version2, "PMTiles version 2 is not supported (version 3 is)"},
      {Short, "truncated header"},
      {Truncated, "truncated: the root directory ends past the end of the file"},
      {Damaged, "damaged root directory (gzip)"},
      {Beyond, "truncated: the tile data ends past the end of the file"},
      {NoTiles, "no \"tiles\" table (not an MBTiles archive)"},
  };
  for (const auto& [Path, Cause] : Cases)
    EXPECT_EQ(OpenError(Path), "cannot use the tiles file \"" + Path + "\": " + Cause);
  // SQLite's own words for a database cut short.
  EXPECT_TRUE(
      OpenError(CutDatabase).starts_with("cannot use the tiles file \"" + CutDatabase + "\": "))
      << OpenError(CutDatabase);
  // The wording comes from SQLite and is not pinned; only the prefix and the one-line form are.
  EXPECT_EQ(OpenError(CutDatabase).find('\n'), std::string::npos);
}

TEST(TileArchive, LeavesAndTilesPointingOutsideTheirSectionsAreNeverRead) {
  // One leaf per tile, so the root names each leaf's place in the leaf section.
  test::TPmtilesWriteOptions Options;
  Options.LeafSize = 1;
  Options.InternalCompression = 1;
  // These two tiles have ids 0 and 3. Each leaf holds one entry of five one-byte numbers, so the
  // leaves are 5 bytes long and start at 0 and 5.
  std::vector<TTestTile> Tiles = {{0, 0, 0, "world"}, {1, 1, 1, "corner"}};
  std::string Bytes = test::BuildPmtiles(Tiles, Options);
  // The root directory (uncompressed, right after the header) with its second leaf's
  // offset moved past the leaf section; its varints keep their widths.
  std::string OriginalRoot = test::EncodePmtilesDirectory({{0, 0, 5, 0}, {3, 5, 5, 0}});
  // Guards the replacement below: if the writer laid out the root differently, the test stops here
  // instead of overwriting some other bytes.
  ASSERT_EQ(Bytes.compare(127, OriginalRoot.size(), OriginalRoot), 0);
  std::string Path = TempPath("leaf-outside.pmtiles");
  std::string Hostile = Bytes;
  // The leaf section is 10 bytes long, so offset 50 lies outside it. The root keeps its size, so
  // the lengths and offsets in the header still hold.
  Hostile.replace(127, OriginalRoot.size(),
                  test::EncodePmtilesDirectory({{0, 0, 5, 0}, {3, 50, 5, 0}}));
  test::WriteFile(Path, Hostile);
  auto Archive = OpenTileArchive(Path);
  // Leaf positions are checked on lookup, not on opening: the archive opens, and the tile behind
  // the intact leaf can still be read.
  EXPECT_EQ(Read(*Archive, 0, 0, 0), "world");
  EXPECT_THROW(Archive->ReadTile(1, 1, 1), std::runtime_error);
  // The service turns the exception into a status 500, which keeps a damaged archive apart from a
  // tile that does not exist (404).
  TTileAnswer Answer = AnswerTileRequest(*Archive, "1/1/1", "gzip", "");
  EXPECT_EQ(Answer.Status, 500);
}

TEST(TileArchive, ReadsMbtilesRowsFromTheSouthAndItsMetadata) {
  auto Tiles = SampleTiles();
  std::string Path = TempPath("sample.mbtiles");
  // The metadata claims a minimum zoom of 1 although a zoom 0 tile is stored, so the checks below
  // show that the stated zooms win over the contents.
  test::WriteMbtiles(
      Path, Tiles,
      {{"format", "png"}, {"attribution", "Example"}, {"minzoom", "1"}, {"maxzoom", "3"}});
  auto Archive = OpenTileArchive(Path);
  EXPECT_EQ(Archive->Info().Format, TTileFormat::Png);
  EXPECT_EQ(Archive->Info().Attribution, "Example");
  EXPECT_EQ(Archive->Info().MinZoom, 1);
  EXPECT_EQ(Archive->Info().MaxZoom, 3);
  for (uint32_t x = 0; x < 8; ++x)
    for (uint32_t y = 0; y < 8; ++y)
      ASSERT_EQ(Read(*Archive, 3, x, y), Expected(Tiles, 3, x, y));
  // MBTiles counts rows from the south, so y 0 at zoom 2 is row 2^2 - 1 - 0 = 3. Without the flip
  // this would read "tile 2/3/3".
  EXPECT_EQ(Read(*Archive, 2, 3, 0), "tile 2/3/0");

  // Without metadata: zooms from the tiles, the format from a tile's first bytes.
  std::string Bare = TempPath("bare.mbtiles");
  // The tile is gzipped, so its first bytes are those of gzip, and the format must still come out
  // as Mvt. Being the only tile, it sets both zoom limits to 4.
  test::WriteMbtiles(Bare, {{4, 2, 3, test::GzipForTest(test::SquareVectorTile("earth", "x"))}},
                     {});
  auto Vector = OpenTileArchive(Bare);
  EXPECT_EQ(Vector->Info().Format, TTileFormat::Mvt);
  EXPECT_EQ(Vector->Info().MinZoom, 4);
  EXPECT_EQ(Vector->Info().MaxZoom, 4);
}

TEST(TileService, AnswersTilesAndRefusesAddressesOutsideTheArchive) {
  auto Tiles = SampleTiles();
  std::string Path = TempPath("service.pmtiles");
  test::WriteFile(Path, test::BuildPmtiles(Tiles, {}));
  auto Archive = OpenTileArchive(Path);
  // The extension is optional but must fit the format. 3/0/0 is a hole, 2/4/0 lies past the four
  // columns of zoom 2, and 4/0/0 is above the highest zoom. Signs, blanks and numbers too large
  // for 32 bits are refused, although common number parsers accept some of them. Malformed paths
  // get the same 404 as absent tiles.
  const std::pair<const char*, int> Paths[] = {
      {"2/1/3", 200},     {"2/1/3.png", 200},       {"0/0/0", 200},  {"3/0/1", 200},
      {"3/0/0", 404},     {"2/4/0", 404},           {"2/0/4", 404},  {"4/0/0", 404},
      {"31/0/0", 404},    {"99999999999/0/0", 404}, {"2/1", 404},    {"2/1/3/4", 404},
      {"2/1/3.exe", 404}, {"-1/0/0", 404},          {"a/b/c", 404},  {"", 404},
      {"2//3", 404},      {"2/1/+3", 404},          {"2/1/3 ", 404}, {"../../etc/passwd", 404}};
  for (const auto& [TilePath, Status] : Paths)
    EXPECT_EQ(AnswerTileRequest(*Archive, TilePath, "", "").Status, Status) << TilePath;

  // The last two arguments are the request's Accept-Encoding and If-None-Match values. This tile
  // is stored uncompressed and goes out that way even though the client accepts gzip.
  TTileAnswer Tile = AnswerTileRequest(*Archive, "2/1/3", "gzip, br", "");
  EXPECT_EQ(Tile.Body, "tile 2/1/3");
  EXPECT_EQ(Header(Tile, "Content-Type"), "image/png");
  EXPECT_EQ(Header(Tile, "Cache-Control"), "public, max-age=86400");
  EXPECT_EQ(Header(Tile, "Content-Encoding"), "<none>");
  std::string Tag = Header(Tile, "ETag");
  EXPECT_TRUE(Tag.size() > 2 && Tag.front() == '"' && Tag.back() == '"') << Tag;
  EXPECT_NE(Tag, Header(AnswerTileRequest(*Archive, "2/1/2", "", ""), "ETag"));

  // If-None-Match may list several tags, and a match on any one of them is enough. The 304 has no
  // body but repeats the tag, so the client can keep using its copy.
  TTileAnswer Again = AnswerTileRequest(*Archive, "2/1/3", "", "\"other\", " + Tag);
  EXPECT_EQ(Again.Status, 304);
  EXPECT_EQ(Again.Body, "");
  EXPECT_EQ(Header(Again, "ETag"), Tag);
  EXPECT_EQ(AnswerTileRequest(*Archive, "2/1/3", "", "\"other\"").Status, 200);
}

TEST(TileService, GzippedVectorTilesGoOutGzippedOrInflated) {
  std::string Mvt = test::SquareVectorTile("earth", "land");
  // Type 1 is a vector tile and compression 2 is gzip. These options only declare what the tiles
  // are; the bytes are handed over already gzipped and stored unchanged.
  test::TPmtilesWriteOptions Options;
  Options.TileType = 1;
  Options.TileCompression = 2;
  std::string Pmtiles = TempPath("vector.pmtiles");
  test::WriteFile(Pmtiles, test::BuildPmtiles({{0, 0, 0, test::GzipForTest(Mvt)}}, Options));
  std::string Mbtiles = TempPath("vector.mbtiles");
  test::WriteMbtiles(Mbtiles, {{0, 0, 0, test::GzipForTest(Mvt)}}, {{"format", "pbf"}});
  for (const std::string& Path : {Pmtiles, Mbtiles}) {
    auto Archive = OpenTileArchive(Path);
    SCOPED_TRACE(Path);
    // A q value above 0 still accepts gzip, even when it is not the first encoding listed, so the
    // stored bytes can go out without inflating.
    TTileAnswer Packed = AnswerTileRequest(*Archive, "0/0/0.mvt", "deflate, gzip;q=0.5", "");
    EXPECT_EQ(Packed.Status, 200);
    EXPECT_EQ(Header(Packed, "Content-Type"), "application/vnd.mapbox-vector-tile");
    EXPECT_EQ(Header(Packed, "Content-Encoding"), "gzip");
    // Tells shared caches to keep the two forms apart; otherwise a client without gzip could be
    // given the packed one.
    EXPECT_EQ(Header(Packed, "Vary"), "Accept-Encoding");
    EXPECT_EQ(test::GunzipForTest(Packed.Body), Mvt);
    TTileAnswer Plain = AnswerTileRequest(*Archive, "0/0/0", "identity", "");
    EXPECT_EQ(Header(Plain, "Content-Encoding"), "<none>");
    EXPECT_EQ(Plain.Body, Mvt);
    // The two bodies differ byte for byte, so they need different tags. With a shared tag, a 304
    // could confirm a copy in the wrong encoding.
    EXPECT_NE(Header(Plain, "ETag"), Header(Packed, "ETag"));
  }
}

TEST(TileService, TemplatesNameTheMountTheVectorExtensionAndTheZooms) {
  TTileArchiveInfo Raster;
  Raster.Format = TTileFormat::Png;
  Raster.MinZoom = 2;
  Raster.MaxZoom = 14;
  EXPECT_EQ(TileUrlTemplate("", Raster), "/tiles/{z}/{x}/{y}#zooms=2-14");
  // MinZoom is left unset, so the 0 in the expected template also checks its default. Only the
  // vector template carries an extension; the raster one above has none.
  TTileArchiveInfo Vector;
  Vector.Format = TTileFormat::Mvt;
  Vector.MaxZoom = 6;
  EXPECT_EQ(TileUrlTemplate("/maps-app", Vector), "/maps-app/tiles/{z}/{x}/{y}.mvt#zooms=0-6");
}
