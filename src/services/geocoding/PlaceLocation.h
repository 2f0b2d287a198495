// Whether a geocoding answer's coordinates name a place on the map at all: a
// result without one is no result, so that no map is ever sent to 0, 0 or to NaN.
#pragma once

#include <cmath>

namespace orvista::geocoding {

inline bool IsPlaceLocation(double Latitude, double Longitude) {
  return std::isfinite(Latitude) && std::isfinite(Longitude) && std::fabs(Latitude) <= 90 &&
         std::fabs(Longitude) <= 180;
}

} // namespace orvista::geocoding
