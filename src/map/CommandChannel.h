// How the command channel hands a script to the callback response: enclosed in a
// CDATA section, which the host writes out so that a "]]>" inside arrives intact.
#pragma once

#include <string_view>

namespace orvista {

inline constexpr std::string_view kCDataOpen = "<![CDATA[";
inline constexpr std::string_view kCDataClose = "]]>";

} // namespace orvista
