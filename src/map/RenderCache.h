// What a full render reuses from the one before: the callbacks registered, and the
// shared texts (filled template, bridge script) that the control rendered last,
// each with the key of the inputs it was built from. A text is taken again only
// when a fresh key equals its key, so it is always the one a fresh build would give.
#pragma once

#include <cstdint>
#include <string>

#include "map/SharedRenderText.h"
#include "orvista/IWOrvista.h"

namespace orvista {

struct TOrvista::TRenderCache {
  // The session and name under which the 38 callbacks were last registered, and
  // the session's registration count just after.
  uint64_t CallBackSession = 0;
  std::string CallBackName;
  uint64_t CallBackRegistrations = 0;
  bool PointCallBacks = false; // whether the point layers' two were registered too

  detail::TSharedTextPtr Template; // the filled template
  detail::TSharedTextPtr Bridge;   // "<script>" + bridge + "</script>"
};

} // namespace orvista
