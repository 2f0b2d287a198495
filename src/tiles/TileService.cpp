/*
 * Turns a request path into a checked tile address, reads that tile and wraps it in a status,
 * headers and body. The compressed or inflated form is settled before the ETag is made, because
 * the tag names the form and the 304 decision compares that tag. Nothing here keeps state between
 * requests: each answer follows from the archive and the three request strings.
 */
#include "tiles/TileService.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "platform/host/Gzip.h"
#include "tiles/Inflate.h"

namespace orvista::tiles {

namespace {

constexpr std::size_t MaxInflatedTileBytes = 64 * 1024 * 1024;

// ParseAddress caps the zoom at 30 before narrowing it, so z fits its byte.
struct TTileAddress {
  uint8_t z;
  uint32_t x, y;
};

// One decimal number of 1 to 10 digits, below 2^32.
bool ParseNumber(std::string_view Text, uint32_t& Value) {
  // Ten digits reach at most 9,999,999,999, which fits 64 bits, so from_chars cannot overflow and
  // its result needs no check. 4294967296 passes here and is refused by the UINT32_MAX test.
  if (Text.empty() || Text.size() > 10) return false;
  for (char C : Text)
    if (C < '0' || C > '9') return false;
  uint64_t V = 0;
  std::from_chars(Text.data(), Text.data() + Text.size(), V);
  if (V > UINT32_MAX) return false;
  Value = static_cast<uint32_t>(V);
  return true;
}

// Matches exactly, dot and lower case included. The extension is not compared with the archive's
// format, so ".png" is accepted for a vector tile as well.
bool KnownExtension(std::string_view Extension) {
  for (std::string_view Known : {".mvt", ".pbf", ".png", ".jpg", ".jpeg", ".webp", ".avif"})
    if (Extension == Known) return true;
  return false;
}

// For "3/5/2.png" the slashes are at 1 and 3, leaving "2.png", which is cut at its first dot to
// give z 3, x 5, y 2. A further slash stays in the y text and fails the digit check.
std::optional<TTileAddress> ParseAddress(std::string_view Path, const TTileArchiveInfo& Info) {
  std::size_t First = Path.find('/');
  if (First == std::string_view::npos) return std::nullopt;
  std::size_t Second = Path.find('/', First + 1);
  if (Second == std::string_view::npos) return std::nullopt;
  std::string_view YText = Path.substr(Second + 1);
  if (std::size_t Dot = YText.find('.'); Dot != std::string_view::npos) {
    if (!KnownExtension(YText.substr(Dot))) return std::nullopt;
    YText = YText.substr(0, Dot);
  }
  uint32_t Z, X, Y;
  if (!ParseNumber(Path.substr(0, First), Z) ||
      !ParseNumber(Path.substr(First + 1, Second - First - 1), X) || !ParseNumber(YText, Y))
    return std::nullopt;
  if (Z < Info.MinZoom || Z > Info.MaxZoom || Z > 30) return std::nullopt;
  // At zoom 3 the side is 8, so column 7 passes and 8 does not. The zoom check above has to come
  // first, as it bounds the shift.
  uint64_t Side = uint64_t{1} << Z;
  if (X >= Side || Y >= Side) return std::nullopt;
  return TTileAddress{static_cast<uint8_t>(Z), X, Y};
}

std::string_view EncodingName(TTileEncoding Encoding) {
  switch (Encoding) {
  case TTileEncoding::Gzip:
    return "gzip";
  case TTileEncoding::Brotli:
    return "br";
  case TTileEncoding::Zstd:
    return "zstd";
  default:
    return "";
  }
}

// Whether an If-None-Match value names ATag (or is "*").
bool TagListed(std::string_view List, std::string_view Tag) {
  while (!List.empty()) {
    std::size_t Comma = List.find(',');
    std::string_view Item = List.substr(0, Comma);
    while (!Item.empty() && (Item.front() == ' ' || Item.front() == '\t'))
      Item.remove_prefix(1);
    while (!Item.empty() && (Item.back() == ' ' || Item.back() == '\t'))
      Item.remove_suffix(1);
    // Dropping the weak mark lets W/"tag" match the same tag sent without it.
    if (Item.starts_with("W/")) Item.remove_prefix(2);
    if (Item == "*" || Item == Tag) return true;
    if (Comma == std::string_view::npos) break;
    List.remove_prefix(Comma + 1);
  }
  return false;
}

// Shared by malformed paths, addresses out of range and absent tiles, so a client sees no
// difference between them.
TTileAnswer NotFound() {
  TTileAnswer Answer;
  Answer.Status = 404;
  Answer.Headers = {{"Content-Type", "text/plain; charset=utf-8"}};
  Answer.Body = "no such tile\n";
  return Answer;
}

} // namespace

std::string TileUrlTemplate(std::string_view ABasePath, const TTileArchiveInfo& AInfo) {
  std::string Template(ABasePath);
  Template += "/tiles/{z}/{x}/{y}";
  // With base path "/app" and vector tiles of zooms 0 to 14 this yields
  // "/app/tiles/{z}/{x}/{y}.mvt#zooms=0-14".
  if (AInfo.Format == TTileFormat::Mvt) Template += ".mvt";
  Template += "#zooms=" + std::to_string(AInfo.MinZoom) + "-" + std::to_string(AInfo.MaxZoom);
  return Template;
}

std::string_view TileContentType(TTileFormat AFormat) {
  switch (AFormat) {
  case TTileFormat::Mvt:
    return "application/vnd.mapbox-vector-tile";
  case TTileFormat::Png:
    return "image/png";
  case TTileFormat::Jpeg:
    return "image/jpeg";
  case TTileFormat::Webp:
    return "image/webp";
  case TTileFormat::Avif:
    return "image/avif";
  default:
    return "application/octet-stream";
  }
}

TTileAnswer AnswerTileRequest(const TTileArchive& AArchive, std::string_view APath,
                              std::string_view AAcceptEncoding, std::string_view AIfNoneMatch) {
  const TTileArchiveInfo& Info = AArchive.Info();
  std::optional<TTileAddress> Address = ParseAddress(APath, Info);
  if (!Address) return NotFound();
  std::optional<std::string> Tile;
  // A read that throws becomes a 500 for this one request instead of an exception in the calling
  // server.
  try {
    Tile = AArchive.ReadTile(Address->z, Address->x, Address->y);
  } catch (const std::exception&) {
    TTileAnswer Answer;
    Answer.Status = 500;
    Answer.Headers = {{"Content-Type", "text/plain; charset=utf-8"}};
    Answer.Body = "tile archive damaged\n";
    return Answer;
  }
  if (!Tile) return NotFound();

  TTileEncoding Encoding = Info.Encoding;
  // Archives that do not say how tiles are compressed (and MBTiles, which never
  // says) often hold gzipped vector tiles: gzip's first bytes tell.
  if (Encoding == TTileEncoding::Identity && LooksGzipped(*Tile)) Encoding = TTileEncoding::Gzip;
  bool Inflated = false;
  if (Encoding == TTileEncoding::Gzip && !platform::host::AcceptsGzip(AAcceptEncoding)) {
    auto Plain = Inflate(*Tile, MaxInflatedTileBytes);
    if (Plain) {
      Tile = std::move(*Plain);
      Inflated = true;
    }
  }
  // The archive's stamp and the address name the bytes; "-z" marks the compressed form.
  bool Compressed = !Inflated && Encoding != TTileEncoding::Identity;
  // The longest tag takes 45 characters: 16 hex digits, a two-digit zoom, two ten-digit numbers,
  // three dashes, "-z" and the quotes. Stamp 0x1f with tile 3/5/2 compressed gives "1f-3-5-2-z" in
  // quotes.
  char Tag[80];
  std::snprintf(Tag, sizeof Tag, "\"%llx-%u-%u-%u%s\"", static_cast<unsigned long long>(Info.Stamp),
                unsigned{Address->z}, Address->x, Address->y, Compressed ? "-z" : "");

  TTileAnswer Answer;
  Answer.Headers.reserve(5);
  Answer.Headers.emplace_back("ETag", Tag);
  Answer.Headers.emplace_back("Cache-Control", TileCacheControl);
  // Encoding stays Gzip after inflating, so both forms carry Vary and a shared cache keeps them
  // apart; being set before the 304 return, it goes out there too.
  if (Encoding == TTileEncoding::Gzip) Answer.Headers.emplace_back("Vary", "Accept-Encoding");
  // Checked only after the read, so an absent tile is a 404 even when the client sends "*".
  if (!AIfNoneMatch.empty() && TagListed(AIfNoneMatch, Tag)) {
    Answer.Status = 304;
    return Answer;
  }
  Answer.Status = 200;
  Answer.Headers.emplace_back("Content-Type", TileContentType(Info.Format));
  if (Compressed) Answer.Headers.emplace_back("Content-Encoding", EncodingName(Encoding));
  Answer.Body = std::move(*Tile);
  return Answer;
}

} // namespace orvista::tiles
