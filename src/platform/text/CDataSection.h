// The delimiters of an XML CDATA section: the callback answer carries each script
// in one, and the command channel hands scripts over already enclosed.
#pragma once

#include <string_view>

namespace orvista::platform {

inline constexpr std::string_view kCDataOpen = "<![CDATA[";
inline constexpr std::string_view kCDataClose = "]]>";

} // namespace orvista::platform
