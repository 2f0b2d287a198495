/*
 * Builds the compile-time table that ties a browser event to its script list, its bridge function,
 * its field writes and its server handlers. Small constexpr helpers each take a row by value and
 * return a changed copy, so a row is written as nested calls with the basic event innermost. A
 * compile-time check then proves that script lists and registration places are dealt out one to a
 * row, and only on that ground is the table inverted into registration order. The callback table
 * handed to the host is made from that inverted order, so a callback's name and its handler come
 * from the same row.
 */
#include "map/EventTable.h"

#include <string>
#include <vector>

namespace orvista::detail {

namespace {
// An event that raises its own callback when Async is assigned (or always, for a
// null Async) and runs nothing else.
constexpr TClientEvent Event(std::string_view Name, TScriptEvent List, std::string_view Params,
                             TFieldWrites Writes, THandlerTest Async, TCallBackHandler Handler,
                             int Registered) {
  // Starts from the member defaults, so what is not set here stays off: no submit path, no guard,
  // no sync flag. The helpers below switch these on for the rows that need them.
  TClientEvent Row{};
  // One name serves for the event, the bridge function and the callback. A row where they differ
  // goes through Renamed, which replaces the last two.
  Row.Name = Row.Function = Row.CallBack = Name;
  Row.Params = Params;
  Row.Writes = Writes;
  Row.ScriptList = List;
  Row.AsyncAssigned = Async;
  Row.Handler = Handler;
  Row.Registered = Registered;
  return Row;
}

// Adds the synchronous path to a row. The test and the raiser belong together: the path is taken
// when this test holds and the row's async test does not, so an event with both handlers assigned
// raises its async callback and does not submit. Raise is a plain function pointer, so a lambda
// passed here cannot capture anything and must take what it needs from the map it is given.
constexpr TClientEvent Submitting(TClientEvent Row, THandlerTest Assigned,
                                  void (*Raise)(TOrvista&)) {
  Row.SubmitAssigned = Assigned;
  Row.RaiseSubmitted = Raise;
  return Row;
}

// Marks a row whose bridge function sets syncEventStarted whether or not a handler is assigned.
// The guards on MapMouseMove and MapMove test that same script variable, so their callbacks hold
// back once a click or double click has set it.
constexpr TClientEvent StartingSyncEvent(TClientEvent Row) {
  Row.StartsSyncEvent = true;
  return Row;
}

// Guard is script text that must leave exactly one brace open, because a single "}" is written
// after the callback to close it. A guard with balanced braces, or with two open ones, would break
// the bridge script.
constexpr TClientEvent Guarded(TClientEvent Row, std::string_view Guard) {
  Row.MoveGuard = Guard;
  return Row;
}

// An event whose bridge function and callback are not named as the event is.
constexpr TClientEvent Renamed(TClientEvent Row, std::string_view Function,
                               std::string_view CallBack) {
  // Name is left alone, as it still names the browser event. For the right click on a map called
  // MAP1, the bridge function becomes MAP1ExternalMapMapClick while the callback stays
  // MAP1.DoOnAsyncMapClick.
  Row.Function = Function;
  Row.CallBack = CallBack;
  return Row;
}

// The text of each pair goes into the setHI call as it stands, so it must be a parameter of the
// same row or a literal, as the "0" in the MapClick row is. A list holds at most five writes; a
// sixth would index past its array and stop the build.
constexpr TFieldWrites kPointer = {
    {sfLatitude, "lat"}, {sfLongitude, "lon"}, {sfPointerX, "x"}, {sfPointerY, "y"}};
// Takes the same four parameters as kPointer, but the position lands in the centre fields, so
// moving the map does not overwrite the last clicked latitude and longitude.
constexpr TFieldWrites kCentre = {
    {sfCenterLatitude, "lat"}, {sfCenterLongitude, "lon"}, {sfPointerX, "x"}, {sfPointerY, "y"}};
// Parameters are matched by name, not by place: title comes first in kMarkerParams yet is written
// last here. Renaming a parameter means changing both.
constexpr TFieldWrites kMarker = {{sfLatitude, "lat"},
                                  {sfLongitude, "lon"},
                                  {sfMarkerIndex, "IdMarker"},
                                  {sfMarkerTitle, "title"}};
constexpr std::string_view kMarkerParams = "title, IdMarker, lat, lon";
constexpr std::string_view kPointerParams = "lat, lon, x, y";
using O = TOrvista;
} // namespace

// The number closing each Event call is the row's place in the registration order, which is
// separate from the row order. MapClick is the first row but has place 23, while MarkerClick, far
// below it, has place 0. Moving a row changes the order of the bridge script and leaves the
// registration order as it was.
constexpr std::array<TClientEvent, kClientEventCount> TClientEventTable::Rows = {
    // A map click also reports the left button: its listener gives none, and a
    // button left over from an earlier overlay or right click would be wrong.
    StartingSyncEvent(Submitting(
        Event("MapClick", seMapClick, kPointerParams,
              {{sfLatitude, "lat"}, {sfLongitude, "lon"}, {sfPointerX, "x"}, {sfPointerY, "y"},
               {sfButton, "0"}},
              Assigned<&O::OnAsyncMapClick>, &O::DoOnAsyncMapClick, 23),
        Assigned<&O::OnMapClick>,
        [](O& M) { M.OnMapClick(&M, M.FLatitude, M.FLongitude, M.FX, M.FY); })),
    StartingSyncEvent(Submitting(
        Event("MapDblClick", seMapDblClick, kPointerParams, kPointer,
              Assigned<&O::OnAsyncMapDblClick>, &O::DoOnAsyncMapDblClick, 24),
        Assigned<&O::OnMapDblClick>,
        [](O& M) { M.OnMapDblClick(&M, M.FLatitude, M.FLongitude, M.FX, M.FY); })),
    Guarded(Event("MapMouseMove", seMapMouseMove, kPointerParams, kPointer,
                  Assigned<&O::OnAsyncMapMouseMove>, &O::DoOnAsyncMapMouseMove, 34),
            "if (! syncEventStarted){"),
    Event("MapMouseExit", seMapMouseExit, kPointerParams, kPointer,
          Assigned<&O::OnAsyncMapMouseExit>, &O::DoOnAsyncMapMouseExit, 36),
    Event("MapMouseEnter", seMapMouseEnter, kPointerParams, kPointer,
          Assigned<&O::OnAsyncMapMouseEnter>, &O::DoOnAsyncMapMouseEnter, 35),
    Event("MapMoveStart", seMapMoveStart, kPointerParams, kCentre,
          Assigned<&O::OnAsyncMapMoveStart>, &O::DoOnAsyncMapMoveStart, 25),
    Event("MapMoveEnd", seMapMoveEnd, kPointerParams, kCentre, nullptr, &O::DoOnAsyncMapMoveEnd,
          26),
    Guarded(Event("MapMove", seMapMove, "lat, lon",
                  {{sfCenterLatitude, "lat"}, {sfCenterLongitude, "lon"}},
                  Assigned<&O::OnAsyncMapMove>, &O::DoOnAsyncMapMove, 27),
            "if (! syncEventStarted) {"),
    Event("MapTilesLoad", seDownloadFinish, "", {}, Assigned<&O::OnAsyncDownloadFinish>,
          &O::DoOnAsyncMapTilesLoad, 29),
    Event("MapIdle", seMapIdle, "", {}, Assigned<&O::OnAsyncMapIdle>, &O::DoOnAsyncMapIdle, 30),
    Event("BoundsRetrieved", seBoundsRetrieved, "nelat, nelon, swlat, swlon",
          {{sfNorthEastLatitude, "nelat"},
           {sfNorthEastLongitude, "nelon"},
           {sfSouthWestLatitude, "swlat"},
           {sfSouthWestLongitude, "swlon"}},
          Assigned<&O::OnAsyncBoundsRetrieved>, &O::DoOnAsyncBoundsRetrieved, 22),
    Renamed(Event("OrvistaError", seOrvistaError, "ErrorType", {{sfErrorType, "ErrorType"}},
                  Assigned<&O::OnAsyncOrvistaError>, &O::DoOnAsyncZAverError, 37),
            "ZAverError", "ZAverError"),
    Submitting(Event("PolylineClick", sePolylineClick, "IdMarker, MouseButton",
                     {{sfPolylineIndex, "IdMarker"}, {sfButton, "MouseButton"}},
                     Assigned<&O::OnAsyncPolylineClick>, &O::DoOnAsyncPolylineClick, 10),
               Assigned<&O::OnPolylineClick>,
               [](O& M) { M.OnPolylineClick(&M, M.FIdPolyline, M.FButton); }),
    Submitting(Event("PolylineDblClick", sePolylineDblClick, "IdPolyline",
                     {{sfPolylineIndex, "IdPolyline"}}, Assigned<&O::OnAsyncPolylineDblClick>,
                     &O::DoOnAsyncPolylineDblClick, 11),
               Assigned<&O::OnPolylineDblClick>,
               [](O& M) { M.OnPolylineDblClick(&M, M.FIdPolyline); }),
    Event("PolylineMouseDown", sePolylineMouseDown, "IdPolyline", {{sfPolylineIndex, "IdPolyline"}},
          Assigned<&O::OnAsyncPolylineMouseDown>, &O::DoOnAsyncPolylineMouseDown, 12),
    Event("PolylineMouseExit", sePolylineMouseExit, "IdPolyline", {{sfPolylineIndex, "IdPolyline"}},
          Assigned<&O::OnAsyncPolylineMouseExit>, &O::DoOnAsyncPolylineMouseExit, 15),
    Event("PolylineMouseEnter", sePolylineMouseEnter, "IdPolyline",
          {{sfPolylineIndex, "IdPolyline"}}, Assigned<&O::OnAsyncPolylineMouseEnter>,
          &O::DoOnAsyncPolylineMouseEnter, 14),
    Event("PolylineMouseUp", sePolylineMouseUp, "IdPolyline", {{sfPolylineIndex, "IdPolyline"}},
          Assigned<&O::OnAsyncPolylineMouseUp>, &O::DoOnAsyncPolylineMouseUp, 13),
    Submitting(Event("PolygonClick", sePolygonClick, "IdPolygon, MouseButton",
                     {{sfPolygonIndex, "IdPolygon"}, {sfButton, "MouseButton"}},
                     Assigned<&O::OnAsyncPolygonClick>, &O::DoOnAsyncPolygonClick, 16),
               Assigned<&O::OnPolygonClick>,
               [](O& M) { M.OnPolygonClick(&M, M.FIdPolygon, M.FButton); }),
    Submitting(Event("PolygonDblClick", sePolygonDblClick, "IdPolygon",
                     {{sfPolygonIndex, "IdPolygon"}}, Assigned<&O::OnAsyncPolygonDblClick>,
                     &O::DoOnAsyncPolygonDblClick, 17),
               Assigned<&O::OnPolygonDblClick>,
               [](O& M) { M.OnPolygonDblClick(&M, M.FIdPolygon); }),
    Event("PolygonMouseDown", sePolygonMouseDown, "IdPolygon", {{sfPolygonIndex, "IdPolygon"}},
          Assigned<&O::OnAsyncPolygonMouseDown>, &O::DoOnAsyncPolygonMouseDown, 18),
    Event("PolygonMouseExit", sePolygonMouseExit, "IdPolygon", {{sfPolygonIndex, "IdPolygon"}},
          Assigned<&O::OnAsyncPolygonMouseExit>, &O::DoOnAsyncPolygonMouseExit, 21),
    Event("PolygonMouseEnter", sePolygonMouseEnter, "IdPolygon", {{sfPolygonIndex, "IdPolygon"}},
          Assigned<&O::OnAsyncPolygonMouseEnter>, &O::DoOnAsyncPolygonMouseEnter, 20),
    Event("PolygonMouseUp", sePolygonMouseUp, "IdPolygon", {{sfPolygonIndex, "IdPolygon"}},
          Assigned<&O::OnAsyncPolygonMouseUp>, &O::DoOnAsyncPolygonMouseUp, 19),
    Event("MarkerInfoWindowCloseClick", seMarkerInfoWindowCloseClick, "IdMarker",
          {{sfMarkerIndex, "IdMarker"}}, Assigned<&O::OnAsyncMarkerInfoWindowCloseClick>,
          &O::DoOnAsyncMarkerInfoWindowCloseClick, 2),
    Submitting(Event("MarkerClick", seMarkerClick, "title, IdMarker, lat, lon, Button",
                     {{sfLatitude, "lat"},
                      {sfLongitude, "lon"},
                      {sfMarkerIndex, "IdMarker"},
                      {sfButton, "Button"},
                      {sfMarkerTitle, "title"}},
                     Assigned<&O::OnAsyncMarkerClick>, &O::DoOnAsyncMarkerClick, 0),
               Assigned<&O::OnMarkerClick>,
               [](O& M) {
                 // The handler is called without a test here; the Assigned test passed just above
                 // is what selects this path. The arguments follow the handler's signature, not
                 // the order of the row's writes.
                 M.OnMarkerClick(&M, M.FMarkerTitle, M.FIdMarker, M.FLatitude, M.FLongitude,
                                 M.FButton);
               }),
    Submitting(Event("MarkerDblClick", seMarkerDblClick, kMarkerParams, kMarker,
                     Assigned<&O::OnAsyncMarkerDblClick>, &O::DoOnAsyncMarkerDblClick, 1),
               Assigned<&O::OnMarkerDblClick>,
               [](O& M) {
                 // No button is passed, since kMarker does not write one and the field could still
                 // hold the value of an earlier event.
                 M.OnMarkerDblClick(&M, M.FMarkerTitle, M.FIdMarker, M.FLatitude, M.FLongitude);
               }),
    Event("MarkerMouseDown", seMarkerMouseDown, kMarkerParams, kMarker,
          Assigned<&O::OnAsyncMarkerMouseDown>, &O::DoOnAsyncMarkerMouseDown, 6),
    Event("MarkerMouseExit", seMarkerMouseExit, kMarkerParams, kMarker,
          Assigned<&O::OnAsyncMarkerMouseExit>, &O::DoOnAsyncMarkerMouseExit, 9),
    Event("MarkerMouseEnter", seMarkerMouseEnter, kMarkerParams, kMarker,
          Assigned<&O::OnAsyncMarkerMouseEnter>, &O::DoOnAsyncMarkerMouseEnter, 8),
    Event("MarkerMouseUp", seMarkerMouseUp, kMarkerParams, kMarker,
          Assigned<&O::OnAsyncMarkerMouseUp>, &O::DoOnAsyncMarkerMouseUp, 7),
    Event("MarkerDrag", seMarkerDrag, kMarkerParams, kMarker, Assigned<&O::OnAsyncMarkerDrag>,
          &O::DoOnAsyncMarkerDrag, 4),
    Event("MarkerDragStart", seMarkerDragStart, kMarkerParams, kMarker,
          Assigned<&O::OnAsyncMarkerDragStart>, &O::DoOnAsyncMarkerDragStart, 3),
    Event("MarkerDragEnd", seMarkerDragEnd, kMarkerParams, kMarker,
          Assigned<&O::OnAsyncMarkerDragEnd>, &O::DoOnAsyncMarkerDragEnd, 5),
    // The four below always raise their callback: their handlers keep the options
    // in step with the browser.
    Event("MapTypeChange", seMapTypeChange, "MapType", {{sfMapType, "MapType"}}, nullptr,
          &O::DoOnAsyncMapTypeChange, 33),
    Event("MapZoomChange", seMapZoomChange, "ZoomLevel", {{sfZoomLevel, "ZoomLevel"}}, nullptr,
          &O::DoOnAsyncMapZoomChange, 31),
    Event("MapCenterChange", seMapCenterChange, "lat, lon",
          {{sfCenterLatitude, "lat"}, {sfCenterLongitude, "lon"}}, nullptr,
          &O::DoOnAsyncMapCenterChange, 32),
    Event("StreetViewMove", seStreetViewMove, "lat, lon",
          {{sfStreetViewLatitude, "lat"}, {sfStreetViewLongitude, "lon"}}, nullptr,
          &O::DoOnAsyncStreetViewMove, 28),
    // The map's right click: the page's listener gives the position, the button (1)
    // and the pointer, and the map click's callback takes it, so a right click is
    // an ordinary map click to the server.
    Renamed(Event("MapClick", kNoScriptList, "lat, lon, button, x, y",
                  {{sfLatitude, "lat"},
                   {sfLongitude, "lon"},
                   {sfButton, "button"},
                   {sfPointerX, "x"},
                   {sfPointerY, "y"}},
                  Assigned<&O::OnAsyncMapClick>, nullptr, kNotRegistered),
            "MapMapClick", "MapClick"),
};

namespace {
// Each script list belongs to one row, and each place in the registration order
// to one row: a new row that forgets either, or takes another's, fails to build.
constexpr bool EachPlaceOnce() {
  // Both counters can share one size because kCallBackEventCount is defined as kScriptEventCount.
  std::array<int, kCallBackEventCount> Lists{}, Registrations{};
  for (const TClientEvent& Row : TClientEventTable::Rows) {
    // kNoScriptList equals the number of script lists, one past the last counter, so the right
    // click's row must be skipped before indexing.
    if (Row.ScriptList != kNoScriptList) ++Lists[Row.ScriptList];
    if (Row.Registered == kNotRegistered) continue;
    // Checked before the cast below, since a negative place would turn into a huge index. With 38
    // callbacks the valid places are 0 to 37.
    if (Row.Registered < 0 || Row.Registered >= static_cast<int>(kCallBackEventCount)) return false;
    ++Registrations[static_cast<size_t>(Row.Registered)];
  }
  // Testing for exactly one catches gaps and duplicates alike: if two rows claimed place 23 and
  // none claimed 24, the counts would be 2 and 0, and either one fails.
  for (size_t I = 0; I < kCallBackEventCount; ++I)
    if (Lists[I] != 1 || Registrations[I] != 1) return false;
  return true;
}
// The inversion below depends on this: without it a place could stay null, or one row could
// silently replace another.
static_assert(EachPlaceOnce(), "every script list and every registration place: one row each");

// The registered rows in their registration order.
constexpr std::array<const TClientEvent*, kCallBackEventCount> kRegistrationOrder = [] {
  // Begins as all null pointers, and each registered row then puts its own address at its place.
  // The rows have static storage, so the addresses are constant and stay valid for the whole run.
  std::array<const TClientEvent*, kCallBackEventCount> Order{};
  for (const TClientEvent& Row : TClientEventTable::Rows)
    if (Row.Registered != kNotRegistered) Order[static_cast<size_t>(Row.Registered)] = &Row;
  return Order;
}();
} // namespace

// The names and the dispatcher both index kRegistrationOrder, so the host's index for a name leads
// to the handler of the same row. The only row with a null Handler is the right click's, which is
// not registered and so cannot be reached from here.
const platform::TIWCallBackTable& MapCallBackTable() {
  // Built once, on the first call, and shared by all maps: the table holds no map, and the
  // dispatcher is given one with each call. That component must be a TOrvista, because the
  // static_cast does not check it.
  static const platform::TIWCallBackTable Table(
      [] {
        std::vector<std::string> Names;
        // Names are pushed in registration order, so place 0 gives DoOnAsyncMarkerClick and place
        // 37 gives DoOnAsyncZAverError. They carry no HTML name; the render passes that and the
        // "." as a prefix when it registers the table.
        for (const TClientEvent* Row : kRegistrationOrder)
          Names.push_back(std::string("DoOnAsync").append(Row->CallBack));
        return Names;
      }(),
      [](TComponent* Map, std::size_t Index, TStrings* EventParams) {
        (static_cast<TOrvista*>(Map)->*kRegistrationOrder[Index]->Handler)(EventParams);
      });
  return Table;
}

} // namespace orvista::detail
