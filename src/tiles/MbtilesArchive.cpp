/*
 * Serves tiles out of an SQLite database through a pool of connections. The constructor checks the
 * tables, fills FInfo from the metadata and, where that is silent, from the tiles themselves, then
 * leaves its connection in FIdle. ReadTile borrows a connection from there, or opens another when
 * none is idle, and gives it back after the query. FIdleLock guards only the list, so queries run
 * side by side.
 */
#include "tiles/MbtilesArchive.h"

#include <sqlite3.h>

#include <charconv>
#include <stdexcept>

#include "tiles/Inflate.h"

namespace orvista::tiles {

namespace {

[[noreturn]] void Fail(const std::string& Cause) {
  throw std::runtime_error(Cause);
}

// The format named by the metadata ("png", "jpg", "webp", "pbf"), or guessed from a
// tile's first bytes when the metadata names none.
TTileFormat FormatNamed(std::string_view Name) {
  // Names match exactly, in lower case; any other name gives Unknown.
  if (Name == "pbf" || Name == "mvt") return TTileFormat::Mvt;
  if (Name == "png") return TTileFormat::Png;
  if (Name == "jpg" || Name == "jpeg") return TTileFormat::Jpeg;
  if (Name == "webp") return TTileFormat::Webp;
  if (Name == "avif") return TTileFormat::Avif;
  return TTileFormat::Unknown;
}

TTileFormat FormatOfBytes(std::string_view Tile) {
  if (Tile.starts_with("\x89PNG")) return TTileFormat::Png;
  if (Tile.starts_with("\xff\xd8")) return TTileFormat::Jpeg;
  // The size check comes first because substr throws when it starts past the end. Bytes 4 to 7
  // hold the RIFF length and are skipped.
  if (Tile.size() >= 12 && Tile.starts_with("RIFF") && Tile.substr(8, 4) == "WEBP")
    return TTileFormat::Webp;
  if (LooksGzipped(Tile)) return TTileFormat::Mvt;
  return TTileFormat::Unknown;
}

// The view points into SQLite's memory and lasts only until the statement is stepped, reset or
// finalized. The text is fetched before its byte count, since fetching may convert the value and
// change its length. A NULL column gives an empty view.
std::string_view ColumnText(sqlite3_stmt* Statement, int Column) {
  auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(Statement, Column));
  return Text ? std::string_view(Text,
                                 static_cast<std::size_t>(sqlite3_column_bytes(Statement, Column)))
              : std::string_view();
}

// Copies the bytes, so the result outlives the statement's next step or reset.
std::string ColumnBlob(sqlite3_stmt* Statement, int Column) {
  const void* Blob = sqlite3_column_blob(Statement, Column);
  int Bytes = sqlite3_column_bytes(Statement, Column);
  return Blob ? std::string(static_cast<const char*>(Blob), static_cast<std::size_t>(Bytes))
              : std::string();
}

// The whole text must be a number from 0 to 30: "14" gives 14, while "14.0", "31" and an empty
// text give Fallback.
int ZoomOf(std::string_view Text, int Fallback) {
  int Value = 0;
  auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Error == std::errc() && End == Text.data() + Text.size() && Value >= 0 && Value <= 30
             ? Value
             : Fallback;
}

} // namespace

// One read-only connection with its prepared tile query.
struct TMbtilesArchive::TConnection {
  sqlite3* Database = nullptr;
  sqlite3_stmt* TileQuery = nullptr;
  ~TConnection() {
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // one. Both calls accept null, as left by a failed opening or before PrepareTileQuery.
    sqlite3_finalize(TileQuery);
    sqlite3_close(Database);
  }
  sqlite3_stmt* Prepare(const char* Sql) const {
    sqlite3_stmt* Statement = nullptr;
    if (sqlite3_prepare_v2(Database, Sql, -1, &Statement, nullptr) != SQLITE_OK) {
      // Copied before the finalize, as the message belongs to the connection and later calls may
      // replace it.
      std::string Cause = sqlite3_errmsg(Database);
      sqlite3_finalize(Statement);
      Fail(Cause);
    }
    return Statement;
  }
};

