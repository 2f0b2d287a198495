// What the user edits and draws, arriving at the server: each geometry is read and
// checked whole before the model changes, so a refused one (logged with its reason)
// leaves the model as it was and the session goes on. An accepted edit updates the
// model before the handler runs, so the server's next command carries the user's
// shape; an accepted drawing joins the model, which draws it as any other overlay.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaDrawing.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"
#include "overlays/drawing/GeometryText.h"
#include "services/providers/ServiceLog.h"

namespace orvista {

namespace {
using platform::FindParamValue;

// A null list yields an empty text, which the number readers refuse like any malformed value.
std::string_view Param(TStrings* EventParams, std::string_view Name) {
  std::string_view Value;
  if (EventParams) FindParamValue(*EventParams, Name, Value);
  return Value;
}

// Returns nothing, so that a handler can log and leave in a single return statement.
void Refuse(const TOrvista& Map, std::string_view What, std::string_view Why) {
  services::LogServiceLine(Map.HTMLName() + ": " + std::string(What) +
                           " refused: " + std::string(Why));
}

// The collection position the page reports ("3"), when the collection has it.
bool ReadPosition(std::string_view Text, int Count, int& Position) {
  // The whole text must be used up, so "3x" and an empty text fail. Position may be overwritten
  // even when the result is false, for example by 12 when Count is 5. The detail function of the
  // same name reads a coordinate pair instead.
  auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Position);
  return Error == std::errc() && End == Text.data() + Text.size() && Position >= 0 &&
         Position < Count;
}

// Replaces the whole path. The points are copied into the reserved room first and committed
// afterwards with the same count.
void StorePath(TPath& Path, const std::vector<TPolylinePoint>& Points) {
  Path.Clear();
  TPolylinePoint* Room = Path.ReservePoints(Points.size());
  std::copy(Points.begin(), Points.end(), Room);
  Path.CommitPoints(Points.size());
}

void StoreLocation(TLocation& Location, const TPolylinePoint& Point) {
  Location.SetLatitude(Point.Latitude);
  Location.SetLongitude(Point.Longitude);
}

// An unknown name also returns ptPath, so the result means nothing until Known has been checked.
TPolygonType PolygonTypeNamed(std::string_view Kind, bool& Known) {
  Known = true;
  if (Kind == "polygon") return ptPath;
  if (Kind == "circle") return ptCircle;
  if (Kind == "rectangle") return ptRectangle;
  Known = false;
  return ptPath;
}

// A shape's geometry of its kind, read from the request: the path, the centre and
// radius, or the bounds. Empty when sound, otherwise the fault.
std::string ReadShape(TStrings* EventParams, TPolygonType Type, std::vector<TPolylinePoint>& Points,
                      TDrawnShape& Shape) {
  // Only the outputs of the given kind are filled. The radius is read only after a sound centre,
  // so the first fault is the one reported.
  if (Type == ptCircle) {
    std::string Fault = detail::ReadPosition(Param(EventParams, "Center"), Shape.Center);
    return Fault.empty() ? detail::ReadRadius(Param(EventParams, "Radius"), Shape.Radius) : Fault;
  }
  if (Type == ptRectangle)
    return detail::ReadBounds(Param(EventParams, "Bounds"), Shape.SouthWest, Shape.NorthEast);
  return detail::ReadPath(Param(EventParams, "Path"), 3, Points);
}

// Chooses by the polygon's own type, so that type must already be set and must be the one
// ReadShape was given; otherwise fields that were never read would be stored.
void StoreShape(TMapPolygon& Polygon, const std::vector<TPolylinePoint>& Points,
                const TDrawnShape& Shape) {
  if (Polygon.PolygonType() == ptCircle) {
    StoreLocation(*Polygon.Center(), Shape.Center);
    // Rounds to whole metres, 1500.6 to 1501. ReadRadius has capped the value at 20037508, which
    // fits 32 bits.
    Polygon.SetRadius(static_cast<int32_t>(std::lround(Shape.Radius)));
  } else if (Polygon.PolygonType() == ptRectangle) {
    StoreLocation(*Polygon.Bounds()->SouthWest(), Shape.SouthWest);
    StoreLocation(*Polygon.Bounds()->NorthEast(), Shape.NorthEast);
  } else {
    StorePath(*Polygon.Path(), Points);
  }
}
} // namespace

// Checks position, then permission, then geometry, and stores only after all three. The handler
// receives the polyline's ItemIndex, not the collection position that the page sent.
void TOrvista::DoOnAsyncPolylineEdit(TStrings* EventParams) {
  int Position = -1;
  if (!ReadPosition(Param(EventParams, "Index"), FPolylines->Count(), Position))
    return Refuse(*this, "polyline edit", "no polyline at that position");
  TPolyline* Polyline = FPolylines->GetItem(Position)->Polyline();
  // The page's word is not enough: the server's own Editable decides whether the edit counts.
  if (!Polyline->Editable()) return Refuse(*this, "polyline edit", "the polyline is not editable");
  std::vector<TPolylinePoint> Points;
  std::string Fault = detail::ReadPath(Param(EventParams, "Path"), 2, Points);
  if (!Fault.empty()) return Refuse(*this, "polyline edit", Fault);
  StorePath(*Polyline->Path(), Points);
  if (OnAsyncPolylineEdit) OnAsyncPolylineEdit(this, EventParams, Polyline->ItemIndex(), Polyline);
}

