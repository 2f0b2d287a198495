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
// An answer of more than ScriptsPerElementFrom scripts carries them in runs of up
// to ScriptsPerElement in one element, <execute lengths="L1,L2,...">, whose text is
// the scripts one after the other and whose lengths attribute gives each one's
// length as the browser's XML reader sees it (UTF-16 units, CR LF read as one): the
// host client library cuts them apart again and runs each once, in order, a failing
// one not stopping the rest, with one evaluation for the run.
// A script given wrapped in one CDATA section is unwrapped first. Any "]]>"
// inside a script is split across two CDATA sections, so no text can end its
// section early; the browser joins the sections back into the same script.
// The document holds only characters that XML 1.0 allows: any other character in a
// script or a tag, and any ill-formed UTF-8, is written as U+FFFD, so no text can
// make the answer unreadable (script strings carry control characters as escapes).
inline constexpr std::size_t ScriptsPerElementFrom = 16;
inline constexpr std::size_t ScriptsPerElement = 1000;

std::string WriteCallBackResponse(const std::vector<std::unique_ptr<TIWXMLTag>>& AControlTags,
                                  const std::vector<std::string>& AScripts,
                                  std::string_view AError = {});

// The script itself: AScript without one enclosing "<![CDATA[" ... "]]>", if it has them.
std::string_view UnwrapCData(std::string_view AScript);

} // namespace orvista::platform::host
