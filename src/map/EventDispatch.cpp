// The server side of the client events: the handler that each callback runs, and
// the submit of the synchronous events. The state record has been read into the
// control's fields (StateRecord.cpp) before either runs.
#include "map/EventTable.h"

#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

namespace {
// Raises Event with Arguments when it is assigned; an unassigned event is skipped.
template <typename TEvent, typename... TArguments>
void Raise(const TEvent& Event, TArguments&&... Arguments) {
  // An event with no handler tests false and is passed over. Nothing is caught here, so an
  // exception thrown by a handler leaves through the method that raised the event.
  if (Event) Event(std::forward<TArguments>(Arguments)...);
}
} // namespace

// ---- Marker events ----

void TOrvista::DoOnAsyncMarkerClick(TStrings* EventParams) {
  // The arguments are the control's own fields, so they describe the callback now being answered
  // and hold that meaning only until the next state record is read. Only the click passes FButton;
  // the double click and the other marker events do without it.
  Raise(OnAsyncMarkerClick, this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude,
        FButton);
}
void TOrvista::DoOnAsyncMarkerDblClick(TStrings* EventParams) {
  Raise(OnAsyncMarkerDblClick, this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude);
}
void TOrvista::DoOnAsyncMarkerInfoWindowCloseClick(TStrings* EventParams) {
  // Only the marker's id is passed here, so a handler that needs the title or position has to look
  // the marker up.
  Raise(OnAsyncMarkerInfoWindowCloseClick, this, EventParams, FIdMarker);
}
void TOrvista::DoOnAsyncMarkerDragStart(TStrings* EventParams) {
  Raise(OnAsyncMarkerDragStart, this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude);
}
void TOrvista::DoOnAsyncMarkerDrag(TStrings* EventParams) {
  Raise(OnAsyncMarkerDrag, this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude);
}
void TOrvista::DoOnAsyncMarkerDragEnd(TStrings* EventParams) {
  Raise(OnAsyncMarkerDragEnd, this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude);
}
void TOrvista::DoOnAsyncMarkerMouseDown(TStrings* EventParams) {
  Raise(OnAsyncMarkerMouseDown, this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude);
}
void TOrvista::DoOnAsyncMarkerMouseUp(TStrings* EventParams) {
  Raise(OnAsyncMarkerMouseUp, this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude);
}
void TOrvista::DoOnAsyncMarkerMouseEnter(TStrings* EventParams) {
  Raise(OnAsyncMarkerMouseEnter, this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude);
}
void TOrvista::DoOnAsyncMarkerMouseExit(TStrings* EventParams) {
  Raise(OnAsyncMarkerMouseExit, this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude);
}

// ---- Polyline and polygon events ----

void TOrvista::DoOnAsyncPolylineClick(TStrings* EventParams) {
  // Shape events identify the shape by id alone and carry no position; the click adds the button.
  Raise(OnAsyncPolylineClick, this, EventParams, FIdPolyline, FButton);
}
void TOrvista::DoOnAsyncPolylineDblClick(TStrings* EventParams) {
  Raise(OnAsyncPolylineDblClick, this, EventParams, FIdPolyline);
}
void TOrvista::DoOnAsyncPolylineMouseDown(TStrings* EventParams) {
  Raise(OnAsyncPolylineMouseDown, this, EventParams, FIdPolyline);
}
void TOrvista::DoOnAsyncPolylineMouseUp(TStrings* EventParams) {
  Raise(OnAsyncPolylineMouseUp, this, EventParams, FIdPolyline);
}
void TOrvista::DoOnAsyncPolylineMouseEnter(TStrings* EventParams) {
  Raise(OnAsyncPolylineMouseEnter, this, EventParams, FIdPolyline);
}
void TOrvista::DoOnAsyncPolylineMouseExit(TStrings* EventParams) {
  Raise(OnAsyncPolylineMouseExit, this, EventParams, FIdPolyline);
}
void TOrvista::DoOnAsyncPolygonClick(TStrings* EventParams) {
  Raise(OnAsyncPolygonClick, this, EventParams, FIdPolygon, FButton);
}
void TOrvista::DoOnAsyncPolygonDblClick(TStrings* EventParams) {
  Raise(OnAsyncPolygonDblClick, this, EventParams, FIdPolygon);
}
void TOrvista::DoOnAsyncPolygonMouseDown(TStrings* EventParams) {
  Raise(OnAsyncPolygonMouseDown, this, EventParams, FIdPolygon);
}
void TOrvista::DoOnAsyncPolygonMouseUp(TStrings* EventParams) {
  Raise(OnAsyncPolygonMouseUp, this, EventParams, FIdPolygon);
}
void TOrvista::DoOnAsyncPolygonMouseEnter(TStrings* EventParams) {
  Raise(OnAsyncPolygonMouseEnter, this, EventParams, FIdPolygon);
}
void TOrvista::DoOnAsyncPolygonMouseExit(TStrings* EventParams) {
  Raise(OnAsyncPolygonMouseExit, this, EventParams, FIdPolygon);
}

