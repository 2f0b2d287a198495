// The creation and update calls of the page's polyline functions.
#pragma once

#include <string>

namespace orvista {

class TOrvista;
class TPolyline;

// Appends "createMapPolyline(...);" (Update false) or "updateMapPolyline(ItemIndex -
// 1, ...);" (Update true) for Polyline to Out.
void AppendMapPolylineCall(std::string& Out, const TPolyline& Polyline, bool Update);

// Builds the creation or update call for Polyline and sends it through Orvista's
// command channel; the channel's result. A null polyline sends nothing (false).
bool MapPolylineToJS(TOrvista& Orvista, const TPolyline* Polyline, bool Update);

} // namespace orvista
