// The text of one value of a parsed JSON document, as a member's text is read.
#pragma once

#include <string_view>

#include "orvista/IWOrvistaJSON.h"

namespace orvista {

// A string's content or a number's literal text, "true", "false" or "null"; empty
// for a container and for no value (null).
std::string_view JSONValueText(const TJSONValue* Value);

} // namespace orvista
