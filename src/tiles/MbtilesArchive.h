// An MBTiles archive (an SQLite database with a "tiles" table or view) opened
// read-only; each thread that reads borrows one of a few connections.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tiles/TileArchive.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orvista::tiles {

class TMbtilesArchive final : public TTileArchive {
public:
  // Throws std::runtime_error with the cause (the file's name is the caller's to add).
  TMbtilesArchive(const std::string& AFile, uint64_t AStamp);
  ~TMbtilesArchive() override;
  std::optional<std::string> ReadTile(uint8_t z, uint32_t x, uint32_t y) const override;

private:
  struct TConnection;
  std::unique_ptr<TConnection> Connect() const;
  static void PrepareTileQuery(TConnection& AConnection);

  std::string FFile;
  mutable std::mutex FIdleLock;
  mutable std::vector<std::unique_ptr<TConnection>> FIdle;
};

} // namespace orvista::tiles
