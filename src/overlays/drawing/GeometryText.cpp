/*
 * Parses the drawing texts into points and a radius, and reports the first fault as a phrase for
 * the log. ReadPosition is the building block: it splits a pair, has ReadNumber convert each half
 * and CheckPoint test the ranges; ReadPath and ReadBounds call it for each of their pairs. Outputs
 * may be partly written when a fault is returned, so callers use them only after an empty result.
 */
#include "overlays/drawing/GeometryText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "orvista/IWOrvistaDrawing.h"

namespace orvista::detail {

namespace {
// Half the Earth's circumference: no circle on the map is wider.
constexpr double kLargestRadius = 20037508.0;

// Requires the whole text to be a number: "12.5m" stops short of the end and fails, as does a
// leading space.
bool ReadNumber(std::string_view Text, double& Value) {
  auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  // from_chars also reads "nan" and "inf"; neither is a place on the map.
  return Error == std::errc() && End == Text.data() + Text.size() && std::isfinite(Value);
}

// NaN would slip through these comparisons, so the values must have passed ReadNumber first.
std::string CheckPoint(const TPolylinePoint& Point) {
  if (Point.Latitude < -90 || Point.Latitude > 90) return "a latitude beyond 90 degrees";
  if (Point.Longitude < -180 || Point.Longitude > 180) return "a longitude beyond 180 degrees";
  return {};
}
} // namespace

std::string ReadPosition(std::string_view Text, TPolylinePoint& Point) {
  const size_t Comma = Text.find(',');
  // Splits at the first comma; for "1,2,3" the second half is "2,3", which ReadNumber refuses.
  if (Comma == std::string_view::npos || !ReadNumber(Text.substr(0, Comma), Point.Latitude) ||
      !ReadNumber(Text.substr(Comma + 1), Point.Longitude))
    return "a position that is not two finite numbers";
  return CheckPoint(Point);
}

std::string ReadPath(std::string_view Text, size_t MinPoints, std::vector<TPolylinePoint>& Points) {
  Points.clear();
  // Counted before anything is read or kept, so a huge path costs no memory.
  const size_t Count = Text.empty() ? 0 : static_cast<size_t>(std::ranges::count(Text, ';')) + 1;
  if (Count > kMaxDrawnPoints)
    return "a path of " + std::to_string(Count) + " points (at most " +
           std::to_string(kMaxDrawnPoints) + ")";
  if (Count < MinPoints)
    return "a path of " + std::to_string(Count) + " points (at least " + std::to_string(MinPoints) +
           ")";
  Points.reserve(Count);
  while (true) {
    // Without a further semicolon End is the text's size, which marks the last point. A trailing
    // semicolon leaves an empty last point, and that is refused.
    const size_t End = std::min(Text.find(';'), Text.size());
    TPolylinePoint Point{};
    std::string Fault = ReadPosition(Text.substr(0, End), Point);
    if (!Fault.empty()) {
      // Points holds only the pairs already accepted, so its size is the faulty point's number,
      // counted from 0.
      Fault += " at point " + std::to_string(Points.size());
      Points.clear();
      return Fault;
    }
    Points.push_back(Point);
    if (End == Text.size()) break;
    Text.remove_prefix(End + 1);
  }
  return {};
}

std::string ReadRadius(std::string_view Text, double& Radius) {
  if (!ReadNumber(Text, Radius)) return "a radius that is not a finite number";
  if (Radius <= 0 || Radius > kLargestRadius) return "a radius outside 0 to 20037508 metres";
  return {};
}

std::string ReadBounds(std::string_view Text, TPolylinePoint& SouthWest,
                       TPolylinePoint& NorthEast) {
  if (std::ranges::count(Text, ',') != 3) return "bounds that are not four finite numbers";
  // This is the second comma, where the third number begins after it: "1,2,3,4" splits into "1,2"
  // and "3,4".
  const size_t Third = Text.find(',', Text.find(',') + 1);
  std::string Fault = ReadPosition(Text.substr(0, Third), SouthWest);
  if (Fault.empty()) Fault = ReadPosition(Text.substr(Third + 1), NorthEast);
  if (!Fault.empty()) return Fault;
  // West is not compared with east, so bounds across the antimeridian, such as west 170 and east
  // -170, pass.
  if (SouthWest.Latitude > NorthEast.Latitude)
    return "bounds whose south lies north of their north";
  return {};
}

} // namespace orvista::detail
