/*
 * Converts between seconds since 1970 and a fixed-width English date text. Writing splits the time
 * into a calendar day and a time of day, then appends each field zero-padded. Reading checks the
 * separators first, so the fields can then be taken from fixed positions, and gives nothing if one
 * is malformed or out of range.
 */
#include "platform/host/HttpDate.h"

#include <array>
#include <charconv>
#include <chrono>

namespace orvista::platform::host {

namespace {

constexpr std::array<std::string_view, 7> DayNames = {"Sun", "Mon", "Tue", "Wed",
                                                      "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> MonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Fills from the right, so short values get leading zeros: 7 with Width 2 gives "07". Width must
// not exceed the 8-character buffer.
void AppendDigits(std::string& Out, unsigned Value, int Width) {
  char Digits[8];
  for (int I = Width - 1; I >= 0; --I) {
    Digits[I] = static_cast<char>('0' + Value % 10);
    Value /= 10;
  }
  Out.append(Digits, static_cast<std::size_t>(Width));
}

std::optional<unsigned> ReadDigits(std::string_view Text, std::size_t At, std::size_t Width) {
  if (At + Width > Text.size()) return std::nullopt;
  unsigned Value = 0;
  auto [End, Error] = std::from_chars(Text.data() + At, Text.data() + At + Width, Value);
  // from_chars stops quietly at the first non-digit, so the End check is what refuses "6x".
  if (Error != std::errc() || End != Text.data() + At + Width) return std::nullopt;
  return Value;
}

} // namespace

std::string FormatHttpDate(int64_t AUnixSeconds) {
  using namespace std::chrono;
  sys_seconds Time{seconds(AUnixSeconds)};
  // floor rounds towards the past, keeping the time of day non-negative before 1970: -1 gives 31
  // Dec 1969, 23:59:59.
  sys_days Day = floor<days>(Time);
  year_month_day Date(Day);
  hh_mm_ss Clock(Time - Day);
  std::string Out;
  Out.reserve(29);
  Out += DayNames[weekday(Day).c_encoding()];
  Out += ", ";
  AppendDigits(Out, static_cast<unsigned>(Date.day()), 2);
  Out += ' ';
  Out += MonthNames[static_cast<unsigned>(Date.month()) - 1];
  Out += ' ';
  AppendDigits(Out, static_cast<unsigned>(static_cast<int>(Date.year())), 4);
  Out += ' ';
  AppendDigits(Out, static_cast<unsigned>(Clock.hours().count()), 2);
  Out += ':';
  AppendDigits(Out, static_cast<unsigned>(Clock.minutes().count()), 2);
  Out += ':';
  AppendDigits(Out, static_cast<unsigned>(Clock.seconds().count()), 2);
  Out += " GMT";
  return Out;
}

std::optional<int64_t> ParseHttpDate(std::string_view AText) {
  // "Sun, 06 Nov 1994 08:49:37 GMT": fixed positions, 29 characters.
  if (AText.size() != 29 || AText.substr(3, 2) != ", " || AText[7] != ' ' || AText[11] != ' ' ||
      AText[16] != ' ' || AText[19] != ':' || AText[22] != ':' || AText.substr(25) != " GMT")
    return std::nullopt;
  // Stays zero-based; reaching 12 means no name matched, which is refused below.
  unsigned Month = 0;
  while (Month < MonthNames.size() && MonthNames[Month] != AText.substr(8, 3))
    ++Month;
  auto Day = ReadDigits(AText, 5, 2);
  auto Year = ReadDigits(AText, 12, 4);
  auto Hours = ReadDigits(AText, 17, 2);
  auto Minutes = ReadDigits(AText, 20, 2);
  auto Seconds = ReadDigits(AText, 23, 2);
  // Second 60 admits a leap second; the sum below carries it into the next minute.
  if (Month == MonthNames.size() || !Day || !Year || !Hours || !Minutes || !Seconds ||
      *Hours > 23 || *Minutes > 59 || *Seconds > 60)
    return std::nullopt;
  using namespace std::chrono;
  year_month_day Date{year(static_cast<int>(*Year)), month(Month + 1), day(*Day)};
  // Refuses days the month lacks, such as 30 Feb.
  if (!Date.ok()) return std::nullopt;
  seconds Since =
      sys_days(Date).time_since_epoch() + hours(*Hours) + minutes(*Minutes) + seconds(*Seconds);
  return Since.count();
}

} // namespace orvista::platform::host
