// The polyline call: the line's settings, symbols and points in the parameter order
// of the page's createMapPolyline and updateMapPolyline.
#include "overlays/polylines/PolylineScript.h"

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

namespace {

// The fixed text of a call with untouched values is about 80 characters.
constexpr size_t kCallReserve = 112;
// "g(" + two coordinates of up to 22 characters + "," + ")" + ",".
constexpr size_t kPointReserve = 52;
// The longest symbol text is about 110 characters.
constexpr size_t kSymbolReserve = 128;

// The symbol shape, with the blank that the call puts before it. A value outside
// the enumeration is drawn as the default circle rather than written as an empty
// path, which would make the whole command a script syntax error.
std::string_view SymbolPathName(TSymbolType Type) {
  switch (Type) {
  case stBackwardClosedArrow:
    return " google.maps.SymbolPath.BACKWARD_CLOSED_ARROW";
  case stBackwardOpenArrow:
    return " google.maps.SymbolPath.BACKWARD_OPEN_ARROW";
  case stForwardClosedArrow:
    return " google.maps.SymbolPath.FORWARD_CLOSED_ARROW";
  case stForwardOpenArrow:
    return " google.maps.SymbolPath.FORWARD_OPEN_ARROW";
  case stCircle:
  default:
    return " google.maps.SymbolPath.CIRCLE";
  }
}

std::string_view DistanceUnit(TDistanceType Type) {
  return Type == dtPixels ? "px" : "%";
}

void AppendIcons(std::string& Out, const TSymbols& Icons) {
  Out += '[';
  for (int I = 0; I < Icons.Count(); ++I) {
    if (I > 0) Out += ',';
    const TSymbol& Symbol = *Icons.GetItem(I);
    Out += "{ icon: { path:";
    Out += SymbolPathName(Symbol.SymbolType());
    Out += "}, fixedRotation: ";
    Out += BoolText(Symbol.FixedRotation());
    Out += ", repeat: \"";
    AppendInteger(Out, Symbol.RepeatValue());
    Out += DistanceUnit(Symbol.RepeatType());
    Out += "\", offset: \"";
    AppendInteger(Out, Symbol.Offset());
    Out += DistanceUnit(Symbol.OffsetType());
    Out += "\" }";
  }
  Out += ']';
}

void AppendPath(std::string& Out, const TPath& Path) {
  Out += '[';
  for (int I = 0; I < Path.Count(); ++I) {
    if (I > 0) Out += ',';
    const TPolylinePoint Point = Path.Point(I); // read without making the path's items
    Out += "g(";
    AppendGeneral(Out, Point.Latitude);
    Out += ',';
    AppendGeneral(Out, Point.Longitude);
    Out += ')';
  }
  Out += ']';
}

} // namespace

void AppendMapPolylineCall(std::string& Out, const TPolyline& Polyline, bool Update) {
  if (Update) {
    Out += "updateMapPolyline(";
    AppendInteger(Out, int64_t{Polyline.ItemIndex()} - 1);
    Out += ", ";
  } else {
    Out += "createMapPolyline(";
  }
  Out += BoolText(Polyline.Clickable());
  Out += ", ";
  Out += BoolText(Polyline.Editable());
  Out += ", ";
  AppendIcons(Out, *Polyline.Icons());
  Out += ", ";
  AppendPath(Out, *Polyline.Path());
  Out += ", \"";
  AppendColorToHTML(Out, Polyline.Color());
  Out += "\", ";
  AppendInteger(Out, Polyline.Width());
  Out += ", ";
  Out += Convert255To1(Polyline.Opacity());
  Out += " , ";
  Out += BoolText(Polyline.Visible());
  Out += ", ";
  Out += BoolText(Polyline.Geodesic());
  Out += ", ";
  AppendInteger(Out, Polyline.Zindex());
  Out += ");";
}

bool MapPolylineToJS(TOrvista& Orvista, const TPolyline* Polyline, bool Update) {
  if (Polyline == nullptr) return false;
  std::string Script;
  Script.reserve(kCallReserve + kSymbolReserve * Polyline->Icons()->Count() +
                 kPointReserve * Polyline->Path()->Count());
  AppendMapPolylineCall(Script, *Polyline, Update);
  return Orvista.ExecJScript(Script);
}

} // namespace orvista
