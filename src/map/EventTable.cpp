/*
 * Builds two constant tables that connect events in the browser to handlers on the server. A row
 * of kClientEvents says which record fields an event writes and when it calls back or submits;
 * "DoOnAsync" plus its CallBack must be a name in kCallBacks. MapCallBackTable hands those names
 * to the platform together with a function that runs the handler at a given index on the map. The
 * two tables are ordered differently and meet only by name, so a new event needs an entry in both,
 * plus a branch in TOrvista::Submit if it submits.
 */
#include "map/EventTable.h"

namespace orvista::detail {

namespace {
// A lambda without captures, so it converts to the plain function pointer THandlerTest. It looks
// at the control when called, so a handler assigned after start-up is seen.
#define ASSIGNED(Event) [](const TOrvista& O) { return static_cast<bool>(O.Event); }

// Pads a list of writes to the fixed five slots. The unused slots are value-initialised and
// nothing marks them as unused, so each row must also pass the true count. A list longer than five
// would run past the array.
constexpr std::array<TFieldWrite, 5> W(std::initializer_list<TFieldWrite> List) {
  std::array<TFieldWrite, 5> Result{};
  size_t I = 0;
  for (const auto& Write : List)
    Result[I++] = Write;
  return Result;
}

// Four entries, so the rows using it pass 4 as their count; the same holds for the two lists
// below.
const std::array<TFieldWrite, 5> kPointer =
    W({{sfLatitude, "lat"}, {sfLongitude, "lon"}, {sfPointerX, "x"}, {sfPointerY, "y"}});
// Takes the same parameter names as kPointer but stores the position in the centre fields, so a
// map move does not overwrite the position of the last click.
const std::array<TFieldWrite, 5> kCentre = W(
    {{sfCenterLatitude, "lat"}, {sfCenterLongitude, "lon"}, {sfPointerX, "x"}, {sfPointerY, "y"}});
// A write finds its parameter by name, so the order here need not follow the parameter list, which
// starts with the title.
const std::array<TFieldWrite, 5> kMarker = W({{sfLatitude, "lat"},
                                              {sfLongitude, "lon"},
                                              {sfMarkerIndex, "IdMarker"},
                                              {sfMarkerTitle, "title"}});
// Must contain each name that kMarker writes from.
constexpr std::string_view kMarkerParams = "title, IdMarker, lat, lon";

// A row that never submits: no synchronous test, no submit name, no guard. The values are given by
// position and must stay in the member order of TClientEvent. The views point at the caller's
// text, so pass literals.
TClientEvent Plain(std::string_view Name, TScriptEvent List, std::string_view Params,
                   std::array<TFieldWrite, 5> Writes, uint8_t Count, THandlerTest Async) {
  std::string_view CallBack = Name;
  return {Name, List, Params, Writes, Count, Async, nullptr, "", CallBack, TMoveGuard::None, false};
}

// Starts from Plain, so the row keeps its callback as well and both tests are available.
// SubmitName must be lower case and known to TOrvista::Submit, which compares it with its own
// literals.
TClientEvent Submitting(std::string_view Name, TScriptEvent List, std::string_view Params,
                        std::array<TFieldWrite, 5> Writes, uint8_t Count, THandlerTest Async,
                        THandlerTest Sync, std::string_view SubmitName) {
  TClientEvent Event = Plain(Name, List, Params, Writes, Count, Async);
  Event.SyncAssigned = Sync;
  Event.SubmitName = SubmitName;
  return Event;
}
} // namespace

// Filled by explicit index: a skipped number would leave a blank row and a repeated one would
// replace the earlier row. A write's source may also be a constant, as the "0" of the first row,
// which therefore has no name in the parameter list. The table is filled at start-up, so static
// initialisers in other source files must not rely on it.
const std::array<TClientEvent, 38> kClientEvents = [] {
  std::array<TClientEvent, 38> T{};
  // A map click also reports the left button: its listener gives none, and a
  // button left over from an earlier overlay or right click would be wrong.
  T[0] = Submitting("MapClick", seMapClick, "lat, lon, x, y",
                    W({{sfLatitude, "lat"},
                       {sfLongitude, "lon"},
                       {sfPointerX, "x"},
                       {sfPointerY, "y"},
                       {sfButton, "0"}}),
                    5, ASSIGNED(OnAsyncMapClick), ASSIGNED(OnMapClick), "mapclick");
  // Set for the two map clicks that can submit; the guards on MapMouseMove and MapMove refer to
  // the same flag, syncEventStarted.
  T[0].SetsSyncStarted = true;
  // Four writes and no button, since neither double click handler takes one.
  T[1] = Submitting("MapDblClick", seMapDblClick, "lat, lon, x, y", kPointer, 4,
                    ASSIGNED(OnAsyncMapDblClick), ASSIGNED(OnMapDblClick), "mapdblclick");
  T[1].SetsSyncStarted = true;
  T[2] = Plain("MapMouseMove", seMapMouseMove, "lat, lon, x, y", kPointer, 4,
               ASSIGNED(OnAsyncMapMouseMove));
  // Mouse move and map move each have a guard value of their own; the other rows keep None.
  T[2].Guard = TMoveGuard::MouseMove;
  T[3] = Plain("MapMouseExit", seMapMouseExit, "lat, lon, x, y", kPointer, 4,
               ASSIGNED(OnAsyncMapMouseExit));
  T[4] = Plain("MapMouseEnter", seMapMouseEnter, "lat, lon, x, y", kPointer, 4,
               ASSIGNED(OnAsyncMapMouseEnter));
  T[5] = Plain("MapMoveStart", seMapMoveStart, "lat, lon, x, y", kCentre, 4,
               ASSIGNED(OnAsyncMapMoveStart));
  // No test, so the callback is raised even without a user handler: DoOnAsyncMapMoveEnd also
  // stores the new centre in the map options, which would go stale if the call were skipped.
  T[6] = Plain("MapMoveEnd", seMapMoveEnd, "lat, lon, x, y", kCentre, 4, nullptr);
  // Unlike the start and end of a move, this row passes no pointer position, hence the count of 2.
  T[7] = Plain("MapMove", seMapMove, "lat, lon",
               W({{sfCenterLatitude, "lat"}, {sfCenterLongitude, "lon"}}), 2,
               ASSIGNED(OnAsyncMapMove));
  T[7].Guard = TMoveGuard::Move;
  // The names differ along the way: the callback is DoOnAsyncMapTilesLoad, while the script list
  // and the user's event are called DownloadFinish. Nothing is written to the record.
  T[8] = Plain("MapTilesLoad", seDownloadFinish, "", {}, 0, ASSIGNED(OnAsyncDownloadFinish));
  T[9] = Plain("MapIdle", seMapIdle, "", {}, 0, ASSIGNED(OnAsyncMapIdle));
  // SetValue reads these four fields into the corners of FBounds.
  T[10] = Plain("BoundsRetrieved", seBoundsRetrieved, "nelat, nelon, swlat, swlon",
                W({{sfNorthEastLatitude, "nelat"},
                   {sfNorthEastLongitude, "nelon"},
                   {sfSouthWestLatitude, "swlat"},
                   {sfSouthWestLongitude, "swlon"}}),
                4, ASSIGNED(OnAsyncBoundsRetrieved));
  T[11] = Plain("OrvistaError", seOrvistaError, "ErrorType", W({{sfErrorType, "ErrorType"}}), 1,
                ASSIGNED(OnAsyncOrvistaError));
  // Plain would have left "OrvistaError" here, giving DoOnAsyncOrvistaError, which kCallBacks does
  // not contain. The replacement leads to DoOnAsyncZAverError.
  T[11].CallBack = "ZAverError";
  // The parameter is called IdMarker, but the field written is the polyline index, so the value
  // arrives in FIdPolyline.
  T[12] = Submitting("PolylineClick", sePolylineClick, "IdMarker, MouseButton",
                     W({{sfPolylineIndex, "IdMarker"}, {sfButton, "MouseButton"}}), 2,
                     ASSIGNED(OnAsyncPolylineClick), ASSIGNED(OnPolylineClick), "polylineclick");
  T[13] = Submitting("PolylineDblClick", sePolylineDblClick, "IdPolyline",
                     W({{sfPolylineIndex, "IdPolyline"}}), 1, ASSIGNED(OnAsyncPolylineDblClick),
                     ASSIGNED(OnPolylineDblClick), "polylinedblclick");
  // The mouse rows for polylines, and those for polygons further down, carry only the index; the
  // matching handlers pass nothing else.
  T[14] = Plain("PolylineMouseDown", sePolylineMouseDown, "IdPolyline",
                W({{sfPolylineIndex, "IdPolyline"}}), 1, ASSIGNED(OnAsyncPolylineMouseDown));
  T[15] = Plain("PolylineMouseExit", sePolylineMouseExit, "IdPolyline",
                W({{sfPolylineIndex, "IdPolyline"}}), 1, ASSIGNED(OnAsyncPolylineMouseExit));
  T[16] = Plain("PolylineMouseEnter", sePolylineMouseEnter, "IdPolyline",
                W({{sfPolylineIndex, "IdPolyline"}}), 1, ASSIGNED(OnAsyncPolylineMouseEnter));
  T[17] = Plain("PolylineMouseUp", sePolylineMouseUp, "IdPolyline",
                W({{sfPolylineIndex, "IdPolyline"}}), 1, ASSIGNED(OnAsyncPolylineMouseUp));
  // The button travels with the index because both the callback and the submitted event report it.
  T[18] = Submitting("PolygonClick", sePolygonClick, "IdPolygon, MouseButton",
                     W({{sfPolygonIndex, "IdPolygon"}, {sfButton, "MouseButton"}}), 2,
                     ASSIGNED(OnAsyncPolygonClick), ASSIGNED(OnPolygonClick), "polygonclick");
  T[19] = Submitting("PolygonDblClick", sePolygonDblClick, "IdPolygon",
                     W({{sfPolygonIndex, "IdPolygon"}}), 1, ASSIGNED(OnAsyncPolygonDblClick),
                     ASSIGNED(OnPolygonDblClick), "polygondblclick");
  T[20] = Plain("PolygonMouseDown", sePolygonMouseDown, "IdPolygon",
                W({{sfPolygonIndex, "IdPolygon"}}), 1, ASSIGNED(OnAsyncPolygonMouseDown));
  T[21] = Plain("PolygonMouseExit", sePolygonMouseExit, "IdPolygon",
                W({{sfPolygonIndex, "IdPolygon"}}), 1, ASSIGNED(OnAsyncPolygonMouseExit));
  T[22] = Plain("PolygonMouseEnter", sePolygonMouseEnter, "IdPolygon",
                W({{sfPolygonIndex, "IdPolygon"}}), 1, ASSIGNED(OnAsyncPolygonMouseEnter));
  T[23] = Plain("PolygonMouseUp", sePolygonMouseUp, "IdPolygon", W({{sfPolygonIndex, "IdPolygon"}}),
                1, ASSIGNED(OnAsyncPolygonMouseUp));
  // Only the index is written, so the title and position in the record are not refreshed by this
  // event, and its handler does not pass them.
  T[24] = Plain("MarkerInfoWindowCloseClick", seMarkerInfoWindowCloseClick, "IdMarker",
                W({{sfMarkerIndex, "IdMarker"}}), 1, ASSIGNED(OnAsyncMarkerInfoWindowCloseClick));
  // Uses all five slots; a sixth field would need a larger array in TFieldWrite lists, W and
  // TClientEvent alike.
  T[25] = Submitting("MarkerClick", seMarkerClick, "title, IdMarker, lat, lon, Button",
                     W({{sfLatitude, "lat"},
                        {sfLongitude, "lon"},
                        {sfMarkerIndex, "IdMarker"},
                        {sfButton, "Button"},
                        {sfMarkerTitle, "title"}}),
                     5, ASSIGNED(OnAsyncMarkerClick), ASSIGNED(OnMarkerClick), "markerclick");
  // The shared marker list has no button, which matches both double click handlers.
  T[26] = Submitting("MarkerDblClick", seMarkerDblClick, kMarkerParams, kMarker, 4,
                     ASSIGNED(OnAsyncMarkerDblClick), ASSIGNED(OnMarkerDblClick), "markerdblclick");
  T[27] = Plain("MarkerMouseDown", seMarkerMouseDown, kMarkerParams, kMarker, 4,
                ASSIGNED(OnAsyncMarkerMouseDown));
  T[28] = Plain("MarkerMouseExit", seMarkerMouseExit, kMarkerParams, kMarker, 4,
                ASSIGNED(OnAsyncMarkerMouseExit));
  T[29] = Plain("MarkerMouseEnter", seMarkerMouseEnter, kMarkerParams, kMarker, 4,
                ASSIGNED(OnAsyncMarkerMouseEnter));
  T[30] = Plain("MarkerMouseUp", seMarkerMouseUp, kMarkerParams, kMarker, 4,
                ASSIGNED(OnAsyncMarkerMouseUp));
  T[31] = Plain("MarkerDrag", seMarkerDrag, kMarkerParams, kMarker, 4, ASSIGNED(OnAsyncMarkerDrag));
  T[32] = Plain("MarkerDragStart", seMarkerDragStart, kMarkerParams, kMarker, 4,
                ASSIGNED(OnAsyncMarkerDragStart));
  T[33] = Plain("MarkerDragEnd", seMarkerDragEnd, kMarkerParams, kMarker, 4,
                ASSIGNED(OnAsyncMarkerDragEnd));
  // This row and the three after it have no test, for the reason given at MapMoveEnd: their
  // handlers update the map or street view options before looking for a user handler.
  T[34] =
      Plain("MapTypeChange", seMapTypeChange, "MapType", W({{sfMapType, "MapType"}}), 1, nullptr);
  T[35] = Plain("MapZoomChange", seMapZoomChange, "ZoomLevel", W({{sfZoomLevel, "ZoomLevel"}}), 1,
                nullptr);
  T[36] = Plain("MapCenterChange", seMapCenterChange, "lat, lon",
                W({{sfCenterLatitude, "lat"}, {sfCenterLongitude, "lon"}}), 2, nullptr);
  // Street view has its own pair of fields, so moving in it leaves the map centre and the click
  // position alone.
  T[37] = Plain("StreetViewMove", seStreetViewMove, "lat, lon",
                W({{sfStreetViewLatitude, "lat"}, {sfStreetViewLongitude, "lon"}}), 2, nullptr);
  return T;
}();

// Makes the name and the member pointer from one token, so they cannot drift apart, and a misspelt
// handler does not compile.
#define CALLBACK(Name)                                                                             \
  TCallBackEntry {                                                                                 \
#Name, &TOrvista::Name                                                                         \
  }
// The position of an entry is the index under which it is dispatched. One entry too many fails to
// compile, but one too few would leave an empty name and a null handler at the end.
const std::array<TCallBackEntry, 38> kCallBacks = {
    CALLBACK(DoOnAsyncMarkerClick),
    CALLBACK(DoOnAsyncMarkerDblClick),
    CALLBACK(DoOnAsyncMarkerInfoWindowCloseClick),
    CALLBACK(DoOnAsyncMarkerDragStart),
    CALLBACK(DoOnAsyncMarkerDrag),
    CALLBACK(DoOnAsyncMarkerDragEnd),
    CALLBACK(DoOnAsyncMarkerMouseDown),
    CALLBACK(DoOnAsyncMarkerMouseUp),
    CALLBACK(DoOnAsyncMarkerMouseEnter),
    CALLBACK(DoOnAsyncMarkerMouseExit),
    CALLBACK(DoOnAsyncPolylineClick),
    CALLBACK(DoOnAsyncPolylineDblClick),
    CALLBACK(DoOnAsyncPolylineMouseDown),
    CALLBACK(DoOnAsyncPolylineMouseUp),
    CALLBACK(DoOnAsyncPolylineMouseEnter),
    CALLBACK(DoOnAsyncPolylineMouseExit),
    CALLBACK(DoOnAsyncPolygonClick),
    CALLBACK(DoOnAsyncPolygonDblClick),
    CALLBACK(DoOnAsyncPolygonMouseDown),
    CALLBACK(DoOnAsyncPolygonMouseUp),
    CALLBACK(DoOnAsyncPolygonMouseEnter),
    CALLBACK(DoOnAsyncPolygonMouseExit),
    CALLBACK(DoOnAsyncBoundsRetrieved),
    CALLBACK(DoOnAsyncMapClick),
    CALLBACK(DoOnAsyncMapDblClick),
    CALLBACK(DoOnAsyncMapMoveStart),
    CALLBACK(DoOnAsyncMapMoveEnd),
    CALLBACK(DoOnAsyncMapMove),
    CALLBACK(DoOnAsyncStreetViewMove),
    CALLBACK(DoOnAsyncMapTilesLoad),
    CALLBACK(DoOnAsyncMapIdle),
    CALLBACK(DoOnAsyncMapZoomChange),
    CALLBACK(DoOnAsyncMapCenterChange),
    CALLBACK(DoOnAsyncMapTypeChange),
    CALLBACK(DoOnAsyncMapMouseMove),
    CALLBACK(DoOnAsyncMapMouseEnter),
    CALLBACK(DoOnAsyncMapMouseExit),
    CALLBACK(DoOnAsyncZAverError),
};
#undef CALLBACK

// Built once, on the first call, and shared by every map, which is why the map is passed in on
// each dispatch. The cast to TOrvista is unchecked, so the table may be registered only for
// components of that type.
const platform::TIWCallBackTable& MapCallBackTable() {
  static const platform::TIWCallBackTable Table(
      [] {
        std::vector<std::string> Names;
        // Copies the names in table order, so index 0 stands for DoOnAsyncMarkerClick both in this
        // list and in the dispatch below.
        for (const auto& Entry : kCallBacks)
          Names.emplace_back(Entry.Name);
        return Names;
      }(),
      [](TComponent* Map, std::size_t Index, TStrings* EventParams) {
        (static_cast<TOrvista*>(Map)->*kCallBacks[Index].Handler)(EventParams);
      });
  return Table;
}

} // namespace orvista::detail
