// Files served as they are: the web files at "/" (compiled in, or a folder given
// by the WebDir setting) and the Leaflet folder under "/leaflet/". Each answer
// carries validators (ETag, Last-Modified) so a browser revalidates with a 304
// instead of fetching again, and a gzip-coded body where the browser accepts it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace orvista::platform::host {

// What of a GET or HEAD request decides the answer.
struct TStaticRequest {
  std::string_view Path;        // URL path, query removed
  std::string_view IfNoneMatch; // header values, "" when absent
  std::string_view IfModifiedSince;
  std::string_view AcceptEncoding;
};

struct TStaticAnswer {
  bool NotModified = false; // 304: the browser's copy is current; no body
  std::string_view ContentType;
  std::string ETag;
  std::string LastModified;
  bool Gzipped = false;            // Content-Encoding: gzip
  bool VaryAcceptEncoding = false; // the file has a gzip form, so caches must key on it
  std::shared_ptr<const std::string> Body;
};

class TStaticFiles {
public:
  // An empty AWebDir serves the web files compiled into the library.
  // AClustererDir, when given, is served under "/markerclusterer/".
  TStaticFiles(std::filesystem::path AWebDir, std::filesystem::path ALeafletDir,
               std::filesystem::path AClustererDir = {});
  ~TStaticFiles();

  // The answer for the file at the request's path; nothing when there is no such
  // file (or the path is not a plain one, see ResolveStaticPath).
  std::optional<TStaticAnswer> Find(const TStaticRequest& ARequest) const;

  // One file in both forms, with its validators.
  struct TEntry;

private:
  std::shared_ptr<const TEntry> DiskEntry(const std::filesystem::path& AFile) const;

  std::filesystem::path FWebDir;
  std::filesystem::path FLeafletDir;
  std::filesystem::path FClustererDir;
  // Files read from disk, kept while their time and size stay the same.
  mutable std::mutex FDiskMutex;
  mutable std::map<std::string, std::shared_ptr<const TEntry>> FDiskEntries;
};

// Maps a URL path below a folder to a file path. Only plain segments of
// [A-Za-z0-9._~-] that do not start with "." are accepted (after %-decoding), so
// no request can leave the folder or reach a hidden file. Nothing for any other path.
std::optional<std::filesystem::path> ResolveStaticPath(const std::filesystem::path& ARoot,
                                                       std::string_view AUrlPath);

// The Content-Type of a served file by its extension; the maps engine loader
// (".../maps/api/js", no extension) is JavaScript.
std::string_view ContentTypeFor(const std::filesystem::path& AFile);

// The whole file, or nothing when it is missing, not a regular file or unreadable.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& AFile);

} // namespace orvista::platform::host
