/*
 * Checks the table of callbacks twice against one expected list. First the registered names are
 * compared by position, so a changed order fails as well as a missing name. Then a session posts
 * each callback to a map whose events all note their own name, and the note must match the event
 * listed beside the callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/EventTable.h"
#include "support/MapSession.h"
#include "support/StateRecord.h"

using namespace orvista;

namespace {
// Each callback in the order a render registers it, with the event its handler raises.
struct TRegistered {
  // The bare method name as the table holds it; the posts below put "MAP1." in front to address
  // the control.
  const char* CallBack;
  const char* Raises;
};
// The order of the rows is part of the test, so a new callback belongs at the position where it is
// registered. In most rows the event is the callback's name without "DoOnAsync". Two differ:
// DoOnAsyncMapTilesLoad raises DownloadFinish and DoOnAsyncZAverError raises OrvistaError.
const TRegistered kRegistered[] = {
    {"DoOnAsyncMarkerClick", "MarkerClick"},
    {"DoOnAsyncMarkerDblClick", "MarkerDblClick"},
    {"DoOnAsyncMarkerInfoWindowCloseClick", "MarkerInfoWindowCloseClick"},
    {"DoOnAsyncMarkerDragStart", "MarkerDragStart"},
    {"DoOnAsyncMarkerDrag", "MarkerDrag"},
    {"DoOnAsyncMarkerDragEnd", "MarkerDragEnd"},
    {"DoOnAsyncMarkerMouseDown", "MarkerMouseDown"},
    {"DoOnAsyncMarkerMouseUp", "MarkerMouseUp"},
    {"DoOnAsyncMarkerMouseEnter", "MarkerMouseEnter"},
    {"DoOnAsyncMarkerMouseExit", "MarkerMouseExit"},
    {"DoOnAsyncPolylineClick", "PolylineClick"},
    {"DoOnAsyncPolylineDblClick", "PolylineDblClick"},
    {"DoOnAsyncPolylineMouseDown", "PolylineMouseDown"},
    {"DoOnAsyncPolylineMouseUp", "PolylineMouseUp"},
    {"DoOnAsyncPolylineMouseEnter", "PolylineMouseEnter"},
    {"DoOnAsyncPolylineMouseExit", "PolylineMouseExit"},
    {"DoOnAsyncPolygonClick", "PolygonClick"},
    {"DoOnAsyncPolygonDblClick", "PolygonDblClick"},
    {"DoOnAsyncPolygonMouseDown", "PolygonMouseDown"},
    {"DoOnAsyncPolygonMouseUp", "PolygonMouseUp"},
    {"DoOnAsyncPolygonMouseEnter", "PolygonMouseEnter"},
    {"DoOnAsyncPolygonMouseExit", "PolygonMouseExit"},
    {"DoOnAsyncBoundsRetrieved", "BoundsRetrieved"},
    {"DoOnAsyncMapClick", "MapClick"},
    {"DoOnAsyncMapDblClick", "MapDblClick"},
    {"DoOnAsyncMapMoveStart", "MapMoveStart"},
    {"DoOnAsyncMapMoveEnd", "MapMoveEnd"},
    {"DoOnAsyncMapMove", "MapMove"},
    {"DoOnAsyncStreetViewMove", "StreetViewMove"},
    {"DoOnAsyncMapTilesLoad", "DownloadFinish"},
    {"DoOnAsyncMapIdle", "MapIdle"},
    {"DoOnAsyncMapZoomChange", "MapZoomChange"},
    {"DoOnAsyncMapCenterChange", "MapCenterChange"},
    {"DoOnAsyncMapTypeChange", "MapTypeChange"},
    {"DoOnAsyncMapMouseMove", "MapMouseMove"},
    {"DoOnAsyncMapMouseEnter", "MapMouseEnter"},
    {"DoOnAsyncMapMouseExit", "MapMouseExit"},
    {"DoOnAsyncZAverError", "OrvistaError"},
};
} // namespace

TEST(EventTable, RegistersEachHandlerInOrderAndEachRaisesItsOwnEvent) {
  const platform::TIWCallBackTable& Table = detail::MapCallBackTable();
  // Must stop the test when the counts differ, because the loop uses the table's count to index
  // kRegistered and could run past its end.
  ASSERT_EQ(Table.Count(), std::size(kRegistered));
  for (size_t I = 0; I < Table.Count(); ++I)
    EXPECT_EQ(Table.Name(I), kRegistered[I].CallBack) << I;

  test::TMapSession Session;
  TOrvista& Map = Session.Map();
  std::vector<std::string> Raised;
  // Builds a handler that ignores its arguments and notes a name. The generic parameter pack lets
  // the same lambda fit every event, whatever its signature. Name is captured by value, as the
  // parameter is gone once the outer lambda returns; Raised is shared by reference.
  auto Record = [&Raised](const char* Name) {
    return [&Raised, Name](auto&&...) { Raised.push_back(Name); };
  };
  // Every event in the list gets a handler, not just the one under test, so a callback wired to
  // the wrong event shows up by the wrong name and not merely as an empty list.
  Map.OnAsyncOrvistaError = Record("OrvistaError");
  Map.OnAsyncDownloadFinish = Record("DownloadFinish");
  Map.OnAsyncMapIdle = Record("MapIdle");
  Map.OnAsyncMarkerClick = Record("MarkerClick");
  Map.OnAsyncMarkerDblClick = Record("MarkerDblClick");
  Map.OnAsyncMarkerInfoWindowCloseClick = Record("MarkerInfoWindowCloseClick");
  Map.OnAsyncMarkerDragStart = Record("MarkerDragStart");
  Map.OnAsyncMarkerDrag = Record("MarkerDrag");
  Map.OnAsyncMarkerDragEnd = Record("MarkerDragEnd");
  Map.OnAsyncMarkerMouseDown = Record("MarkerMouseDown");
  Map.OnAsyncMarkerMouseUp = Record("MarkerMouseUp");
  Map.OnAsyncMarkerMouseEnter = Record("MarkerMouseEnter");
  Map.OnAsyncMarkerMouseExit = Record("MarkerMouseExit");
  Map.OnAsyncPolylineClick = Record("PolylineClick");
  Map.OnAsyncPolylineDblClick = Record("PolylineDblClick");
  Map.OnAsyncPolylineMouseDown = Record("PolylineMouseDown");
  Map.OnAsyncPolylineMouseUp = Record("PolylineMouseUp");
  Map.OnAsyncPolylineMouseEnter = Record("PolylineMouseEnter");
  Map.OnAsyncPolylineMouseExit = Record("PolylineMouseExit");
  Map.OnAsyncPolygonClick = Record("PolygonClick");
  Map.OnAsyncPolygonDblClick = Record("PolygonDblClick");
  Map.OnAsyncPolygonMouseDown = Record("PolygonMouseDown");
  Map.OnAsyncPolygonMouseUp = Record("PolygonMouseUp");
  Map.OnAsyncPolygonMouseEnter = Record("PolygonMouseEnter");
  Map.OnAsyncPolygonMouseExit = Record("PolygonMouseExit");
  Map.OnAsyncBoundsRetrieved = Record("BoundsRetrieved");
  Map.OnAsyncMapClick = Record("MapClick");
  Map.OnAsyncMapDblClick = Record("MapDblClick");
  Map.OnAsyncMapMoveStart = Record("MapMoveStart");
  Map.OnAsyncMapMoveEnd = Record("MapMoveEnd");
  Map.OnAsyncMapMove = Record("MapMove");
  Map.OnAsyncStreetViewMove = Record("StreetViewMove");
  Map.OnAsyncMapZoomChange = Record("MapZoomChange");
  Map.OnAsyncMapCenterChange = Record("MapCenterChange");
  Map.OnAsyncMapTypeChange = Record("MapTypeChange");
  Map.OnAsyncMapMouseMove = Record("MapMouseMove");
  Map.OnAsyncMapMouseEnter = Record("MapMouseEnter");
  Map.OnAsyncMapMouseExit = Record("MapMouseExit");
  for (const auto& Entry : kRegistered) {
    // The session is shared by all rows, so without this the names of earlier rows would still be
    // in the list.
    Raised.clear();
    // An empty field list is enough, since only the choice of event matters here. The row for
    // DoOnAsyncMapTilesLoad relies on being the first such post in this session, because
    // DownloadFinish is not raised a second time.
    auto Result = Session.Post(std::string("MAP1.") + Entry.CallBack, test::StateRecord({}));
    ASSERT_EQ(Result.Outcome, platform::TIWRequestOutcome::Ok) << Entry.CallBack << Result.Error;
    // Comparing the whole list also catches a callback that raises its event twice or raises
    // another one besides.
    EXPECT_EQ(Raised, std::vector<std::string>{Entry.Raises}) << Entry.CallBack;
  }
}
