// Placeholders for overlay commands that are still being written; the real
// definitions replace these weak ones as soon as they are linked in.
#include "orvista/IWOrvista.h"

namespace orvista {
__attribute__((weak)) bool TOrvista::CreateMapPolyline(TPolyline*) { return true; }
__attribute__((weak)) bool TOrvista::UpdateMapPolyline(TPolyline*) { return true; }
__attribute__((weak)) bool TOrvista::DeleteMapPolyline(int32_t) { return true; }
__attribute__((weak)) bool TOrvista::DeleteAllMapPolyline() { return true; }
__attribute__((weak)) bool TOrvista::CreateMapPolygon(TMapPolygon*) { return true; }
__attribute__((weak)) bool TOrvista::UpdateMapPolygon(TMapPolygon*) { return true; }
__attribute__((weak)) bool TOrvista::DeleteMapPolygon(int32_t) { return true; }
__attribute__((weak)) bool TOrvista::DeleteAllMapPolygon() { return true; }
} // namespace orvista
