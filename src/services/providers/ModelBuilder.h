// What the readers of the alternative directions services share to fill the
// directions model: display texts for distances and durations, HTML escaping,
// paths from encoded polylines, and the route's copyrights.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "orvista/IWOrvistaDirections.h"

namespace orvista::services {

class TModelBuilder {
public:
  static void SetCopyRights(TRoute* Route, const std::string& Text) { Route->FCopyRights = Text; }
};

// "350 m", "1.2 km", "123 km"; imperial "820 ft", "0.7 mi", "228 mi".
std::string DistanceText(double Metres, TUnits Units);
// "1 min", "12 mins", "1 hour 5 mins", "2 hours", "1 day 3 hours".
std::string DurationText(double Seconds);
// Text made safe to stand in HTML: & < > " escaped.
std::string EscapeHTML(std::string_view Text);
// The nearest integer, clamped to the 32-bit range.
int32_t RoundToInt32(double Value);
// Replaces the path of Polyline by the points of an encoded polyline.
void SetPath(TPolyline* Polyline, std::string_view Encoded);
void SetLocation(TLocation* Location, double Latitude, double Longitude);
// Reads "lat,lng" (blanks allowed around both numbers); false for any other text.
bool ParseLatLng(std::string_view Text, double& Latitude, double& Longitude);

} // namespace orvista::services
