// The XML document that answers an asynchronous callback.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "orvista/platform/IWHTMLTag.h"

namespace orvista::platform::host {

// <?xml version="1.0" encoding="UTF-8"?>
// <response>
//   <control id="..." type="..." .../>     one per control that rendered a tag
//   <execute><![CDATA[script]]></execute>  one per script, in the order added
// </response>
// A failed callback ends with <error>AError</error> after its scripts, when AError
// is not empty.
// A script given wrapped in one CDATA section is unwrapped first. Any "]]>"
// inside a script is split across two CDATA sections, so no text can end its
// section early; the browser joins the sections back into the same script.
// The document holds only characters that XML 1.0 allows: any other character in a
// script or a tag, and any ill-formed UTF-8, is written as U+FFFD, so no text can
// make the answer unreadable (script strings carry control characters as escapes).
std::string WriteCallBackResponse(const std::vector<std::unique_ptr<TIWXMLTag>>& AControlTags,
                                  const std::vector<std::string>& AScripts,
                                  std::string_view AError = {});

// The script itself: AScript without one enclosing "<![CDATA[" ... "]]>", if it has them.
std::string_view UnwrapCData(std::string_view AScript);

} // namespace orvista::platform::host
