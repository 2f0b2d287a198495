// HTML stripping and degree texts on arbitrary input: defined results, no crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "orvista/IWOrvistaBase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  std::string Stripped = orvista::HTMLStrip(Text);
  if (Stripped.size() > Text.size() * 2 + 2) __builtin_trap(); // a break tag grows by at most half
  size_t Cut = Size / 2;
  double Lon = 0, Lat = 0;
  orvista::DegreesToLonLat(Text.substr(0, Cut), Text.substr(Cut), Lon, Lat);
  orvista::TStringList Lines;
  orvista::Split('^', Text, &Lines);
  return 0;
}
