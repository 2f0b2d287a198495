// The map control's polyline commands.
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaPolylines.h"
#include "overlays/polylines/PolylineScript.h"
#include <utility>

namespace orvista {

bool TOrvista::CreateMapPolyline(TPolyline* Polyline) {
  return MapPolylineToJS(*this, Polyline, false);
}

bool TOrvista::UpdateMapPolyline(TPolyline* Polyline) {
  return MapPolylineToJS(*this, Polyline, true);
}

// The browser moves later polylines down one position; the counter follows, so the
// next polyline constructed addresses the position where it will be appended.
bool TOrvista::DeleteMapPolyline(int32_t Id) {
  TPolylineCount.fetch_sub(1);
  std::string Script;
  Script.reserve(32);
  Script += "deleteMapPolyline(";
  AppendInteger(Script, Id);
  Script += ");";
  return ExecJScript(std::move(Script));
}

bool TOrvista::DeleteAllMapPolyline() {
  TPolylineCount = 0;
  return ExecJScript("deleteAllMapPolyline();");
}

} // namespace orvista
