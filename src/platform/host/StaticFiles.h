// Files served as they are: the web folder at "/" and the Leaflet folder under
// "/leaflet/".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvista::platform::host {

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
