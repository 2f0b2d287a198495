// The web files compiled into the library (host.js, the local maps engine and its
// styles), generated from web/ at build time by cmake/EmbedWebAssets.cmake.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orvista::platform::host {

struct TEmbeddedFile {
  std::string_view UrlPath; // "/host.js", "/maps/api/js", ...
  std::string_view Content;
  int64_t ModifiedUnixSeconds; // the source file's time when it was built in
};

// Every embedded file, ordered by URL path.
std::span<const TEmbeddedFile> EmbeddedWebFiles();

} // namespace orvista::platform::host