// ---- Map events ----

void TOrvista::DoOnAsyncBoundsRetrieved(TStrings* EventParams) {
  // The handler gets a plain pointer to an object the control goes on owning, so it must not
  // delete it.
  Raise(OnAsyncBoundsRetrieved, this, EventParams, FBounds.get());
}
void TOrvista::DoOnAsyncMapClick(TStrings* EventParams) {
  Raise(OnAsyncMapClick, this, EventParams, FLatitude, FLongitude, FX, FY, FButton);
}
void TOrvista::DoOnAsyncMapDblClick(TStrings* EventParams) {
  Raise(OnAsyncMapDblClick, this, EventParams, FLatitude, FLongitude, FX, FY);
}
void TOrvista::DoOnAsyncMapMoveStart(TStrings* EventParams) {
  // Start and move report the centre without storing it; the map options change at the move's end
  // or on a centre change.
  Raise(OnAsyncMapMoveStart, this, EventParams, FCenterLatitude, FCenterLongitude, FX, FY);
}

void TOrvista::DoOnAsyncMapMoveEnd(TStrings* EventParams) {
  // Stored without the setters, which would pan the map back to where it is.
  FMapOptions->FDefaultLatitude = FCenterLatitude;
  FMapOptions->FDefaultLongitude = FCenterLongitude;
  // Raised after both coordinates are stored, so a handler that reads the map options finds the
  // same centre it is given.
  Raise(OnAsyncMapMoveEnd, this, EventParams, FCenterLatitude, FCenterLongitude, FX, FY);
}

void TOrvista::DoOnAsyncMapMove(TStrings* EventParams) {
  Raise(OnAsyncMapMove, this, EventParams, FCenterLatitude, FCenterLongitude, FX, FY);
}

void TOrvista::DoOnAsyncStreetViewMove(TStrings* EventParams) {
  // These go through the setters, unlike the map's centre, and run before the handler is raised.
  FStreetViewOptions->SetDefaultLatitude(FSVLatitude);
  FStreetViewOptions->SetDefaultLongitude(FSVLongitude);
  Raise(OnAsyncStreetViewMove, this, EventParams, FSVLatitude, FSVLongitude);
}

void TOrvista::DoOnAsyncMapTilesLoad(TStrings* EventParams) {
  // Lets the work below run once until Submit clears the flag. Tiles load again as the map is
  // panned or zoomed, and without this test each load would create every marker and shape again.
  if (bLaunchFinish) return;
  // Set before the work, so an exception part way through does not make the next tiles load start
  // over and create the first objects twice.
  bLaunchFinish = true;
  for (int I = 0; I < FMarkers->Count(); ++I)
    CreateMapMarker(FMarkers->GetItem(I));
  // Polygon and polyline items wrap their shape, so the inner object is handed on, where a marker
  // item is passed whole.
  for (int I = 0; I < FPolygons->Count(); ++I)
    CreateMapPolygon(FPolygons->GetItem(I)->Polygon());
  for (int I = 0; I < FPolylines->Count(); ++I)
    CreateMapPolyline(FPolylines->GetItem(I)->Polyline());
  if (FStreetViewOptions->Visible()) FStreetViewOptions->InitStreetView();
  // Raised last, when the stored markers and shapes have been gone through, and under another name
  // than the method's.
  Raise(OnAsyncDownloadFinish, this, EventParams);
}

