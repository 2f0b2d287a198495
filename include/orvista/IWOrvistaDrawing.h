/// @file
/// Drawing and editing on the map control: the shapes a user draws come to the server
/// as OnAsyncOverlayComplete and join the model; the shapes a user reshapes (an
/// editable polyline or polygon, circle or rectangle) come back as OnAsyncPolylineEdit
/// and OnAsyncPolygonEdit, with the model updated before the handler runs. A page uses
/// none of it unless the map has an editable overlay or a drawing mode or toolbar when
/// it is rendered; then it loads the drawing module (web/maps/drawing.js) and, on the
/// local maps engine, Leaflet-Geoman, which draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "orvista/IWOrvistaCommon.h"
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

class TOrvista;
class TMapPolygon;

/// What the user draws: nothing, a marker, a polyline, a polygon, a circle or a rectangle.
enum TDrawingMode : uint8_t { dmNone, dmMarker, dmPolyline, dmPolygon, dmCircle, dmRectangle };

/// A shape the user has just drawn, as the browser reported it (every value checked).
struct TDrawnShape {
  /// Never dmNone.
  TDrawingMode Kind = dmNone;
  /// The points of a polyline or polygon; one point (the position) for a marker.
  std::vector<TPolylinePoint> Points;
  /// A circle's centre.
  TPolylinePoint Center{0, 0};
  /// A circle's radius in metres.
  double Radius = 0;
  /// A rectangle's south-west corner.
  TPolylinePoint SouthWest{0, 0};
  /// A rectangle's north-east corner.
  TPolylinePoint NorthEast{0, 0};
  /// The ItemIndex the shape takes in the model when it is accepted: its position in
  /// Markers() for a marker, the polyline or polygon number otherwise.
  int32_t ItemIndex = 0;
};

/// The most points one drawn or edited path may have; a longer one is refused.
inline constexpr size_t kMaxDrawnPoints = 100000;

/// How the user draws on the map: the shape drawn now, the toolbar, and the look and
/// settings of what is drawn. Setters store; during a callback, SetMode and SetToolbar
/// also change the page's drawing at once (on a page rendered with drawing in use).
class TDrawingOptions {
public:
  /// The drawing options of the map control AOrvista, which owns them.
  explicit TDrawingOptions(TOrvista* AOrvista) : FOrvista(AOrvista) {}

  /// The shape the user draws now (dmNone: none). Escape cancels a shape in progress,
  /// Enter finishes a polyline or polygon; the keys of the map then go on drawing (see
  /// the README).
  TDrawingMode Mode() const { return FMode; }
  /// Sets the shape drawn now; during a callback the page starts (or, with dmNone, stops)
  /// drawing it at once.
  void SetMode(TDrawingMode Value);
  /// Whether the page shows the drawing toolbar (off by default).
  bool Toolbar() const { return FToolbar; }
  /// Shows or hides the toolbar; during a callback the page does so at once.
  void SetToolbar(bool Value);
  /// The stroke colour of what is drawn (blue by default).
  TColor StrokeColor() const { return FStrokeColor; }
  /// Sets the stroke colour; only stores.
  void SetStrokeColor(TColor Value) { FStrokeColor = Value; }
  /// The fill colour of drawn polygons, circles and rectangles.
  TColor FillColor() const { return FFillColor; }
  /// Sets the fill colour; only stores.
  void SetFillColor(TColor Value) { FFillColor = Value; }
  /// The stroke width in pixels.
  int32_t StrokeWidth() const { return FStrokeWidth; }
  /// Sets the stroke width in pixels; only stores.
  void SetStrokeWidth(int32_t Value) { FStrokeWidth = Value; }
  /// Whether drawn polylines and polygons join the model as editable (off by default).
  bool EditableResult() const { return FEditableResult; }
  /// Sets whether drawn shapes join the model as editable; only stores.
  void SetEditableResult(bool Value) { FEditableResult = Value; }

  /// Whether the page is made ready to edit and draw even when it is rendered with no
  /// mode, no toolbar and no editable overlay, so that a later callback can start
  /// either (off by default).
  bool Enabled() const { return FEnabled; }
  /// Sets whether the page is ready to edit and draw; takes effect at the next full render.
  void SetEnabled(bool Value) { FEnabled = Value; }

  /// Whether the page draws at all: enabled, a mode or the toolbar.
  bool InUse() const { return FEnabled || FMode != dmNone || FToolbar; }

private:
  TOrvista* FOrvista;
  TDrawingMode FMode = dmNone;
  bool FToolbar = false;
  bool FEnabled = false;
  TColor FStrokeColor = 0xCC3300; // #0033CC
  TColor FFillColor = 0xFF6633;   // #3366FF
  int32_t FStrokeWidth = 3;
  bool FEditableResult = false;
};

/// The name of a drawing mode as the page knows it ("polygon"; "" for dmNone).
const char* DrawingModeName(TDrawingMode Mode);

} // namespace orvista
