// Loading points from CSV text: one point a row, columns named by an optional
// header line, every row that cannot be added reported with its line number.
#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "overlays/points/PointFileText.h"

namespace orvista {

namespace {
enum TColumn : uint8_t { colLatitude, colLongitude, colId, colTitle, colStyle, colIgnored };

// Splits one record into fields; quoted fields may hold commas, "" is a quote, and
// a quoted field may run over line breaks (Line then counts them). False when a
// quote is left open at the end of the text.
bool ReadRecord(std::string_view Text, size_t& Pos, size_t& Line,
                std::vector<std::string>& Fields) {
  Fields.assign(1, std::string());
  bool Quoted = false;
  while (Pos < Text.size()) {
    char C = Text[Pos++];
    if (Quoted) {
      if (C == '"') {
        // Inside quotes the next character decides: a second quote is text, anything else ends the
        // quoted part. So "a ""b"", c",7 gives two fields, a "b", c and 7.
        if (Pos < Text.size() && Text[Pos] == '"') {
          Fields.back() += '"';
          ++Pos;
        } else {
          Quoted = false;
        }
      } else {
        if (C == '\n') ++Line;
        Fields.back() += C;
      }
    } else if (C == '"') {
      Quoted = true;
    } else if (C == ',') {
      Fields.emplace_back();
    } else if (C == '\n') {
      ++Line;
      break;
    } else if (C != '\r') {
      // Carriage returns outside quotes are dropped, so a row ended by CR LF reads like one ended
      // by LF; inside quotes they stay.
      Fields.back() += C;
    }
  }
  return !Quoted;
}

std::string Lower(std::string_view Text) {
  std::string Out(detail::Trim(Text));
  std::transform(Out.begin(), Out.end(), Out.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  return Out;
}

TColumn ColumnNamed(const std::string& Name) {
  if (Name == "latitude" || Name == "lat") return colLatitude;
  if (Name == "longitude" || Name == "lon" || Name == "lng") return colLongitude;
  if (Name == "id") return colId;
  if (Name == "title" || Name == "name") return colTitle;
  if (Name == "style") return colStyle;
  return colIgnored;
}

// The first field must not be a number and some field must be a known name. A first row such as
// north,4.9 is therefore taken as data and reported because its latitude is not a number.
bool IsHeader(const std::vector<std::string>& Fields) {
  double Value;
  return !Fields.empty() && !detail::ReadNumber(Fields[0], Value) &&
         std::any_of(Fields.begin(), Fields.end(),
                     [](const std::string& F) { return ColumnNamed(Lower(F)) != colIgnored; });
}
} // namespace

TPointFileReport ReadPointsCSV(std::string_view Text, TMapPointSet& Into) {
  if (Into.Built()) throw EAssertionFailed("TMapPointSet: no point can be added after Build");
  TPointFileReport Report;
  std::vector<TColumn> Columns = {colLatitude, colLongitude, colId, colTitle, colStyle};
  std::vector<std::string> Fields;
  size_t Pos = 0, Line = 1;
  bool First = true;
  // Left in place, the mark would join the first field, and neither a header name nor a number
  // would be recognised there.
  if (Text.substr(0, 3) == "\xEF\xBB\xBF") Pos = 3; // a byte order mark
  while (Pos < Text.size()) {
    size_t RowLine = Line;
    bool Closed = ReadRecord(Text, Pos, Line, Fields);
    // Blank lines are passed over before First is cleared, so they may precede the header. Testing
    // Closed keeps an open quote with nothing after it from being skipped as blank.
    if (Fields.size() == 1 && detail::Trim(Fields[0]).empty() && Closed) continue;
    if (First) {
      First = false;
      if (IsHeader(Fields)) {
        Columns.clear();
        for (const auto& F : Fields)
          Columns.push_back(ColumnNamed(Lower(F)));
        // Without exactly one of each no row could be placed, so this throws instead of reporting;
        // lat,latitude,lon fails as well. Nothing has been added by then.
        if (std::count(Columns.begin(), Columns.end(), colLongitude) != 1 ||
            std::count(Columns.begin(), Columns.end(), colLatitude) != 1)
          throw EConvertError("the CSV header line names no latitude or no longitude column, or "
                              "one of them twice");
        continue;
      }
    }
    if (!Closed) {
      Report.Errors.push_back({RowLine, "a quoted field is not closed"});
      break;
    }
    detail::TPointFields Point;
    for (size_t I = 0; I < Fields.size() && I < Columns.size(); ++I) {
      switch (Columns[I]) {
      case colLatitude:
        Point.Latitude = Fields[I];
        break;
      case colLongitude:
        Point.Longitude = Fields[I];
        break;
      case colId:
        Point.Id = Fields[I];
        break;
      case colTitle:
        Point.Title = Fields[I];
        break;
      case colStyle:
        Point.Style = Fields[I];
        break;
      case colIgnored:
        break;
      }
    }
    if (Fields.size() < 2) {
      Report.Errors.push_back({RowLine, "a row needs a latitude and a longitude"});
      continue;
    }
    // An unquoted comma in a title gives 52.1,4.9,7,Cafe, bar,2 six fields for five columns, and
    // refusing it avoids storing text under the wrong column. A shorter row is accepted and leaves
    // the missing fields empty.
    if (Fields.size() > Columns.size()) {
      Report.Errors.push_back({RowLine, "more fields than columns"});
      continue;
    }
    std::string Error = detail::AddPointFields(Point, Into);
    if (Error.empty()) {
      ++Report.Added;
    } else {
      Report.Errors.push_back({RowLine, std::move(Error)});
    }
  }
  return Report;
}

TPointFileReport LoadPointsCSV(const std::string& Path, TMapPointSet& Into) {
  return ReadPointsCSV(detail::ReadWholeFile(Path), Into);
}

} // namespace orvista
