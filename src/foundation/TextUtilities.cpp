/*
 * Splits text into a list, strips markup from text and turns degree texts into decimal numbers.
 * HTMLStrip first has ReplaceBreakTag turn the plain break and rule tags into CR LF, then drops
 * whatever else stands between angle brackets. DegreesToLonLat cuts each text with CutDegreeText,
 * has DecimalDegrees compute the magnitude and then applies the sign of the hemisphere.
 */
#include "orvista/IWOrvistaBase.h"

#include <cctype>

namespace orvista {

// Empty pieces are kept, so the list gets one entry more than there are delimiters: "a,,b" gives
// "a", "" and "b", and an empty text gives one empty entry.
void Split(char Delimiter, std::string_view Text, TStrings* List) {
  if (List == nullptr) throw EAssertionFailed("Assertion failure");
  List->Clear();
  size_t Start = 0;
  for (size_t Found = Text.find(Delimiter); Found != std::string_view::npos;
       Found = Text.find(Delimiter, Start)) {
    List->Add(std::string(Text.substr(Start, Found - Start)));
    Start = Found + 1;
  }
  List->Add(std::string(Text.substr(Start)));
}

namespace {
// Replaces every case-insensitive "<XX>" of a two-letter tag name by CR LF.
void ReplaceBreakTag(std::string& Text, char First, char Second) {
  std::string Result;
  Result.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    // First and Second must be upper case, since only the text's side is folded. A form such as
    // "<br/>" does not match and is later removed without a line break.
    if (Text[I] == '<' && I + 3 < Text.size() &&
        std::toupper(static_cast<unsigned char>(Text[I + 1])) == First &&
        std::toupper(static_cast<unsigned char>(Text[I + 2])) == Second && Text[I + 3] == '>') {
      Result += "\r\n";
      I += 3;
    } else {
      Result += Text[I];
    }
  }
  Text.swap(Result);
}
} // namespace

std::string HTMLStrip(std::string_view Input) {
  std::string Remaining(Input);
  ReplaceBreakTag(Remaining, 'B', 'R');
  ReplaceBreakTag(Remaining, 'H', 'R');
  std::string Result;
  Result.reserve(Remaining.size());
  size_t Pos = 0;
  for (;;) {
    size_t Open = Remaining.find('<', Pos);
    if (Open == std::string::npos) break;
    Result.append(Remaining, Pos, Open - Pos);
    size_t Close = Remaining.find('>', Open + 1);
    if (Close == std::string::npos) {
      Pos = Open; // an unclosed "<" stays with everything after it
      break;
    }
    Pos = Close + 1;
  }
  for (size_t I = Pos; I < Remaining.size(); ++I)
    Result += Remaining[I] == '"' ? '\'' : Remaining[I];
  return Result;
}

namespace {
constexpr std::string_view kDegreeSign = "\xC2\xB0";

// The parts are views into the caller's text and must not outlive it.
struct TDegreeParts {
  std::string_view Degrees, Minutes, Seconds, Hemisphere;
};

// Cuts "D°M'S\"H" at the first degree sign, apostrophe and double quote in turn.
bool CutDegreeText(std::string_view Text, TDegreeParts& Parts) {
  size_t Degree = Text.find(kDegreeSign);
  if (Degree == std::string_view::npos) return false;
  Parts.Degrees = Text.substr(0, Degree);
  // The sign takes two bytes in UTF-8, so its whole size is skipped; skipping one would leave a
  // stray byte before the minutes.
  Text.remove_prefix(Degree + kDegreeSign.size());
  size_t Apostrophe = Text.find('\'');
  if (Apostrophe == std::string_view::npos) return false;
  Parts.Minutes = Text.substr(0, Apostrophe);
  Text.remove_prefix(Apostrophe + 1);
  size_t Quote = Text.find('"');
  if (Quote == std::string_view::npos) return false;
  Parts.Seconds = Text.substr(0, Quote);
  Parts.Hemisphere = Text.substr(Quote + 1);
  return true;
}

// Decimal degrees of the three parts; an invalid part counts as 0 and makes the
// result invalid.
double DecimalDegrees(const TDegreeParts& Parts, bool& Valid) {
  double Degrees = 0, Minutes = 0, Seconds = 0;
  Valid = platform::TryStrToFloat(Parts.Degrees, Degrees, '.');
  if (!Valid) Degrees = 0;
  if (!platform::TryStrToFloat(Parts.Minutes, Minutes, '.')) {
    Minutes = 0;
    Valid = false;
  }
  if (!platform::TryStrToFloat(Parts.Seconds, Seconds, '.')) {
    Seconds = 0;
    Valid = false;
  }
  // For 10, 30 and 36 this is 10 + 1836 / 3600 = 10.51.
  return Degrees + (Minutes * 60 + Seconds) / 3600;
}
} // namespace

// Lon may already be written when false is returned, so the outputs count only on true.
bool DegreesToLonLat(std::string_view StrLon, std::string_view StrLat, double& Lon, double& Lat) {
  TDegreeParts Parts;
  if (!CutDegreeText(StrLon, Parts)) return false;
  bool Valid = false;
  Lon = DecimalDegrees(Parts, Valid);
  if (Parts.Hemisphere != "E") Lon = -Lon;
  if (!Valid) return false;
  if (!CutDegreeText(StrLat, Parts)) return false;
  Lat = DecimalDegrees(Parts, Valid);
  if (Parts.Hemisphere == "S") Lat = -Lat;
  return Valid;
}

} // namespace orvista
