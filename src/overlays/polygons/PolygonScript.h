// The creation and update calls of the page's polygon functions.
#pragma once

#include <string>

namespace orvista {

class TOrvista;
class TMapPolygon;

// Appends "createMapPolygon(...);" (Update false) or "updateMapPolygon(ItemIndex - 1,
// ...);" (Update true) for Polygon to Out.
void AppendMapPolygonCall(std::string& Out, const TMapPolygon& Polygon, bool Update);

// Builds the creation or update call for Polygon and sends it through Orvista's
// command channel; the channel's result. A null polygon sends nothing (false).
bool MapPolygonToJS(TOrvista& Orvista, const TMapPolygon* Polygon, bool Update);

} // namespace orvista
