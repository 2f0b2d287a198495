// gzip compression of answers (zlib), and whether a request accepts it.
#pragma once

#include <string>
#include <string_view>

namespace orvista::platform::host {

// AData as one gzip member (RFC 1952), at zlib's default level.
std::string GzipCompress(std::string_view AData);

// Whether an Accept-Encoding header value accepts gzip: "gzip" (or "x-gzip"), or
// "*" when gzip is not named, with a q-value above 0.
bool AcceptsGzip(std::string_view AAcceptEncoding);

} // namespace orvista::platform::host
