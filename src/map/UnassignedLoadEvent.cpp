#include "map/UnassignedLoadEvent.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"

namespace orvista::detail {

namespace {
// "3 markers", "1 polyline"; nothing for none, joined by ", ".
void AppendCount(std::string& Out, int Count, const char* One, const char* Many) {
  if (Count == 0) return;
  if (!Out.empty()) Out += ", ";
  Out += std::to_string(Count);
  Out += ' ';
  Out += Count == 1 ? One : Many;
}
} // namespace

void WarnOverlaysWithoutLoadEvent(const TOrvista& Map) {
  if (Map.OnAsyncDownloadFinish) return;
  const int Markers = Map.Markers()->Count();
  const int Polylines = Map.Polylines()->Count();
  const int Polygons = Map.Polygons()->Count();
  if (Markers == 0 && Polylines == 0 && Polygons == 0) return;
  // Every session builds its own control of the same name: one line per name
  // tells the developer without filling the log.
  static std::mutex Mutex;
  static std::set<std::string, std::less<>> Warned;
  {
    std::lock_guard Lock(Mutex);
    if (!Warned.insert(Map.HTMLName()).second) return;
  }
  std::string Held;
  AppendCount(Held, Markers, "marker", "markers");
  AppendCount(Held, Polylines, "polyline", "polylines");
  AppendCount(Held, Polygons, "polygon", "polygons");
  std::fprintf(stderr,
               "%s holds %s but OnAsyncDownloadFinish is not assigned: they appear only through "
               "later callbacks\n",
               Map.HTMLName().c_str(), Held.c_str());
}

} // namespace orvista::detail
