// The characters an XML 1.0 document may hold, for the answers the host writes.
#pragma once

#include <string>
#include <string_view>

namespace orvista::platform::host {

// True when Text is well-formed UTF-8 made only of characters that XML 1.0 allows
// (tab, LF, CR, U+0020 to U+D7FF, U+E000 to U+FFFD, U+10000 to U+10FFFF).
bool IsXmlText(std::string_view Text);

// Appends Text with each character that XML 1.0 forbids, and each ill-formed UTF-8
// sequence (a maximal invalid subpart), replaced by U+FFFD: the reader sees that
// something was there, and the document stays well-formed.
void AppendXmlText(std::string& Out, std::string_view Text);

} // namespace orvista::platform::host
