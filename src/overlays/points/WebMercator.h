// Web Mercator in the unit square: x from 0 (180 degrees west) to 1 (180 east),
// y from 0 (the northern limit, about 85.05 degrees) to 1 (the southern limit).
// Latitudes beyond the limits are clamped onto the square's edges.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvista::detail {

inline constexpr double kMercatorMaxLatitude = 85.0511287798066;

inline double MercatorX(double Longitude) {
  return Longitude / 360.0 + 0.5;
}

inline double MercatorY(double Latitude) {
  double Sin = std::sin(Latitude * (std::numbers::pi / 180.0));
  double Y = 0.5 - 0.25 * std::log((1 + Sin) / (1 - Sin)) / std::numbers::pi;
  return std::isnan(Y) ? (Latitude > 0 ? 0.0 : 1.0) : std::clamp(Y, 0.0, 1.0);
}

inline double MercatorLongitude(double X) {
  return (X - 0.5) * 360.0;
}

inline double MercatorLatitude(double Y) {
  double Angle = (180.0 - Y * 360.0) * (std::numbers::pi / 180.0);
  return 360.0 * std::atan(std::exp(Angle)) / std::numbers::pi - 90.0;
}

} // namespace orvista::detail
