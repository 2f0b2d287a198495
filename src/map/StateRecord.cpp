// The state record's writers and reader. The render writes the first record; in
// the browser, setHI writes one field at a time; SetValue reads the posted record
// into the control's fields before a callback or submit handler runs.
#include "map/StateRecord.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <utility>

#include "orvista/IWOrvista.h"

namespace orvista {

namespace detail {

namespace {
// A number of the initial record, in the server's own decimal separator so that
// SetValue reads it back under any server setting.
void AppendStateNumber(std::string& Out, double Value, char Separator) {
  size_t Start = Out.size();
  AppendGeneral(Out, Value);
  if (Separator != '.')
    for (size_t I = Start; I < Out.size(); ++I)
      if (Out[I] == '.') Out[I] = Separator;
}

void AppendQuoted(std::string& Out, std::string_view Text) {
  Out += '"';
  AppendScriptString(Out, Text);
  Out += '"';
}

// The fields that start at the map's and the street view's positions, in the
// order of the positions InitialStateRecord reads.
constexpr TStateField kPositionFields[] = {sfCenterLatitude, sfCenterLongitude,
                                           sfStreetViewLatitude, sfStreetViewLongitude};
} // namespace

// The record that this thread wrote last is taken again when written from the
// same values (as every new session's default map is).
const std::string& InitialStateRecord(const TOrvista& Map) {
  char Separator = platform::DecimalSeparator();
  const TMapOptions& M = *Map.MapOptions();
  const TStreetViewOptions& StreetView = *Map.StreetViewOptions();
  const double Positions[4] = {M.DefaultLatitude(), M.DefaultLongitude(),
                               StreetView.DefaultLatitude(), StreetView.DefaultLongitude()};
  struct TLastRecord {
    std::string Text;
    double Positions[4] = {};
    int Zoom = -1;
    char Separator = 0;
  };
  thread_local TLastRecord Last;
  if (Last.Separator == Separator && Last.Zoom == M.ZoomMap() &&
      std::memcmp(Last.Positions, Positions, sizeof Positions) == 0)
    return Last.Text;
  // Every field starts at "0" except the positions, the zoom level and the title.
  Last.Zoom = -1; // matches nothing until the record is whole
  std::string& Out = Last.Text;
  Out.clear();
  for (int Field = 0; Field < sfCount; ++Field) {
    if (Field > 0) Out += '^';
    const auto* Position = std::find(std::begin(kPositionFields), std::end(kPositionFields), Field);
    if (Position != std::end(kPositionFields))
      AppendStateNumber(Out, Positions[Position - std::begin(kPositionFields)], Separator);
    else if (Field == sfZoomLevel)
      AppendInteger(Out, M.ZoomMap());
    else if (Field != sfMarkerTitle)
      Out += '0';
  }
  std::memcpy(Last.Positions, Positions, sizeof Positions);
  Last.Zoom = M.ZoomMap();
  Last.Separator = Separator;
  return Out;
}

// Values go into the record as the browser writes them, except that "%" and "^"
// are escaped ("%25", "%5E"): a marker title may hold a "^", which would otherwise
// split its field and shift every field after it. DecodeTitle reads them back.
void AppendStateWriter(std::string& Out, std::string_view H) {
  Out += "function setHI(pid,pvalue) {  newval = FindElem(";
  AppendQuoted(Out, H);
  Out += ").value;  ar = newval.split(\"^\");  ar[pid] = String(pvalue).replace(/%/g, \"%25\")"
         ".replace(/\\^/g, \"%5E\");  FindElem(";
  AppendQuoted(Out, H);
  Out += ").value = ar.join(\"^\");}";
}

} // namespace detail

namespace {
using namespace detail; // the field names

// The record cut at every "^" (n separators give n + 1 fields), kept as views of
// the posted text; a field beyond the last fails as a list index does.
class TStateFields {
public:
  explicit TStateFields(std::string_view Record) {
    size_t Start = 0;
    for (size_t Found = Record.find('^'); Found != std::string_view::npos;
         Found = Record.find('^', Start)) {
      Add(Record.substr(Start, Found - Start));
      Start = Found + 1;
    }
    Add(Record.substr(Start));
  }
  std::string_view operator[](int Index) const {
    if (Index >= FCount)
      throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FFields[static_cast<size_t>(Index)];
  }

private:
  void Add(std::string_view Field) {
    // Fields past the last one of the layout are never read; only their number
    // would matter.
    if (FCount < sfCount) FFields[static_cast<size_t>(FCount)] = Field;
    ++FCount;
  }
  std::array<std::string_view, sfCount> FFields{};
  int FCount = 0;
};

// A field as a decimal number: the browser writes ".", which becomes the server's
// own separator before the text is read in the server's number format (the
// initial record already carries that separator and is left alone).
double ParseDecimal(std::string_view Field) {
  char Separator = platform::DecimalSeparator();
  double Value = 0;
  if (Separator == '.' || Field.find('.') == std::string_view::npos) {
    if (platform::TryStrToFloat(Field, Value, Separator)) return Value;
  } else {
    std::string Text(Field);
    Text[Text.find('.')] = Separator;
    if (platform::TryStrToFloat(Text, Value, Separator)) return Value;
  }
  return platform::StrToFloat(Field, Separator); // raises the conversion error
}

int32_t ParseInteger(std::string_view Field) {
  int32_t Value = 0;
  if (platform::TryStrToInt(Field, Value)) return Value;
  return platform::StrToInt(Field); // raises the conversion error
}

// The marker title, the one text field, with the writer's escapes undone.
std::string DecodeTitle(std::string_view Field) {
  if (Field.find('%') == std::string_view::npos) return std::string(Field);
  std::string Out;
  Out.reserve(Field.size());
  for (size_t I = 0; I < Field.size(); ++I) {
    if (Field[I] == '%' && I + 2 < Field.size()) {
      std::string_view Code = Field.substr(I + 1, 2);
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
  if (AValue.empty()) return;
  TStateFields Fields(AValue);
  // Each field is stored as soon as it is read: a bad field stops the parse with
  // the fields before it updated and the ones after it untouched.
  using O = TOrvista;
  static constexpr std::pair<TStateField, double O::*> kPositions[] = {
      {sfLatitude, &O::FLatitude},
      {sfLongitude, &O::FLongitude},
      {sfCenterLatitude, &O::FCenterLatitude},
      {sfCenterLongitude, &O::FCenterLongitude},
      {sfStreetViewLatitude, &O::FSVLatitude},
      {sfStreetViewLongitude, &O::FSVLongitude}};
  for (const auto& [Field, Target] : kPositions)
    this->*Target = ParseDecimal(Fields[Field]);
  FBounds->NorthEast()->SetLatitude(ParseDecimal(Fields[sfNorthEastLatitude]));
  FBounds->NorthEast()->SetLongitude(ParseDecimal(Fields[sfNorthEastLongitude]));
  FBounds->SouthWest()->SetLatitude(ParseDecimal(Fields[sfSouthWestLatitude]));
  FBounds->SouthWest()->SetLongitude(ParseDecimal(Fields[sfSouthWestLongitude]));
  FIdMarker = ParseInteger(Fields[sfMarkerIndex]);
  FMarkerTitle = DecodeTitle(Fields[sfMarkerTitle]);
  static constexpr std::pair<TStateField, int32_t O::*> kIntegers[] = {
      {sfPolygonIndex, &O::FIdPolygon},
      {sfPolylineIndex, &O::FIdPolyline},
      {sfZoomLevel, &O::FNewLevel},
      {sfMapType, &O::FNewMapType},
      {sfPointerX, &O::FX},
      {sfPointerY, &O::FY}};
  for (const auto& [Field, Target] : kIntegers)
    this->*Target = ParseInteger(Fields[Field]);
  FErrorType =
      ParseEnumeration<TErrorType>(Fields[sfErrorType], etStreetViewNoResults + 1, "TErrorType");
  FButton = ParseEnumeration<TMouseButton>(Fields[sfButton], mbMiddle + 1, "TMouseButton");
}

} // namespace orvista
