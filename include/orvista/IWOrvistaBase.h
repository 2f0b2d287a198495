/// @file
/// Text utilities: splitting a text into lines, stripping HTML, degree notation.
#pragma once

#include <string>
#include <string_view>

#include "orvista/IWOrvistaCommon.h"

namespace orvista {

/// Cuts Text at every Delimiter into the lines of List (which is cleared first): n
/// delimiters always give n + 1 lines. A missing list fails with EAssertionFailed.
void Split(char Delimiter, std::string_view Text, TStrings* List);

/// Plain text of a short HTML fragment: "<BR>" and "<HR>" (any case) become CR LF,
/// other tags vanish, double quotes after the last tag become apostrophes.
/// Entities are left as they are.
std::string HTMLStrip(std::string_view Text);

/// Reads a longitude and a latitude written as degrees°minutes'seconds" followed by
/// a hemisphere text ("E" keeps a longitude positive, "S" makes a latitude negative)
/// into decimal degrees. True when both texts were read completely.
bool DegreesToLonLat(std::string_view StrLon, std::string_view StrLat, double& Lon, double& Lat);

} // namespace orvista
