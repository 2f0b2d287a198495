/*
 * Turns the text of a point's fields into checked values and adds the point to a set, for the CSV
 * and GeoJSON loaders alike. AddPointFields parses text and passes the numbers to AddPointValues,
 * which checks their ranges. Both return an empty string on success and otherwise the reason,
 * decided before the set is touched. ReadWholeFile throws instead when the file cannot be opened.
 */
#include "overlays/points/PointFileText.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/text/AsciiText.h"

namespace orvista::detail {

std::string_view Trim(std::string_view Text) {
  return platform::TrimBlanks(Text);
}

bool ReadNumber(std::string_view Text, double& Value) {
  Text = Trim(Text);
  if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
  auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  // from_chars stops at the first character it cannot use, so 12abc yields 12 and only the End
  // test refuses it; isfinite refuses inf and nan, which from_chars accepts.
  return !Text.empty() && Error == std::errc() && End == Text.data() + Text.size() &&
         std::isfinite(Value);
}

namespace {
bool ReadWhole(std::string_view Text, uint64_t& Value) {
  Text = Trim(Text);
  auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return !Text.empty() && Error == std::errc() && End == Text.data() + Text.size();
}
} // namespace

std::string ReadWholeFile(const std::string& Path) {
  std::ifstream File(Path, std::ios::binary);
  if (!File) throw Exception("cannot read the point file " + Path);
  std::ostringstream Text;
  Text << File.rdbuf();
  return std::move(Text).str();
}

std::string AddPointValues(double Latitude, double Longitude, std::optional<uint64_t> Id,
                           std::string_view Title, std::optional<uint64_t> Style,
                           TMapPointSet& Into) {
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  if (!(Latitude >= -90 && Latitude <= 90)) return "latitude outside -90..90";
  if (!(Longitude >= -180 && Longitude <= 180)) return "longitude outside -180..180";
  // Tested before the narrowing cast below, which would turn 4294967296 into 0.
  if (Id && *Id > UINT32_MAX) return "id is not a 32-bit unsigned integer";
  if (Style && *Style > UINT16_MAX) return "style is not an integer from 0 to 65535";
  if (Title.size() > TMapPointSet::kMaxTitleLength) return "title longer than 255 bytes";
  auto Index = static_cast<uint32_t>(Into.Count());
  Into.Add(Latitude, Longitude, Id ? static_cast<uint32_t>(*Id) : Index, Title,
           Style ? static_cast<uint16_t>(*Style) : 0);
  return {};
}

std::string AddPointFields(const TPointFields& Fields, TMapPointSet& Into) {
  double Latitude, Longitude;
  if (!ReadNumber(Fields.Latitude, Latitude)) return "latitude is not a number";
  if (!ReadNumber(Fields.Longitude, Longitude)) return "longitude is not a number";
  std::optional<uint64_t> Id, Style;
  uint64_t Value;
  // A blank id means none was given, while text that is no whole number refuses the point.
  if (!Trim(Fields.Id).empty()) {
    if (!ReadWhole(Fields.Id, Value)) return "id is not a 32-bit unsigned integer";
    Id = Value;
  }
  if (!Trim(Fields.Style).empty()) {
    if (!ReadWhole(Fields.Style, Value)) return "style is not an integer from 0 to 65535";
    Style = Value;
  }
  return AddPointValues(Latitude, Longitude, Id, Fields.Title, Style, Into);
}

} // namespace orvista::detail
