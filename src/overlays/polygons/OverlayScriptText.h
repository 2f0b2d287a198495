// Pieces of the polyline and polygon scripts, appended to one growing text so that
// a whole call is built in one reserved string without temporaries.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

#include "orvista/IWOrvistaCommonFunctions.h"

namespace orvista::overlay_script {

inline void AppendInteger(std::string& Out, int64_t Value) {
  char Digits[24];
  auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value);
  Out.append(Digits, Result.ptr);
}

inline void AppendBoolean(std::string& Out, bool Value) {
  Out += Value ? "true" : "false";
}

// A coordinate in the form of ConvertCoordinateToString.
inline void AppendCoordinate(std::string& Out, double Value) {
  AppendGeneral(Out, Value);
}

// "#RRGGBB", without quotes.
inline void AppendColor(std::string& Out, TColor Color) {
  Out += ColorToHTML(Color);
}

// A 0..255 opacity on the script's 0..1 scale.
inline void AppendOpacity(std::string& Out, int32_t Value) {
  Out += Convert255To1(Value);
}

} // namespace orvista::overlay_script
