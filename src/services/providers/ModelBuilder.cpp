/*
 * Turns raw values of directions services into display texts and model data. Distances and
 * durations pick their unit and precision by size, and text coordinates are parsed strictly,
 * leaving the outputs alone on failure. Paths and positions are written into objects the caller
 * passes in. The functions keep no state between calls, so their order is free.
 */
#include "services/providers/ModelBuilder.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "orvista/IWOrvistaPolylines.h"

#include "platform/text/AsciiText.h"
#include "platform/text/MarkupEscape.h"

namespace orvista::services {

namespace {
std::string OneDecimal(double Value) {
  char Buffer[32];
  const double Rounded = std::round(Value * 10) / 10;
  auto [End, Ec] =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Rounded, std::chars_format::fixed, 1);
  (void)Ec;
  return std::string(Buffer, End);
}

std::string Count(int64_t N, std::string_view One, std::string_view Many) {
  std::string Text = std::to_string(N);
  Text += ' ';
  Text.append(N == 1 ? One : Many);
  return Text;
}

std::string WithUnit(std::string Number, std::string_view Unit) {
  Number += ' ';
  Number.append(Unit);
  return Number;
}

bool ParseNumber(std::string_view Text, double& Value) {
  Text = platform::TrimBlanks(Text);
  if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
  if (Text.empty()) return false;
  auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  // The whole text must be consumed, so "12abc" fails; from_chars also accepts "inf" and "nan",
  // which the last test rejects.
  return Ec == std::errc() && End == Text.data() + Text.size() && std::isfinite(Value);
}
} // namespace

std::string DistanceText(double Metres, TUnits Units) {
  if (Units == usImperial) {
    const double Miles = Metres / 1609.344;
    // Below a tenth of a mile feet are used: 150 m is about 0.093 miles and gives "492 ft".
    if (Miles < 0.1) return WithUnit(std::to_string(std::llround(Metres * 3.28084)), "ft");
    if (Miles < 100) return WithUnit(OneDecimal(Miles), "mi");
    return WithUnit(std::to_string(std::llround(Miles)), "mi");
  }
  if (Metres < 1000) return WithUnit(std::to_string(std::llround(Metres)), "m");
  if (Metres < 100000) return WithUnit(OneDecimal(Metres / 1000), "km");
  return WithUnit(std::to_string(std::llround(Metres / 1000)), "km");
}

std::string DurationText(double Seconds) {
  // Rounding to minutes comes before the unit is chosen, so 3599 seconds become 60 minutes and
  // read "1 hour", not "60 mins".
  int64_t Minutes = std::llround(Seconds / 60);
  if (Minutes < 1) Minutes = 1;
  if (Minutes < 60) return Count(Minutes, "min", "mins");
  if (Minutes < 24 * 60) {
    const int64_t Hours = Minutes / 60, Rest = Minutes % 60;
    std::string Text = Count(Hours, "hour", "hours");
    if (Rest > 0) Text.append(" ").append(Count(Rest, "min", "mins"));
    return Text;
  }
  // Hours are rounded from the seconds again, not cut from the minutes: 97200 seconds are 27
  // hours, "1 day 3 hours". At least 1440 rounded minutes get here, so Days is never 0.
  const int64_t Hours = std::llround(Seconds / 3600);
  const int64_t Days = Hours / 24, Rest = Hours % 24;
  std::string Text = Count(Days, "day", "days");
  if (Rest > 0) Text.append(" ").append(Count(Rest, "hour", "hours"));
  return Text;
}

std::string EscapeHTML(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  platform::AppendEscaped(Out, Text, platform::QuotedTextTable);
  return Out;
}

int32_t RoundToInt32(double Value) {
  // NaN and both infinities give 0 instead of a limit.
  if (!std::isfinite(Value)) return 0;
  const double Rounded = std::round(Value);
  // The limits are compared as doubles, which hold them exactly, before the cast: converting an
  // out-of-range double to an integer is undefined.
  if (Rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (Rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(Rounded);
}

void SetPath(TPolyline* Polyline, std::string_view Encoded) {
  Polyline->Path()->Clear();
  Polyline->DecodeValues(Encoded);
}

void SetLocation(TLocation* Location, double Latitude, double Longitude) {
  Location->SetLatitude(Latitude);
  Location->SetLongitude(Longitude);
}

bool ParseLatLng(std::string_view Text, double& Latitude, double& Longitude) {
  const size_t Comma = Text.find(',');
  if (Comma == std::string_view::npos) return false;
  // Parsed into locals so that the caller's values change only on success. The split is at the
  // first comma, so "1,2,3" fails on "2,3".
  double Lat = 0, Lng = 0;
  if (!ParseNumber(Text.substr(0, Comma), Lat) || !ParseNumber(Text.substr(Comma + 1), Lng))
    return false;
  if (Lat < -90 || Lat > 90 || Lng < -180 || Lng > 180) return false;
  Latitude = Lat;
  Longitude = Lng;
  return true;
}

} // namespace orvista::services
