// application/x-www-form-urlencoded bodies and percent-encoded URL parts.
#pragma once

#include <string>
#include <string_view>

#include "orvista/platform/Classes.h"

namespace orvista::platform::host {

// Decodes %XX escapes (and '+' as a space when APlusIsSpace). False for a
// malformed escape or a decoded NUL byte.
bool PercentDecode(std::string_view AText, std::string& AOut, bool APlusIsSpace);

// Appends one "name=value" line per field of a form body, both decoded, in body
// order. Empty pieces between '&' are skipped. False for a malformed escape.
bool ParseFormBody(std::string_view ABody, TStrings& AParams);
// The same, but AParams becomes the body's lines, each written over the storage of
// the line that held its place: a list used for request after request stops
// allocating. On failure AParams holds some of the lines.
bool ParseFormBodyInPlace(std::string_view ABody, TStrings& AParams);

} // namespace orvista::platform::host
