// libFuzzer target: encoded polyline decoding on arbitrary bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "orvista/IWOrvistaPolylines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  std::vector<orvista::TPolylinePoint> Points;
  size_t Count = orvista::DecodePolyline(Text, Points);
  // Every point takes at least two characters; every coordinate is a finite sum
  // of 32-bit differences over 100000.
  if (Count != Points.size() || Count > Size / 2) std::abort();
  for (const auto& P : Points)
    if (!std::isfinite(P.Latitude) || std::fabs(P.Latitude) > 21475.0 ||
        std::fabs(P.Longitude) > 21475.0)
      std::abort();

  // The path of a polyline receives exactly the same points.
  orvista::TPolyline Line(nullptr, orvista::TPolyline::TUncounted{});
  Line.DecodeValues(Text);
  if (Line.Path()->Count() != static_cast<int>(Count)) std::abort();
  for (size_t I = 0; I < Count; ++I)
    if (Line.Path()->GetItem(static_cast<int>(I))->Latitude() != Points[I].Latitude) std::abort();
  return 0;
}