void TOrvista::DoOnAsyncMapIdle(TStrings* EventParams) {
  // No flag holds this one back: it is raised for each idle callback.
  Raise(OnAsyncMapIdle, this, EventParams);
}

void TOrvista::DoOnAsyncMapZoomChange(TStrings* EventParams) {
  // Through the setter: the zoom command it sends back leaves the map as it is.
  FMapOptions->SetZoomMap(static_cast<TZoomMap>(FNewLevel));
  // The handler gets the level as the number received, not as the TZoomMap value stored above.
  Raise(OnAsyncMapZoomChange, this, EventParams, FNewLevel);
}

void TOrvista::DoOnAsyncMapCenterChange(TStrings* EventParams) {
  // Written straight to the fields for the same reason as at the end of a move.
  FMapOptions->FDefaultLatitude = FCenterLatitude;
  FMapOptions->FDefaultLongitude = FCenterLongitude;
  Raise(OnAsyncMapCenterChange, this, EventParams, FCenterLatitude, FCenterLongitude);
}

void TOrvista::DoOnAsyncMapTypeChange(TStrings* EventParams) {
  // Only the low byte is kept before the cast: 258 (0x102) is stored as 2, while the handler below
  // is passed the unmasked 258.
  FMapOptions->FMapType = static_cast<TMapType>(FNewMapType & 0xFF);
  Raise(OnAsyncMapTypeChange, this, EventParams, FNewMapType);
}

void TOrvista::DoOnAsyncMapMouseMove(TStrings* EventParams) {
  Raise(OnAsyncMapMouseMove, this, EventParams, FLatitude, FLongitude, FX, FY);
}
void TOrvista::DoOnAsyncMapMouseEnter(TStrings* EventParams) {
  Raise(OnAsyncMapMouseEnter, this, EventParams, FLatitude, FLongitude, FX, FY);
}
void TOrvista::DoOnAsyncMapMouseExit(TStrings* EventParams) {
  Raise(OnAsyncMapMouseExit, this, EventParams, FLatitude, FLongitude, FX, FY);
}
void TOrvista::DoOnAsyncZAverError(TStrings* EventParams) {
  // ExecJScript raises this same event when a script cannot be sent, with null for EventParams, so
  // a handler must check that pointer before using it.
  Raise(OnAsyncOrvistaError, this, EventParams, FErrorType);
}

// ---- Synchronous events ----

namespace {
// Whether a submit parameter names an event: its name in any case.
bool NamesEvent(std::string_view Parameter, std::string_view Name) {
  // Equal lengths also keep Parameter[I] in range in the loop, which counts by Name.
  if (Parameter.size() != Name.size()) return false;
  for (size_t I = 0; I < Name.size(); ++I) {
    char C = Parameter[I];
    // Folds ASCII letters only, whatever the locale: 'M' is 77 - 65 + 97 = 109, 'm'. Both sides
    // are folded because the bridge script sends the name in lower case while the table keeps its
    // capitals.
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
    char N = Name[I];
    if (N >= 'A' && N <= 'Z') N = static_cast<char>(N - 'A' + 'a');
    if (C != N) return false;
  }
  return true;
}
} // namespace

void TOrvista::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  // Cleared on every submit, even one that matches no event, and before any handler runs, so the
  // next tiles load creates the markers and shapes again.
  bLaunchFinish = false;
  // The search does not stop at a match, and a value that names no event raises nothing.
  // SubmitAssigned is called without a null test of its own, so a row that sets RaiseSubmitted
  // must set it too.
  for (const auto& Event : detail::TClientEventTable::Rows)
    if (Event.RaiseSubmitted != nullptr && NamesEvent(AValue, Event.Name) &&
        Event.SubmitAssigned(*this))
      Event.RaiseSubmitted(*this);
}

} // namespace orvista
