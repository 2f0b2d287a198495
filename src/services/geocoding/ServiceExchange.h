// One exchange with the Geocoding web service: the request URL, the GET and the
// parse of its XML answer, and the reading of the answer's status.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "orvista/IWOrvistaCommon.h"

namespace orvista::geocoding {

// The endpoint setting, "/maps/api/geocode/xml?", the query (already encoded),
// "&sensor=false" and, when the services key is set, "&key=" and the key encoded.
std::string ServiceUrl(std::string_view Query);

// GETs Url and parses the body into Document. An unreachable service, a status
// other than 2xx and a body that is not XML raise an Exception.
void FetchAnswer(const std::string& Url, pugi::xml_document& Document);

// The result code named by a status text (case-sensitive); erOtherProblem for any
// other text.
TGeocodingResult StatusResult(std::string_view Status);

// "a.b.c.d" of a version packed one byte per part, major in the highest byte.
std::string VersionText(int32_t Packed);

} // namespace orvista::geocoding
