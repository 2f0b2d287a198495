// What a full render reuses from the one before: the callbacks registered, and the
// shared texts (filled template, bridge script) that the control rendered last,
// each with the key of the inputs it was built from. A text is taken again only
// when a fresh key equals its key, so it is always the one a fresh build would give.
#pragma once

#include <cstdint>
#include <string>

#include "map/SharedRenderText.h"
#include "orvista/IWOrvista.h"
#include "orvista/platform/IWApplication.h"

namespace orvista {

struct TOrvista::TRenderCache {
  // The callbacks registered at the last render, under that name: the control
  // owns them, so they go when it does.
  platform::TIWCallBackRegistration CallBacks;
  std::string CallBackName;
  bool PointCallBacks = false; // whether the point layers' two were registered too
  platform::TIWCallBackRegistration PointLayerView;
  platform::TIWCallBackRegistration PointClick;
  // The data and heatmap layers' four, as one table, while the control has any.
  platform::TIWCallBackRegistration DataCallBacks;
  std::string DataCallBackName;

  detail::TSharedTextPtr Template; // the filled template
  detail::TSharedTextPtr Bridge;   // "<script>" + bridge + "</script>"

  // The map's namespace in the page it rendered last ("" for the first map of its
  // form): its template, its bridge and the commands sent to it carry it.
  std::string Namespace;
};

} // namespace orvista
