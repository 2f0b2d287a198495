// Answers a tile request from an archive: the request's path below the tiles'
// mount ("z/x/y", optionally with an extension such as ".png" or ".mvt") in, the
// status, headers and body out, so that any HTTP server can serve it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tiles/TileArchive.h"

namespace orvista::tiles {

struct TTileAnswer {
  int Status = 404; // 200, 304 (the client's copy is current), 404 or 500
  std::vector<std::pair<std::string, std::string>> Headers;
  std::string Body;
};

// How long browsers and proxies may keep a tile without asking again.
inline constexpr std::string_view TileCacheControl = "public, max-age=86400";

// A tile, or 404 for a path that is not z/x/y in decimal, outside the archive's
// zooms or the zoom's 2^z columns and rows, or a tile the archive lacks. Gzipped
// tiles go out gzipped to clients that accept it and are inflated for the others.
// AIfNoneMatch is the request's If-None-Match (may be empty). A damaged archive
// answers 500.
TTileAnswer AnswerTileRequest(const TTileArchive& AArchive, std::string_view APath,
                              std::string_view AAcceptEncoding, std::string_view AIfNoneMatch);

// The tile URL template under which a host serves AArchive's tiles for the local
// maps engine: "<base path>/tiles/{z}/{x}/{y}", with ".mvt" for vector tiles, and
// "#zooms=MIN-MAX", the archive's zooms (read by the engine, never sent).
std::string TileUrlTemplate(std::string_view ABasePath, const TTileArchiveInfo& AInfo);

// The content type of a format's tiles.
std::string_view TileContentType(TTileFormat AFormat);

} // namespace orvista::tiles
