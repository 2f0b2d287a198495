// The server side of the event bridge: the state record parsed into the control's
// fields, the 38 callback handlers, and the submit of the synchronous events.
#include <array>
#include <cctype>

#include "map/StateRecord.h"

#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

namespace {
using namespace detail; // the state record's field names

constexpr int kStateFieldCount = sfCount;

// The record cut at every "^" (n separators give n + 1 fields), kept as views of
// the posted text; a field beyond the last fails as a list index does.
class TStateFields {
public:
  // Cuts Record in one pass and keeps views, so the text passed in must outlive this object. "1^2"
  // gives Add("1") with Start moved to 2, no further separator, then Add("2"), so FCount ends at
  // 2.
  explicit TStateFields(std::string_view Record) {
    size_t Start = 0;
    for (size_t Found = Record.find('^'); Found != std::string_view::npos;
         Found = Record.find('^', Start)) {
      Add(Record.substr(Start, Found - Start));
      Start = Found + 1;
    }
    // Runs even when nothing follows the last separator, so "a^" gives "a" and an empty field, and
    // an empty record gives one empty field.
    Add(Record.substr(Start));
  }
  // Tests against the number of fields found, so a short record throws instead of handing out a
  // blank view. Index must be one of the state record's field names; a negative one is not caught
  // here.
  std::string_view operator[](int Index) const {
    if (Index >= FCount)
      throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FFields[static_cast<size_t>(Index)];
  }

private:
  void Add(std::string_view Field) {
    // Fields past the twentieth are never read; only their number would matter.
    if (FCount < kStateFieldCount) FFields[static_cast<size_t>(FCount)] = Field;
    // Counts every field, including those not stored, so FCount may exceed the array's size.
    ++FCount;
  }
  std::array<std::string_view, kStateFieldCount> FFields{};
  int FCount = 0;
};

// A field as a decimal number: the browser writes ".", which becomes the server's
// own separator before the text is read in the server's number format (the
// initial record already carries that separator and is left alone).
double ParseDecimal(std::string_view Field) {
  char Separator = platform::DecimalSeparator();
  double Value = 0;
  // With "," as separator, "48.5" takes the other branch and is read as "48,5", while "48,5" or
  // "48" is read here unchanged.
  if (Separator == '.' || Field.find('.') == std::string_view::npos) {
    if (platform::TryStrToFloat(Field, Value, Separator)) return Value;
  } else {
    std::string Text(Field);
    // Replaces only the first point, in a copy, because Field is a view of text that must stay as
    // it was.
    Text[Text.find('.')] = Separator;
    if (platform::TryStrToFloat(Text, Value, Separator)) return Value;
  }
  // Reached only after the attempt above failed; it gets the original field, not the copy with the
  // replaced separator.
  return platform::StrToFloat(Field, Separator); // raises the conversion error
}

int32_t ParseInteger(std::string_view Field) {
  int32_t Value = 0;
  if (platform::TryStrToInt(Field, Value)) return Value;
  return platform::StrToInt(Field); // raises the conversion error
}

// The writer of the state record escapes "%" and "^" inside values; a marker
// title is the one text field and is read back here.
std::string DecodeTitle(std::string_view Field) {
  // Without a "%" there is nothing to decode, so the common title is copied in one step.
  if (Field.find('%') == std::string_view::npos) return std::string(Field);
  std::string Out;
  Out.reserve(Field.size());
  // One pass from left to right, never rescanning its own output: "%255E" becomes "%" followed by
  // the plain characters "5E", that is "%5E". Two replacement passes, one after the other, could
  // turn it into "^".
  for (size_t I = 0; I < Field.size(); ++I) {
    // Needs two characters after the "%". A "%" nearer the end, or one with any other code, is
    // copied as it stands.
    if (Field[I] == '%' && I + 2 < Field.size()) {
      std::string_view Code = Field.substr(I + 1, 2);
      if (Code == "25") {
        Out += '%';
        // Skips the two code characters; the loop's own step then passes the "%".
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

// Count is one past the highest accepted value, so 0 to Count - 1 pass. Text that is no integer
// fails earlier, in ParseInteger, with that function's error.
template <typename Enum>
Enum ParseEnumeration(std::string_view Field, int Count, const char* TypeName) {
  int32_t Value = ParseInteger(Field);
  if (Value < 0 || Value >= Count)
    throw EConvertError("'" + std::string(Field) + "' is not a valid " + TypeName + " value");
  return static_cast<Enum>(Value);
}
} // namespace

void TOrvista::SetValue(const std::string& AValue) {
  TIWControl::SetValue(AValue);
  // An empty value leaves the fields from the previous record in place. Parsed, it would be a
  // single empty field, and every index above 0 would throw.
  if (AValue.empty()) return;
  TStateFields Fields(AValue);
  // Each field is stored as soon as it is read: a bad field stops the parse with
  // the fields before it updated and the ones after it untouched.
  FLatitude = ParseDecimal(Fields[sfLatitude]);
  FLongitude = ParseDecimal(Fields[sfLongitude]);
  FCenterLatitude = ParseDecimal(Fields[sfCenterLatitude]);
  FCenterLongitude = ParseDecimal(Fields[sfCenterLongitude]);
  FSVLatitude = ParseDecimal(Fields[sfStreetViewLatitude]);
  FSVLongitude = ParseDecimal(Fields[sfStreetViewLongitude]);
  // The corners are written into the existing FBounds object, the same one that
  // DoOnAsyncBoundsRetrieved hands to its handler.
  FBounds->NorthEast()->SetLatitude(ParseDecimal(Fields[sfNorthEastLatitude]));
  FBounds->NorthEast()->SetLongitude(ParseDecimal(Fields[sfNorthEastLongitude]));
  FBounds->SouthWest()->SetLatitude(ParseDecimal(Fields[sfSouthWestLatitude]));
  FBounds->SouthWest()->SetLongitude(ParseDecimal(Fields[sfSouthWestLongitude]));
  FIdMarker = ParseInteger(Fields[sfMarkerIndex]);
  FMarkerTitle = DecodeTitle(Fields[sfMarkerTitle]);
  FIdPolygon = ParseInteger(Fields[sfPolygonIndex]);
  FIdPolyline = ParseInteger(Fields[sfPolylineIndex]);
  // Zoom level and map type are kept as plain integers without a range test; the zoom and map type
  // handlers convert them when they run.
  FNewLevel = ParseInteger(Fields[sfZoomLevel]);
  FNewMapType = ParseInteger(Fields[sfMapType]);
  FX = ParseInteger(Fields[sfPointerX]);
  FY = ParseInteger(Fields[sfPointerY]);
  FErrorType =
      ParseEnumeration<TErrorType>(Fields[sfErrorType], etStreetViewNoResults + 1, "TErrorType");
  // Read last, so any earlier bad field leaves the previous button in FButton. Both enumerations
  // take their limit from a named last value; a new value after it is rejected until the limit
  // here moves too.
  FButton = ParseEnumeration<TMouseButton>(Fields[sfButton], mbMiddle + 1, "TMouseButton");
}

// ---- Marker events ----

void TOrvista::DoOnAsyncMarkerClick(TStrings* EventParams) {
  // Like the other handlers, this one takes nothing from the event but EventParams: the values are
  // the fields SetValue last stored, so the record must be parsed before the handler runs.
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

// Generates the seven marker handlers that share one argument list. The pasted names must match
// the DoOnAsync and OnAsync members of TOrvista, and a text search for a full handler name will
// not find its definition here.
#define ORVISTA_MARKER_HANDLER(Name)                                                               \
  void TOrvista::DoOnAsync##Name(TStrings* EventParams) {                                          \
    if (OnAsync##Name)                                                                             \
      OnAsync##Name(this, EventParams, FMarkerTitle, FIdMarker, FLatitude, FLongitude);            \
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

// Field picks the index to pass on and is read when the handler runs. PolygonMouseUp with
// FIdPolygon becomes DoOnAsyncPolygonMouseUp, which calls OnAsyncPolygonMouseUp with the polygon's
// index.
#define ORVISTA_INDEX_HANDLER(Name, Field)                                                         \
  void TOrvista::DoOnAsync##Name(TStrings* EventParams) {                                          \
    if (OnAsync##Name) OnAsync##Name(this, EventParams, Field);                                    \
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
  // The handler receives the control's own object, not a copy. The next record overwrites its
  // corners, so a handler that needs them later must copy the numbers.
  if (OnAsyncBoundsRetrieved) OnAsyncBoundsRetrieved(this, EventParams, FBounds.get());
}

void TOrvista::DoOnAsyncMapClick(TStrings* EventParams) {
  if (OnAsyncMapClick) OnAsyncMapClick(this, EventParams, FLatitude, FLongitude, FX, FY, FButton);
}

void TOrvista::DoOnAsyncMapDblClick(TStrings* EventParams) {
  if (OnAsyncMapDblClick) OnAsyncMapDblClick(this, EventParams, FLatitude, FLongitude, FX, FY);
}

void TOrvista::DoOnAsyncMapMoveStart(TStrings* EventParams) {
  // The move handlers report the map's centre, where the click and mouse handlers report the point
  // under the pointer.
  if (OnAsyncMapMoveStart)
    OnAsyncMapMoveStart(this, EventParams, FCenterLatitude, FCenterLongitude, FX, FY);
}

void TOrvista::DoOnAsyncMapMoveEnd(TStrings* EventParams) {
  // Stored without the setters, which would pan the map back to where it is.
  FMapOptions->FDefaultLatitude = FCenterLatitude;
  FMapOptions->FDefaultLongitude = FCenterLongitude;
  // The options are updated first, with or without a handler assigned, so a handler already reads
  // the new centre from them.
  if (OnAsyncMapMoveEnd)
    OnAsyncMapMoveEnd(this, EventParams, FCenterLatitude, FCenterLongitude, FX, FY);
}

void TOrvista::DoOnAsyncMapMove(TStrings* EventParams) {
  // The MapMove row of the event table writes only the centre, so FX and FY hold the pointer
  // position that the record already carried.
  if (OnAsyncMapMove) OnAsyncMapMove(this, EventParams, FCenterLatitude, FCenterLongitude, FX, FY);
}

void TOrvista::DoOnAsyncStreetViewMove(TStrings* EventParams) {
  // The options follow the browser even when no handler is assigned, and do so before the handler
  // runs.
  FStreetViewOptions->SetDefaultLatitude(FSVLatitude);
  FStreetViewOptions->SetDefaultLongitude(FSVLongitude);
  if (OnAsyncStreetViewMove) OnAsyncStreetViewMove(this, EventParams, FSVLatitude, FSVLongitude);
}

void TOrvista::DoOnAsyncMapTilesLoad(TStrings* EventParams) {
  if (bLaunchFinish) return;
  // Tiles load again as the user moves about; the flag lets only the first load create the
  // overlays, which would otherwise be made twice. Submit clears it.
  bLaunchFinish = true;
  for (int I = 0; I < FMarkers->Count(); ++I)
    CreateMapMarker(FMarkers->GetItem(I));
  for (int I = 0; I < FPolygons->Count(); ++I)
    CreateMapPolygon(FPolygons->GetItem(I)->Polygon());
  for (int I = 0; I < FPolylines->Count(); ++I)
    CreateMapPolyline(FPolylines->GetItem(I)->Polyline());
  // Street view and then the user's handler come last, after the creation calls for the overlays
  // have been made.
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
  // Written directly to the fields for the same reason as in DoOnAsyncMapMoveEnd.
  FMapOptions->FDefaultLatitude = FCenterLatitude;
  FMapOptions->FDefaultLongitude = FCenterLongitude;
  if (OnAsyncMapCenterChange)
    OnAsyncMapCenterChange(this, EventParams, FCenterLatitude, FCenterLongitude);
}

void TOrvista::DoOnAsyncMapTypeChange(TStrings* EventParams) {
  // Only the low byte is kept in the options, so 259 would be stored as 3, while the handler below
  // receives the whole number.
  FMapOptions->FMapType = static_cast<TMapType>(FNewMapType & 0xFF);
  if (OnAsyncMapTypeChange) OnAsyncMapTypeChange(this, EventParams, FNewMapType);
}

// For mouse events over the map: the position is FLatitude and FLongitude, not the centre.
#define ORVISTA_POINTER_HANDLER(Name)                                                              \
  void TOrvista::DoOnAsync##Name(TStrings* EventParams) {                                          \
    if (OnAsync##Name) OnAsync##Name(this, EventParams, FLatitude, FLongitude, FX, FY);            \
  }
ORVISTA_POINTER_HANDLER(MapMouseMove)
ORVISTA_POINTER_HANDLER(MapMouseEnter)
ORVISTA_POINTER_HANDLER(MapMouseExit)
#undef ORVISTA_POINTER_HANDLER

void TOrvista::DoOnAsyncZAverError(TStrings* EventParams) {
  // The callback and the user's event have different names here; the event table's CallBack entry
  // makes the link.
  if (OnAsyncOrvistaError) OnAsyncOrvistaError(this, EventParams, FErrorType);
}

// ---- Synchronous events ----

void TOrvista::Submit(const std::string& AValue) {
  TIWControl::Submit(AValue);
  // Cleared for every submit, also one whose name matches nothing below, so that the next
  // tiles-loaded callback creates the overlays again.
  bLaunchFinish = false;
  std::string Name = AValue;
  // The comparison ignores case: "MapClick" becomes "mapclick". The cast to unsigned char is
  // needed because std::tolower is undefined for negative values other than EOF.
  for (char& C : Name)
    C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  // These literals must equal the SubmitName entries of the event table; a name found in only one
  // of the two places raises no event. The arguments come from the last parsed record, as for the
  // callbacks.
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
