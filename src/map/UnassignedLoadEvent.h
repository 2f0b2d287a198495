// The one trap of the map's model: overlays added while the form is built reach
// the browser only through the tiles-loaded callback, which the page sends only
// when OnAsyncDownloadFinish is assigned.
#pragma once

namespace orvista {

class TOrvista;

namespace detail {

// Writes one line to standard error, once per control name and process, when Map
// holds markers, polylines or polygons while OnAsyncDownloadFinish is unassigned,
// e.g. "MAP1 holds 3 markers, 1 polyline but OnAsyncDownloadFinish is not assigned:
// they appear only through later callbacks". Called for every full render.
void WarnOverlaysWithoutLoadEvent(const TOrvista& Map);

} // namespace detail
} // namespace orvista
