// Gives every script element of a control's markup the page's nonce.
#pragma once

#include <string>
#include <string_view>

namespace orvista::platform::host {

// Appends AMarkup with ` nonce="ANonce"` written right after the name of each
// <script> start tag, so that it is the element's first attribute (a nonce the
// control wrote itself comes later and is ignored). The markup is read the way an
// HTML parser reads it: text inside script, style, textarea, title and the other
// raw-text elements, inside comments and inside attribute values is never taken
// for a tag, so script texts and attribute values reach the page unchanged.
void AppendWithScriptNonces(std::string& Out, std::string_view AMarkup, std::string_view ANonce);

} // namespace orvista::platform::host
