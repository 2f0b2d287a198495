// The server side of the event bridge: the state record parsed into the control's
// fields, the 38 callback handlers, and the submit of the synchronous events.
#include <cctype>

#include "orvista/IWOrvistaMarkers.h"
#include "map/PolygonsPending.h"
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

namespace {
constexpr int kStateFieldCount = 20;

// A field as a decimal number: the browser writes ".", which becomes the server's
// own separator before the text is read in the server's number format (the
// initial record already carries that separator and is left alone).
double ParseDecimal(const std::string& Field) {
  char Separator = platform::DecimalSeparator();
  std::string Text = Field;
  if (size_t Dot = Text.find('.'); Dot != std::string::npos) Text[Dot] = Separator;
  return platform::StrToFloat(Text, Separator);
}

int32_t ParseInteger(const std::string& Field) { return platform::StrToInt(Field); }

// The writer of the state record escapes "%" and "^" inside values; a marker
// title is the one text field and is read back here.
std::string DecodeTitle(const std::string& Field) {
  if (Field.find('%') == std::string::npos) return Field;
  std::string Out;
  Out.reserve(Field.size());
  for (size_t I = 0; I < Field.size(); ++I) {
    if (Field[I] == '%' && I + 2 < Field.size()) {
      std::string_view Code = std::string_view(Field).substr(I + 1, 2);
      if (Code == "25") {
        Out += '%';
        I += 2;
        continue;
      }
      if (Code == "5E" || Code == "5e") {
        Out += '^';
        I += 2;
        continue;
      }
    }
    Out += Field[I];
  }
  return Out;
}

template <typename Enum> Enum ParseEnumeration(const std::string& Field, int Count,
                                               const char* TypeName) {
  int32_t Value = ParseInteger(Field);
  if (Value < 0 || Value >= Count)
    throw EConvertError("'" + Field + "' is not a valid " + TypeName + " value");
  return static_cast<Enum>(Value);
}
} // namespace

void TOrvista::SetValue(const std::string& AValue) {
  TIWControl::SetValue(AValue);
  if (AValue.empty()) return;
  TStringList Fields;
  Split('^', AValue, &Fields);
  // Each field is stored as soon as it is read: a bad field stops the parse with
  // the fields before it updated and the ones after it untouched.
  FLatitude = ParseDecimal(Fields[0]);
  FLongitude = ParseDecimal(Fields[1]);
  FCenterLatitude = ParseDecimal(Fields[2]);
  FCenterLongitude = ParseDecimal(Fields[3]);
  FSVLatitude = ParseDecimal(Fields[15]);
  FSVLongitude = ParseDecimal(Fields[16]);
  FBounds->NorthEast()->SetLatitude(ParseDecimal(Fields[4]));
  FBounds->NorthEast()->SetLongitude(ParseDecimal(Fields[5]));
  FBounds->SouthWest()->SetLatitude(ParseDecimal(Fields[6]));
  FBounds->SouthWest()->SetLongitude(ParseDecimal(Fields[7]));
  FIdMarker = ParseInteger(Fields[9]);
  FMarkerTitle = DecodeTitle(Fields[13]);
  FIdPolygon = ParseInteger(Fields[12]);
  FIdPolyline = ParseInteger(Fields[11]);
  FNewLevel = ParseInteger(Fields[14]);
  FNewMapType = ParseInteger(Fields[19]);
  FX = ParseInteger(Fields[17]);
  FY = ParseInteger(Fields[18]);
  FErrorType = ParseEnumeration<TErrorType>(Fields[8], etStreetViewNoResults + 1, "TErrorType");
  FButton = ParseEnumeration<TMouseButton>(Fields[10], mbMiddle + 1, "TMouseButton");
  static_assert(kStateFieldCount == 20);
}

// ---- Marker events ----

void TOrvista::DoOnAsyncMarkerClick(TStrings* EventParams) {
  if (OnAsyncMarkerClick)
    OnAsyncMarkerClick(this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude, FButton);
}

void TOrvista::DoOnAsyncMarkerDblClick(TStrings* EventParams) {
  if (OnAsyncMarkerDblClick)
    OnAsyncMarkerDblClick(this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude);
}

void TOrvista::DoOnAsyncMarkerInfoWindowCloseClick(TStrings* EventParams) {
  if (OnAsyncMarkerInfoWindowCloseClick)
    OnAsyncMarkerInfoWindowCloseClick(this, EventParams, FIdMarker);
}

