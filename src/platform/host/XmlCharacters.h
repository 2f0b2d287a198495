// The characters an XML 1.0 document may hold, for the answers the host writes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvista::platform::host {

// The length of Text's longest start made of ASCII bytes that XML carries as they
// are and that read back as written: U+0020 to U+007F, tab and LF (a CR is left
// out, as the XML reader turns it into a line end). Read eight bytes at a time.
// AHasBracket tells whether that start holds a ']': only then can it hold a "]]>",
// which would end a CDATA section.
std::size_t PlainAsciiPrefix(std::string_view Text, bool& AHasBracket);
std::size_t PlainAsciiPrefix(std::string_view Text);

// True when Text is well-formed UTF-8 made only of characters that XML 1.0 allows
// (tab, LF, CR, U+0020 to U+D7FF, U+E000 to U+FFFD, U+10000 to U+10FFFF).
bool IsXmlText(std::string_view Text);

// Appends Text with each character that XML 1.0 forbids, and each ill-formed UTF-8
// sequence (a maximal invalid subpart), replaced by U+FFFD: the reader sees that
// something was there, and the document stays well-formed.
void AppendXmlText(std::string& Out, std::string_view Text);

} // namespace orvista::platform::host
