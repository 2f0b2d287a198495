// Turning downloaded bytes into UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace orvista {

// True when Bytes is well-formed UTF-8.
bool IsValidUTF8(std::string_view Bytes);

// Bytes decoded as UTF-8 and written back as UTF-8: each ill-formed sequence (a
// maximal invalid subpart) becomes U+FFFD, as a lenient decoder shows it, so one bad
// byte costs one character and not the whole text.
std::string DecodeUTF8(std::string_view Bytes);

} // namespace orvista