void TOrvista::DoOnAsyncPolygonEdit(TStrings* EventParams) {
  int Position = -1;
  if (!ReadPosition(Param(EventParams, "Index"), FPolygons->Count(), Position))
    return Refuse(*this, "polygon edit", "no polygon at that position");
  TMapPolygon* Polygon = FPolygons->GetItem(Position)->Polygon();
  if (!Polygon->Editable()) return Refuse(*this, "polygon edit", "the polygon is not editable");
  bool Known = false;
  // The left side runs first and sets Known for the right side. Without the second test an unknown
  // kind, returned as ptPath, would pass for a path polygon.
  if (PolygonTypeNamed(Param(EventParams, "Kind"), Known) != Polygon->PolygonType() || !Known)
    return Refuse(*this, "polygon edit", "a geometry of another kind than the shape's");
  std::vector<TPolylinePoint> Points;
  TDrawnShape Shape;
  // Reads into locals, so a fault in the second value, such as a bad radius after a good centre,
  // leaves the polygon as it was.
  std::string Fault = ReadShape(EventParams, Polygon->PolygonType(), Points, Shape);
  if (!Fault.empty()) return Refuse(*this, "polygon edit", Fault);
  StoreShape(*Polygon, Points, Shape);
  if (OnAsyncPolygonEdit) OnAsyncPolygonEdit(this, EventParams, Polygon->ItemIndex(), Polygon);
}

// Reads the drawn shape into a TDrawnShape, lets the handler decline it, and only then adds an
// overlay of its kind with the drawing options' colours and width.
void TOrvista::DoOnAsyncOverlayComplete(TStrings* EventParams) {
  const std::string_view Kind = Param(EventParams, "Kind");
  TDrawnShape Shape;
  std::string Fault;
  bool Known = false;
  // A marker or polyline leaves Known false here; their branches come first and do not use Type.
  const TPolygonType Type = PolygonTypeNamed(Kind, Known);
  if (Kind == "marker") {
    Shape.Kind = dmMarker;
    // Makes the one slot that ReadPosition writes into.
    Shape.Points.resize(1);
    Fault = detail::ReadPosition(Param(EventParams, "Position"), Shape.Points[0]);
    // The item does not exist yet, so its index is worked out in advance: markers from the
    // collection's count, polylines and polygons from their own counters plus one.
    Shape.ItemIndex = FMarkers->Count();
  } else if (Kind == "polyline") {
    Shape.Kind = dmPolyline;
    Fault = detail::ReadPath(Param(EventParams, "Path"), 2, Shape.Points);
    Shape.ItemIndex = TPolylineCount + 1;
  } else if (Known) {
    Shape.Kind = Type == ptCircle ? dmCircle : Type == ptRectangle ? dmRectangle : dmPolygon;
    Fault = ReadShape(EventParams, Type, Shape.Points, Shape);
    Shape.ItemIndex = TPolygonCount + 1;
  } else {
    Fault = "a shape of no kind that is drawn";
  }
  if (!Fault.empty()) return Refuse(*this, "drawn shape", Fault);
  // Starts as true, so without a handler every sound shape is kept.
  bool Accept = true;
  if (OnAsyncOverlayComplete) OnAsyncOverlayComplete(this, EventParams, Shape, Accept);
  if (!Accept) return;

  // Drawing() creates the options on first use, so a reference is available even when none were
  // set.
  const TDrawingOptions& Options = *Drawing();
  if (Shape.Kind == dmMarker) {
    FMarkers->Add(Shape.Points[0].Latitude, Shape.Points[0].Longitude, "");
    return;
  }
  TPath Path;
  StorePath(Path, Shape.Points);
  if (Shape.Kind == dmPolyline) {
    FPolylines->Add(true, Options.EditableResult(), false, nullptr, &Path, Options.StrokeColor(),
                    255, Options.StrokeWidth(), true, 0);
    return;
  }
  if (Shape.Kind == dmPolygon) {
    FPolygons->Add(true, Options.EditableResult(), false, &Path, Options.FillColor(),
                   Options.StrokeColor(), 100, 255, Options.StrokeWidth(), true, 0);
    return;
  }
  // Circles and rectangles are set up on a plain item and then created.
  TMapPolygon* Polygon = FPolygons->Add()->Polygon();
  // The type comes first because StoreShape chooses by it, and CreateMapPolygon comes last so that
  // it is called with geometry and style in place.
  Polygon->SetPolygonType(Type);
  Polygon->SetEditable(Options.EditableResult());
  Polygon->SetBackgroundColor(Options.FillColor());
  Polygon->SetBorderColor(Options.StrokeColor());
  Polygon->SetBorderWidth(Options.StrokeWidth());
  StoreShape(*Polygon, Shape.Points, Shape);
  CreateMapPolygon(Polygon);
}

} // namespace orvista