std::unique_ptr<TMbtilesArchive::TConnection> TMbtilesArchive::Connect() const {
  auto Connection = std::make_unique<TConnection>();
  // Read-only and without SQLite's own locking between threads: each connection is
  // used by one thread at a time, borrowed from the idle list. The tile query is
  // prepared once the tables are known to be there.
  int Result = sqlite3_open_v2(FFile.c_str(), &Connection->Database,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  // A failed opening can still leave a handle; it supplies the message here and is closed by
  // Connection's destructor as the exception passes.
  if (Result != SQLITE_OK)
    Fail(Connection->Database ? sqlite3_errmsg(Connection->Database) : sqlite3_errstr(Result));
  // The archive does not change while it is served: the read lock, once taken, is
  // kept (no lock calls per query), and pages are read through a memory map.
  sqlite3_exec(Connection->Database, "PRAGMA locking_mode = EXCLUSIVE; PRAGMA mmap_size = 1073741824",
               nullptr, nullptr, nullptr);
  return Connection;
}

// The statement stays with its connection, and ReadTile binds new values to it each time, so the
// SQL is compiled once per connection.
void TMbtilesArchive::PrepareTileQuery(TConnection& AConnection) {
  AConnection.TileQuery = AConnection.Prepare(
      "SELECT tile_data FROM tiles WHERE zoom_level = ?1 AND tile_column = ?2 AND tile_row = ?3");
}

TMbtilesArchive::TMbtilesArchive(const std::string& AFile, uint64_t AStamp) : FFile(AFile) {
  auto Connection = Connect();
  auto HasTable = [&](const char* Name) {
    sqlite3_stmt* Query = Connection->Prepare(
        "SELECT 1 FROM sqlite_master WHERE name = ?1 AND type IN ('table', 'view')");
    sqlite3_bind_text(Query, 1, Name, -1, SQLITE_STATIC);
    bool Found = sqlite3_step(Query) == SQLITE_ROW;
    sqlite3_finalize(Query);
    return Found;
  };
  if (!HasTable("tiles")) Fail("no \"tiles\" table (not an MBTiles archive)");
  PrepareTileQuery(*Connection);
  std::string Format;
  int MinZoom = -1, MaxZoom = -1;
  if (HasTable("metadata")) {
    sqlite3_stmt* Query = Connection->Prepare("SELECT name, value FROM metadata");
    while (sqlite3_step(Query) == SQLITE_ROW) {
      std::string_view Name = ColumnText(Query, 0), Value = ColumnText(Query, 1);
      if (Name == "format")
        Format = Value;
      else if (Name == "attribution")
        FInfo.Attribution = Value;
      else if (Name == "name")
        FInfo.Name = Value;
      else if (Name == "minzoom")
        MinZoom = ZoomOf(Value, -1);
      else if (Name == "maxzoom")
        MaxZoom = ZoomOf(Value, -1);
    }
    sqlite3_finalize(Query);
  }
  sqlite3_stmt* Range = Connection->Prepare(
      "SELECT min(zoom_level), max(zoom_level), (SELECT tile_data FROM tiles LIMIT 1) FROM tiles");
  // An aggregate query gives one row even for an empty table, with NULL as its minimum; the type
  // check keeps that case out.
  if (sqlite3_step(Range) == SQLITE_ROW && sqlite3_column_type(Range, 0) != SQLITE_NULL) {
    // Values from the metadata win: with minzoom "3", no maxzoom and tiles on zooms 0 to 14, the
    // range is 3 to 14.
    if (MinZoom < 0) MinZoom = ZoomOf(ColumnText(Range, 0), 0);
    if (MaxZoom < 0) MaxZoom = ZoomOf(ColumnText(Range, 1), 0);
    if (Format.empty()) FInfo.Format = FormatOfBytes(ColumnBlob(Range, 2));
  }
  sqlite3_finalize(Range);
  // A format that is named but not known stays Unknown; the tile's bytes count only when no name
  // is given.
  if (!Format.empty()) FInfo.Format = FormatNamed(Format);
  if (MinZoom < 0) MinZoom = 0;
  // Keeps the range in order: a minimum of 5 with a maximum of 3 becomes 5 to 5.
  if (MaxZoom < MinZoom) MaxZoom = MinZoom;
  FInfo.MinZoom = static_cast<uint8_t>(MinZoom);
  FInfo.MaxZoom = static_cast<uint8_t>(MaxZoom);
  FInfo.Stamp = AStamp;
  FIdle.push_back(std::move(Connection));
}

// Defined here, where TConnection is complete, since destroying the list's unique_ptrs needs its
// destructor.
TMbtilesArchive::~TMbtilesArchive() = default;

std::optional<std::string> TMbtilesArchive::ReadTile(uint8_t z, uint32_t x, uint32_t y) const {
  std::unique_ptr<TConnection> Connection;
  {
    std::lock_guard Lock(FIdleLock);
    if (!FIdle.empty()) {
      Connection = std::move(FIdle.back());
      FIdle.pop_back();
    }
  }
  // Opened outside the lock, so that other readers need not wait. The pool thus grows with the
  // number of simultaneous reads.
  if (!Connection) {
    Connection = Connect();
    PrepareTileQuery(*Connection);
  }
  sqlite3_stmt* Query = Connection->TileQuery;
  // Rows are counted from the south (TMS), URLs from the north.
  int64_t Row = (int64_t{1} << z) - 1 - y;
  sqlite3_bind_int(Query, 1, z);
  sqlite3_bind_int64(Query, 2, x);
  sqlite3_bind_int64(Query, 3, Row);
  std::optional<std::string> Tile;
  int Step = sqlite3_step(Query);
  // An empty blob counts as no tile.
  if (Step == SQLITE_ROW && sqlite3_column_bytes(Query, 0) > 0) Tile = ColumnBlob(Query, 0);
  // The message is copied while this thread still holds the connection; after it is handed back
  // another thread may overwrite it.
  std::string Cause =
      Step == SQLITE_ROW || Step == SQLITE_DONE ? "" : sqlite3_errmsg(Connection->Database);
  // A stepped statement must be reset before it can be bound again.
  sqlite3_reset(Query);
  sqlite3_clear_bindings(Query);
  {
    std::lock_guard Lock(FIdleLock);
    FIdle.push_back(std::move(Connection));
  }
  // Thrown only now, so that a failed query still returns its connection to the pool.
  if (!Cause.empty()) Fail(Cause);
  return Tile;
}

} // namespace orvista::tiles
