/// @file
/// Geographic value classes and the conversions of values into URL and script text.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "orvista/IWOrvistaCommon.h"

namespace orvista {

/// One geographic point, in degrees. No range check; no assignment from another
/// TLocation (callers copy the two values).
class TLocation : public TPersistent {
public:
  TLocation() = default;
  std::string ClassName() const override { return "TLocation"; }
  /// The latitude in degrees (north positive).
  double Latitude() const { return FLatitude; }
  /// Sets the latitude in degrees; only stores.
  void SetLatitude(double Value) { FLatitude = Value; }
  /// The longitude in degrees (east positive).
  double Longitude() const { return FLongitude; }
  /// Sets the longitude in degrees; only stores.
  void SetLongitude(double Value) { FLongitude = Value; }

private:
  double FLatitude = 0;
  double FLongitude = 0;
};

/// A rectangle on the map given by its north-east and south-west corners, which
/// live exactly as long as the bounds and are edited in place.
class TBounds : public TPersistent {
public:
  TBounds();
  ~TBounds() override;
  std::string ClassName() const override { return "TBounds"; }
  /// The north-east corner, owned by the bounds.
  TLocation* NorthEast() const { return FNorthEast.get(); }
  /// The south-west corner, owned by the bounds.
  TLocation* SouthWest() const { return FSouthWest.get(); }

private:
  std::unique_ptr<TLocation> FNorthEast;
  std::unique_ptr<TLocation> FSouthWest;
};

/// Text made safe as one value of a URL query: UTF-8 bytes outside the unreserved
/// set are percent-encoded with upper-case hex digits, "=" becomes "%3D"; "," stays.
std::string URLEncode(std::string_view Text);

/// "#RRGGBB" of a colour, system colours resolved to their RGB value.
std::string ColorToHTML(TColor Color);
/// The length of "#RRGGBB": the room WriteColorToHTML needs.
inline constexpr size_t kColorHTMLLength = 7;
/// Appends "#RRGGBB" of Color to Out.
void AppendColorToHTML(std::string& Out, TColor Color);
/// Writes "#RRGGBB" of Color at Out and returns the end of what it wrote.
char* WriteColorToHTML(char* Out, TColor Color);

/// The most characters a whole number takes as a script literal.
inline constexpr size_t kMaxIntegerLength = 20;
/// Appends Value in decimal digits (with "-" when negative); kMaxIntegerLength is the most it
/// writes.
void AppendInteger(std::string& Out, int64_t Value);
/// "true" or "false".
inline std::string_view BoolText(bool Value) {
  return Value ? "true" : "false";
}

/// A coordinate as a script literal, in the general decimal form.
std::string ConvertCoordinateToString(double Value);

/// An opacity on the scale 0..255 as a script literal on the scale 0..1, rounded to
/// two decimals; not clamped.
std::string Convert255To1(int32_t Value);

/// The general decimal form: at most 15 significant digits, correctly rounded,
/// trailing zeros removed, "." as separator in every locale; fixed notation for 0 and
/// for magnitudes from 0.00001 up with at most 15 integer digits, else "1E-6" style.
std::string FormatGeneral(double Value);
/// Appends the general decimal form to Out (the allocation-free form for hot paths).
void AppendGeneral(std::string& Out, double Value);
/// The most characters the general decimal form takes.
inline constexpr size_t kMaxGeneralLength = 24;
/// Writes the general decimal form at Out, which has room for kMaxGeneralLength
/// characters, and returns the end of what it wrote.
char* WriteGeneral(char* Out, double Value);

/// Free text as the inside of a double-quoted script string: backslash doubled,
/// double quote preceded by a backslash, CR and LF as "\r" and "\n", every other
/// control character (U+0000 to U+001F, U+007F), U+2028/U+2029 and U+FFFE/U+FFFF as
/// "\u" and four hex digits, so that the text is a valid string in the script and in the XML answer
/// of a callback. A "</" is written "<\/" so that a text can never close the script
/// element around it.
std::string ScriptString(std::string_view Text);
/// Appends ScriptString(Text) to Out.
void AppendScriptString(std::string& Out, std::string_view Text);
/// The most bytes one byte of text can take as a script string ("\u0001").
inline constexpr size_t kScriptStringGrowth = 6;
/// Writes the escaped text at Out, which has room for kScriptStringGrowth times
/// Text's length, and returns the end of what it wrote.
char* WriteScriptString(char* Out, std::string_view Text);
/// The same for a single-quoted script string (the single quote is escaped instead).
std::string SingleQuotedScriptString(std::string_view Text);

} // namespace orvista