#define ORVISTA_MARKER_HANDLER(Name)                                                           \
  void TOrvista::DoOnAsync##Name(TStrings* EventParams) {                                      \
    if (OnAsync##Name)                                                                         \
      OnAsync##Name(this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude);        \
  }
ORVISTA_MARKER_HANDLER(MarkerDragStart)
ORVISTA_MARKER_HANDLER(MarkerDrag)
ORVISTA_MARKER_HANDLER(MarkerDragEnd)
ORVISTA_MARKER_HANDLER(MarkerMouseDown)
ORVISTA_MARKER_HANDLER(MarkerMouseUp)
ORVISTA_MARKER_HANDLER(MarkerMouseEnter)
ORVISTA_MARKER_HANDLER(MarkerMouseExit)
#undef ORVISTA_MARKER_HANDLER

// ---- Polyline and polygon events ----

void TOrvista::DoOnAsyncPolylineClick(TStrings* EventParams) {
  if (OnAsyncPolylineClick) OnAsyncPolylineClick(this, EventParams, FIdPolyline, FButton);
}

void TOrvista::DoOnAsyncPolygonClick(TStrings* EventParams) {
  if (OnAsyncPolygonClick) OnAsyncPolygonClick(this, EventParams, FIdPolygon, FButton);
}

#define ORVISTA_INDEX_HANDLER(Name, Field)                                                     \
  void TOrvista::DoOnAsync##Name(TStrings* EventParams) {                                      \
    if (OnAsync##Name) OnAsync##Name(this, EventParams, Field);                                \
  }
ORVISTA_INDEX_HANDLER(PolylineDblClick, FIdPolyline)
ORVISTA_INDEX_HANDLER(PolylineMouseDown, FIdPolyline)
ORVISTA_INDEX_HANDLER(PolylineMouseUp, FIdPolyline)
ORVISTA_INDEX_HANDLER(PolylineMouseEnter, FIdPolyline)
ORVISTA_INDEX_HANDLER(PolylineMouseExit, FIdPolyline)
ORVISTA_INDEX_HANDLER(PolygonDblClick, FIdPolygon)
ORVISTA_INDEX_HANDLER(PolygonMouseDown, FIdPolygon)
ORVISTA_INDEX_HANDLER(PolygonMouseUp, FIdPolygon)
ORVISTA_INDEX_HANDLER(PolygonMouseEnter, FIdPolygon)
ORVISTA_INDEX_HANDLER(PolygonMouseExit, FIdPolygon)
#undef ORVISTA_INDEX_HANDLER

// ---- Map events ----

void TOrvista::DoOnAsyncBoundsRetrieved(TStrings* EventParams) {
  if (OnAsyncBoundsRetrieved) OnAsyncBoundsRetrieved(this, EventParams, FBounds.get());
}

void TOrvista::DoOnAsyncMapClick(TStrings* EventParams) {
  if (OnAsyncMapClick) OnAsyncMapClick(this, EventParams, FLatitude, FLongitude, FX, FY, FButton);
}

void TOrvista::DoOnAsyncMapDblClick(TStrings* EventParams) {
  if (OnAsyncMapDblClick) OnAsyncMapDblClick(this, EventParams, FLatitude, FLongitude, FX, FY);
}

void TOrvista::DoOnAsyncMapMoveStart(TStrings* EventParams) {
  if (OnAsyncMapMoveStart)
    OnAsyncMapMoveStart(this, EventParams, FCenterLatitude, FCenterLongitude, FX, FY);
}

void TOrvista::DoOnAsyncMapMoveEnd(TStrings* EventParams) {
  // Stored without the setters, which would pan the map back to where it is.
  FMapOptions->FDefaultLatitude = FCenterLatitude;
  FMapOptions->FDefaultLongitude = FCenterLongitude;
  if (OnAsyncMapMoveEnd)
    OnAsyncMapMoveEnd(this, EventParams, FCenterLatitude, FCenterLongitude, FX, FY);
}

void TOrvista::DoOnAsyncMapMove(TStrings* EventParams) {
  if (OnAsyncMapMove) OnAsyncMapMove(this, EventParams, FCenterLatitude, FCenterLongitude, FX, FY);
}

