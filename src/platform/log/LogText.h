// Text from outside (posted fields, service answers, URLs) made safe for a log line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvista::platform {

// The longest text, in bytes, that LogText writes before its cut marker.
inline constexpr std::size_t kLogTextMaxBytes = 200;

// Text as one harmless log line: a backslash doubled; tab, CR and LF as "\t", "\r",
// "\n"; every other control character, DEL and each byte that is not well-formed
// UTF-8 as "\xHH"; C1 controls, line and paragraph separators and the
// direction overrides as "\uHHHH"; the rest as it is. Nothing in it can end the
// line, start another or steer a terminal. When the escaped text is longer than
// MaxBytes it is cut there (never inside an escape or a character) and
// "…(N bytes)" follows, N being Text's own size.
std::string LogText(std::string_view Text, std::size_t MaxBytes = kLogTextMaxBytes);

} // namespace orvista::platform
