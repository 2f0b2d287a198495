// The map control's polygon commands.
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaPolygons.h"
#include "overlays/polygons/PolygonScript.h"
#include <utility>

namespace orvista {

bool TOrvista::CreateMapPolygon(TMapPolygon* Polygon) {
  return MapPolygonToJS(*this, Polygon, false);
}

bool TOrvista::UpdateMapPolygon(TMapPolygon* Polygon) {
  return MapPolygonToJS(*this, Polygon, true);
}

// The browser moves later shapes down one position; the counter follows, so the
// next polygon constructed addresses the position where it will be appended.
bool TOrvista::DeleteMapPolygon(int32_t Id) {
  TPolygonCount.fetch_sub(1);
  std::string Script;
  Script.reserve(32);
  Script += "deleteMapPolygon(";
  AppendInteger(Script, Id);
  Script += ");";
  return ExecJScript(std::move(Script));
}

bool TOrvista::DeleteAllMapPolygon() {
  TPolygonCount = 0;
  return ExecJScript("deleteAllMapPolygon();");
}

} // namespace orvista