void TOrvista::DoOnAsyncStreetViewMove(TStrings* EventParams) {
  FStreetViewOptions->SetDefaultLatitude(FSVLatitude);
  FStreetViewOptions->SetDefaultLongitude(FSVLongitude);
  if (OnAsyncStreetViewMove) OnAsyncStreetViewMove(this, EventParams, FSVLatitude, FSVLongitude);
}

void TOrvista::DoOnAsyncMapTilesLoad(TStrings* EventParams) {
  if (bLaunchFinish) return;
  bLaunchFinish = true;
  for (int I = 0; I < FMarkers->Count(); ++I) CreateMapMarker(FMarkers->GetItem(I));
#ifdef ORVISTA_HAVE_POLYGONS
  for (int I = 0; I < FPolygons->Count(); ++I) CreateMapPolygon(FPolygons->GetItem(I)->Polygon());
#endif
  for (int I = 0; I < FPolylines->Count(); ++I)
    CreateMapPolyline(FPolylines->GetItem(I)->Polyline());
  if (FStreetViewOptions->Visible()) FStreetViewOptions->InitStreetView();
  if (OnAsyncDownloadFinish) OnAsyncDownloadFinish(this, EventParams);
}

void TOrvista::DoOnAsyncMapIdle(TStrings* EventParams) {
  if (OnAsyncMapIdle) OnAsyncMapIdle(this, EventParams);
}

void TOrvista::DoOnAsyncMapZoomChange(TStrings* EventParams) {
  // Through the setter: the zoom command it sends back leaves the map as it is.
  FMapOptions->SetZoomMap(static_cast<TZoomMap>(FNewLevel));
  if (OnAsyncMapZoomChange) OnAsyncMapZoomChange(this, EventParams, FNewLevel);
}

void TOrvista::DoOnAsyncMapCenterChange(TStrings* EventParams) {
  FMapOptions->FDefaultLatitude = FCenterLatitude;
  FMapOptions->FDefaultLongitude = FCenterLongitude;
  if (OnAsyncMapCenterChange)
    OnAsyncMapCenterChange(this, EventParams, FCenterLatitude, FCenterLongitude);
}

void TOrvista::DoOnAsyncMapTypeChange(TStrings* EventParams) {
  FMapOptions->FMapType = static_cast<TMapType>(FNewMapType & 0xFF);
  if (OnAsyncMapTypeChange) OnAsyncMapTypeChange(this, EventParams, FNewMapType);
}

#define ORVISTA_POINTER_HANDLER(Name)                                                          \
  void TOrvista::DoOnAsync##Name(TStrings* EventParams) {                                      \
    if (OnAsync##Name) OnAsync##Name(this, EventParams, FLatitude, FLongitude, FX, FY);        \
  }
ORVISTA_POINTER_HANDLER(MapMouseMove)
ORVISTA_POINTER_HANDLER(MapMouseEnter)
ORVISTA_POINTER_HANDLER(MapMouseExit)
#undef ORVISTA_POINTER_HANDLER

void TOrvista::DoOnAsyncZAverError(TStrings* EventParams) {
  if (OnAsyncOrvistaError) OnAsyncOrvistaError(this, EventParams, FErrorType);
}

// ---- Synchronous events ----

void TOrvista::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  bLaunchFinish = false;
  std::string Name = AValue;
  for (char& C : Name) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  if (Name == "mapclick" && OnMapClick) OnMapClick(this, FLatitude, FLongitude, FX, FY);
  if (Name == "markerclick" && OnMarkerClick)
    OnMarkerClick(this, FMarkerTitle, FIdMarker, FLatitude, FLongitude, FButton);
  if (Name == "mapdblclick" && OnMapDblClick) OnMapDblClick(this, FLatitude, FLongitude, FX, FY);
  if (Name == "markerdblclick" && OnMarkerDblClick)
    OnMarkerDblClick(this, FMarkerTitle, FIdMarker, FLatitude, FLongitude);
  if (Name == "polygonclick" && OnPolygonClick) OnPolygonClick(this, FIdPolygon, FButton);
  if (Name == "polylineclick" && OnPolylineClick) OnPolylineClick(this, FIdPolyline, FButton);
  if (Name == "polylinedblclick" && OnPolylineDblClick) OnPolylineDblClick(this, FIdPolyline);
  if (Name == "polygondblclick" && OnPolygonDblClick) OnPolygonDblClick(this, FIdPolygon);
}

} // namespace orvista
