// The geometry that the drawing module posts with an edit or a drawn shape, read and
// checked: every number finite, latitudes within ±90, longitudes within ±180, radii
// above 0 and at most half the Earth's circumference, paths not empty and at most
// kMaxDrawnPoints long. A reader returns an empty text when the geometry is sound,
// and otherwise says what is wrong with it, for the log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "orvista/IWOrvistaPolylines.h"

namespace orvista::detail {

// "lat,lng" in degrees.
std::string ReadPosition(std::string_view Text, TPolylinePoint& Point);
// "lat,lng;lat,lng;..." with at least MinPoints points.
std::string ReadPath(std::string_view Text, size_t MinPoints, std::vector<TPolylinePoint>& Points);
// A radius in metres.
std::string ReadRadius(std::string_view Text, double& Radius);
// "south,west,north,east" in degrees, south not above north.
std::string ReadBounds(std::string_view Text, TPolylinePoint& SouthWest, TPolylinePoint& NorthEast);

} // namespace orvista::detail
