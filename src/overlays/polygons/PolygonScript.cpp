// The polygon call: the shape's settings in the parameter order of the page's
// createMapPolygon and updateMapPolygon.
#include "overlays/polygons/PolygonScript.h"

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaPolygons.h"

namespace orvista {

namespace {

// The fixed text of a call with untouched values is about 190 characters.
constexpr size_t kCallReserve = 224;
// "new google.maps.LatLng(" + two coordinates of up to 22 characters + ", " + ")" + ",".
constexpr size_t kPointReserve = 72;

// Any value other than the two named shapes, even one outside the enumeration, becomes "path".
// AppendPaths and MapPolygonToJS split the types the same way, so the name sent always agrees with
// whether a point list is sent.
std::string_view TypeName(TPolygonType Type) {
  switch (Type) {
  case ptCircle:
    return "circle";
  case ptRectangle:
    return "rectangle";
  default:
    return "path";
  }
}

// Circles and rectangles fill this argument with null, since their geometry travels in the centre,
// radius and bounds arguments further on. A path without points gives "[]".
void AppendPaths(std::string& Out, const TMapPolygon& Polygon) {
  if (Polygon.PolygonType() == ptCircle || Polygon.PolygonType() == ptRectangle) {
    Out += "null";
    return;
  }
  const TPath& Path = *Polygon.Path();
  Out += '[';
  for (int I = 0; I < Path.Count(); ++I) {
    if (I > 0) Out += ',';
    const TPolylinePoint Point = Path.Point(I); // read without making the path's items
    Out += "new google.maps.LatLng(";
    AppendGeneral(Out, Point.Latitude);
    Out += ", ";
    AppendGeneral(Out, Point.Longitude);
    Out += ')';
  }
  Out += ']';
}

} // namespace

// The arguments are positional and all are written for every type, so a reordered or dropped one
// would shift the meaning of those after it. Center and Bounds are dereferenced even for a path
// polygon, so both must exist.
void AppendMapPolygonCall(std::string& Out, const TMapPolygon& Polygon, bool Update) {
  if (Update) {
    Out += "updateMapPolygon(";
    // Widened to 64 bits before the subtraction, so the smallest index cannot overflow. An
    // ItemIndex of 3 gives "updateMapPolygon(2, ".
    AppendInteger(Out, int64_t{Polygon.ItemIndex()} - 1);
    Out += ", ";
  } else {
    Out += "createMapPolygon(";
  }
  Out += BoolText(Polygon.Clickable());
  Out += ", ";
  Out += BoolText(Polygon.Editable());
  Out += ", ";
  AppendPaths(Out, Polygon);
  Out += ", \"";
  AppendColorToHTML(Out, Polygon.BackgroundColor());
  Out += "\", \"";
  AppendColorToHTML(Out, Polygon.BorderColor());
  Out += "\", ";
  AppendInteger(Out, Polygon.BorderWidth());
  Out += ", ";
  Out += Convert255To1(Polygon.BackgroundOpacity());
  Out += " , ";
  Out += Convert255To1(Polygon.BorderOpacity());
  Out += " , ";
  Out += BoolText(Polygon.Visible());
  Out += ", ";
  Out += BoolText(Polygon.Geodesic());
  Out += ", ";
  AppendInteger(Out, Polygon.Zindex());
  Out += ", \"";
  Out += TypeName(Polygon.PolygonType());
  Out += "\", ";
  AppendGeneral(Out, Polygon.Center()->Latitude());
  Out += ", ";
  AppendGeneral(Out, Polygon.Center()->Longitude());
  Out += ", ";
  AppendInteger(Out, Polygon.Radius());
  Out += ", ";
  AppendGeneral(Out, Polygon.Bounds()->NorthEast()->Latitude());
  Out += ", ";
  AppendGeneral(Out, Polygon.Bounds()->NorthEast()->Longitude());
  Out += ", ";
  AppendGeneral(Out, Polygon.Bounds()->SouthWest()->Latitude());
  Out += ", ";
  AppendGeneral(Out, Polygon.Bounds()->SouthWest()->Longitude());
  Out += ");";
}

bool MapPolygonToJS(TOrvista& Orvista, const TMapPolygon* Polygon, bool Update) {
  if (Polygon == nullptr) return false;
  std::string Script;
  // The same test as in AppendPaths: Path is only consulted for shapes whose points will be
  // written.
  const bool HasPoints =
      Polygon->PolygonType() != ptCircle && Polygon->PolygonType() != ptRectangle;
  // An estimate that spares regrowth, not a limit: ten points reserve 224 + 72 * 10 = 944
  // characters.
  Script.reserve(kCallReserve + (HasPoints ? kPointReserve * Polygon->Path()->Count() : 0));
  AppendMapPolygonCall(Script, *Polygon, Update);
  return Orvista.ExecJScript(Script);
}

} // namespace orvista
