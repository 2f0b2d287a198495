// Reading the fields that the layer modules (point, data and heatmap layers) send
// with a viewport: numbers as the page writes them, the view's box, and the list
// of the update numbers the page last applied, one per layer.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace orvista::detail {

// The whole text reads as one number of T.
template <class T> bool ReadValue(std::string_view Text, T& Value) {
  auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Error == std::errc() && End == Text.data() + Text.size();
}

// "south,west,north,east", each finite.
inline bool ReadBox(std::string_view Text, double (&Box)[4]) {
  for (int I = 0; I < 4; ++I) {
    size_t Comma = I < 3 ? Text.find(',') : Text.size();
    if (Comma == std::string_view::npos || !ReadValue(Text.substr(0, Comma), Box[I]) ||
        !std::isfinite(Box[I]))
      return false;
    Text.remove_prefix(I < 3 ? Comma + 1 : Comma);
  }
  return true;
}

// The update number that the page last applied for layer Index ("3,0,7"); 0 when
// the list has none for it.
inline uint32_t PageUpdateNumber(std::string_view List, int Index) {
  for (int I = 0; I < Index; ++I) {
    size_t Comma = List.find(',');
    if (Comma == std::string_view::npos) return 0;
    List.remove_prefix(Comma + 1);
  }
  uint32_t Value = 0;
  ReadValue(List.substr(0, List.find(',')), Value);
  return Value;
}

} // namespace orvista::detail
