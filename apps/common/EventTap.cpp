/*
 * Connects the events of a map control to one callback: a handler packs its arguments into named
 * fields and passes them to the shared sink with the event's name. Some handlers are written out;
 * others with a common parameter list come from small factory lambdas that take only the name.
 * They hold the same sink object, so a sink with state sees the events in one place. The handlers
 * are plain assignments, so a caller that wants to act on an event must wrap its handler after
 * this function has run.
 */
#include "EventTap.h"

#include <memory>

namespace apps {

// Replaces whatever handler each of these events had before. The handlers hold the sink but no
// pointer back to Map.
void TapEveryEvent(orvista::TOrvista& Map, TEventSink Sink) {
  using namespace orvista;
  TOrvista* M = &Map;
  // Moved once into shared ownership instead of being copied into each handler: copying a
  // std::function copies its target, which would give every event its own state.
  auto Shared = std::make_shared<TEventSink>(std::move(Sink));
  // The raw pointer is only for calling; the Shared captured beside it keeps it valid, so a new
  // handler has to capture both. A copied handler holds the sink too.
  const TEventSink* C = Shared.get();
  // The sink lives as long as any handler that refers to it.
  auto Int = [](int32_t V) { return TEventValue(static_cast<int64_t>(V)); };
  // Like Int, the cast to int64_t names the integer alternative of TEventValue outright, leaving
  // no choice between double, int64_t and bool to conversion rules.
  auto Button = [](TMouseButton B) { return TEventValue(static_cast<int64_t>(B)); };

  // The field list is a temporary that ends with the call, and the names in it are string views,
  // so a sink that keeps fields for later must copy them.
  M->OnMapClick = [C, Int, Shared](TObject*, double Lat, double Lon, int32_t X, int32_t Y) {
    (*C)("OnMapClick", {{"Latitude", Lat}, {"Longitude", Lon}, {"X", Int(X)}, {"Y", Int(Y)}});
  };
  M->OnMapDblClick = [C, Int, Shared](TObject*, double Lat, double Lon, int32_t X, int32_t Y) {
    (*C)("OnMapDblClick", {{"Latitude", Lat}, {"Longitude", Lon}, {"X", Int(X)}, {"Y", Int(Y)}});
  };
  M->OnMarkerClick = [C, Int, Button, Shared](TObject*, const std::string& Title, int32_t Id,
                                              double Lat, double Lon, TMouseButton B) {
    (*C)("OnMarkerClick", {{"MarkerTitle", Title},
                           {"IdMarker", Int(Id)},
                           {"Latitude", Lat},
                           {"Longitude", Lon},
                           {"Button", Button(B)}});
  };
  M->OnMarkerDblClick = [C, Int, Shared](TObject*, const std::string& Title, int32_t Id, double Lat,
                                         double Lon) {
    (*C)("OnMarkerDblClick",
         {{"MarkerTitle", Title}, {"IdMarker", Int(Id)}, {"Latitude", Lat}, {"Longitude", Lon}});
  };
  M->OnPolylineClick = [C, Int, Button, Shared](TObject*, int32_t Id, TMouseButton B) {
    (*C)("OnPolylineClick", {{"IdPolyline", Int(Id)}, {"Button", Button(B)}});
  };
  M->OnPolylineDblClick = [C, Int, Shared](TObject*, int32_t Id) {
    (*C)("OnPolylineDblClick", {{"IdPolyline", Int(Id)}});
  };
  M->OnPolygonClick = [C, Int, Button, Shared](TObject*, int32_t Id, TMouseButton B) {
    (*C)("OnPolygonClick", {{"IdPolygon", Int(Id)}, {"Button", Button(B)}});
  };
  M->OnPolygonDblClick = [C, Int, Shared](TObject*, int32_t Id) {
    (*C)("OnPolygonDblClick", {{"IdPolygon", Int(Id)}});
  };
  // The string list is dropped, so the sink learns only the numeric error type.
  M->OnAsyncOrvistaError = [C, Int, Shared](TObject*, TStrings*, TErrorType E) {
    (*C)("OnAsyncOrvistaError", {{"ErrorType", Int(E)}});
  };
  M->OnAsyncDownloadFinish = [C, Shared](TObject*, TStrings*) {
    (*C)("OnAsyncDownloadFinish", {});
  };
  M->OnAsyncMapIdle = [C, Shared](TObject*, TStrings*) { (*C)("OnAsyncMapIdle", {}); };
  M->OnAsyncMarkerClick = [C, Int, Button, Shared](TObject*, TStrings*, const std::string& Title,
                                                   int32_t Id, double Lat, double Lon,
                                                   TMouseButton B) {
    (*C)("OnAsyncMarkerClick", {{"MarkerTitle", Title},
                                {"IdMarker", Int(Id)},
                                {"Latitude", Lat},
                                {"Longitude", Lon},
                                {"Button", Button(B)}});
  };
  // Builds handlers for the asynchronous marker events that carry a title, an id and a position.
  // OnAsyncMarkerClick has its own handler above because it also carries the button.
  auto MarkerLogger = [C, Int, Shared](const char* Name) {
    // Name is kept as a pointer, not a copy, so the text has to outlive the handler; string
    // literals do.
    return [C, Int, Name, Shared](TObject*, TStrings*, const std::string& Title, int32_t Id,
                                  double Lat, double Lon) {
      (*C)(Name,
           {{"MarkerTitle", Title}, {"IdMarker", Int(Id)}, {"Latitude", Lat}, {"Longitude", Lon}});
    };
  };
  // The text is what the sink sees, and nothing ties it to the member on the left, so the two must
  // be changed together.
  M->OnAsyncMarkerDblClick = MarkerLogger("OnAsyncMarkerDblClick");
  M->OnAsyncMarkerDragStart = MarkerLogger("OnAsyncMarkerDragStart");
  M->OnAsyncMarkerDrag = MarkerLogger("OnAsyncMarkerDrag");
  M->OnAsyncMarkerDragEnd = MarkerLogger("OnAsyncMarkerDragEnd");
  M->OnAsyncMarkerMouseDown = MarkerLogger("OnAsyncMarkerMouseDown");
  M->OnAsyncMarkerMouseUp = MarkerLogger("OnAsyncMarkerMouseUp");
  M->OnAsyncMarkerMouseEnter = MarkerLogger("OnAsyncMarkerMouseEnter");
  M->OnAsyncMarkerMouseExit = MarkerLogger("OnAsyncMarkerMouseExit");
  M->OnAsyncMarkerInfoWindowCloseClick = [C, Int, Shared](TObject*, TStrings*, int32_t Id) {
    (*C)("OnAsyncMarkerInfoWindowCloseClick", {{"IdMarker", Int(Id)}});
  };
  M->OnAsyncPolylineClick = [C, Int, Button, Shared](TObject*, TStrings*, int32_t Id,
                                                     TMouseButton B) {
    (*C)("OnAsyncPolylineClick", {{"IdPolyline", Int(Id)}, {"Button", Button(B)}});
  };
  auto PolylineLogger = [C, Int, Shared](const char* Name) {
    return [C, Int, Name, Shared](TObject*, TStrings*, int32_t Id) {
      (*C)(Name, {{"IdPolyline", Int(Id)}});
    };
  };
  M->OnAsyncPolylineDblClick = PolylineLogger("OnAsyncPolylineDblClick");
  M->OnAsyncPolylineMouseDown = PolylineLogger("OnAsyncPolylineMouseDown");
  M->OnAsyncPolylineMouseUp = PolylineLogger("OnAsyncPolylineMouseUp");
  M->OnAsyncPolylineMouseEnter = PolylineLogger("OnAsyncPolylineMouseEnter");
  M->OnAsyncPolylineMouseExit = PolylineLogger("OnAsyncPolylineMouseExit");
  M->OnAsyncPolygonClick = [C, Int, Button, Shared](TObject*, TStrings*, int32_t Id,
                                                    TMouseButton B) {
    (*C)("OnAsyncPolygonClick", {{"IdPolygon", Int(Id)}, {"Button", Button(B)}});
  };
  auto PolygonLogger = [C, Int, Shared](const char* Name) {
    return [C, Int, Name, Shared](TObject*, TStrings*, int32_t Id) {
      (*C)(Name, {{"IdPolygon", Int(Id)}});
    };
  };
  M->OnAsyncPolygonDblClick = PolygonLogger("OnAsyncPolygonDblClick");
  M->OnAsyncPolygonMouseDown = PolygonLogger("OnAsyncPolygonMouseDown");
  M->OnAsyncPolygonMouseUp = PolygonLogger("OnAsyncPolygonMouseUp");
  M->OnAsyncPolygonMouseEnter = PolygonLogger("OnAsyncPolygonMouseEnter");
  M->OnAsyncPolygonMouseExit = PolygonLogger("OnAsyncPolygonMouseExit");
  // Flattens the box into four numbers while the event runs, so the sink never gets the TBounds
  // pointer and does not depend on how long it lives.
  M->OnAsyncBoundsRetrieved = [C, Shared](TObject*, TStrings*, TBounds* B) {
    (*C)("OnAsyncBoundsRetrieved", {{"NorthEastLatitude", B->NorthEast()->Latitude()},
                                    {"NorthEastLongitude", B->NorthEast()->Longitude()},
                                    {"SouthWestLatitude", B->SouthWest()->Latitude()},
                                    {"SouthWestLongitude", B->SouthWest()->Longitude()}});
  };
  M->OnAsyncMapClick = [C, Int, Button, Shared](TObject*, TStrings*, double Lat, double Lon,
                                                int32_t X, int32_t Y, TMouseButton B) {
    (*C)("OnAsyncMapClick", {{"Latitude", Lat},
                             {"Longitude", Lon},
                             {"X", Int(X)},
                             {"Y", Int(Y)},
                             {"Button", Button(B)}});
  };
  // For map events with a position and pixel coordinates but no button; OnAsyncMapClick has a
  // button as well and so is written out.
  auto PositionLogger = [C, Int, Shared](const char* Name) {
    return
        [C, Int, Name, Shared](TObject*, TStrings*, double Lat, double Lon, int32_t X, int32_t Y) {
          (*C)(Name, {{"Latitude", Lat}, {"Longitude", Lon}, {"X", Int(X)}, {"Y", Int(Y)}});
        };
  };
  M->OnAsyncMapDblClick = PositionLogger("OnAsyncMapDblClick");
  M->OnAsyncMapMoveStart = PositionLogger("OnAsyncMapMoveStart");
  M->OnAsyncMapMoveEnd = PositionLogger("OnAsyncMapMoveEnd");
  M->OnAsyncMapMove = PositionLogger("OnAsyncMapMove");
  M->OnAsyncMapMouseMove = PositionLogger("OnAsyncMapMouseMove");
  M->OnAsyncMapMouseEnter = PositionLogger("OnAsyncMapMouseEnter");
  M->OnAsyncMapMouseExit = PositionLogger("OnAsyncMapMouseExit");
  // These two events have a position but no X and Y, so Int is not needed here.
  auto PointLogger = [C, Shared](const char* Name) {
    return [C, Name, Shared](TObject*, TStrings*, double Lat, double Lon) {
      (*C)(Name, {{"Latitude", Lat}, {"Longitude", Lon}});
    };
  };
  M->OnAsyncStreetViewMove = PointLogger("OnAsyncStreetViewMove");
  M->OnAsyncMapCenterChange = PointLogger("OnAsyncMapCenterChange");
  M->OnAsyncMapZoomChange = [C, Int, Shared](TObject*, TStrings*, int32_t Level) {
    (*C)("OnAsyncMapZoomChange", {{"NewLevel", Int(Level)}});
  };
  M->OnAsyncMapTypeChange = [C, Int, Shared](TObject*, TStrings*, int32_t Type) {
    (*C)("OnAsyncMapTypeChange", {{"NewMapType", Int(Type)}});
  };
}

} // namespace apps
