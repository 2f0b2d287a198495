// The literal text of a JSON number: trimming the blanks that follow a token and
// checking the number grammar, which the On-Demand reader leaves unchecked when a
// number is only read as text.
#pragma once

#include <string_view>

namespace orvista {

// Text without the JSON blanks (space, tab, CR, LF) at its end.
std::string_view TrimJSONBlanks(std::string_view Text);

// True when Text is exactly one number of the JSON grammar:
// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJSONNumber(std::string_view Text);

} // namespace orvista
