// What the point loaders share: reading a file, reading numbers in any locale, and
// checking one point's fields before it is added.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "orvista/IWOrvistaPointSet.h"

namespace orvista::detail {

std::string_view Trim(std::string_view Text);
// The whole text reads as a finite decimal number.
bool ReadNumber(std::string_view Text, double& Value);
std::string ReadWholeFile(const std::string& Path);

// One point's fields as text, from a CSV row or a feature's members; unset
// optional fields are empty.
struct TPointFields {
  std::string Latitude, Longitude, Id, Title, Style;
};
// Adds the point, or returns why it cannot be added (nothing is added then). A
// point without an id gets its index as its id.
std::string AddPointFields(const TPointFields& Fields, TMapPointSet& Into);
// The same for values that are already numbers.
std::string AddPointValues(double Latitude, double Longitude, std::optional<uint64_t> Id,
                           std::string_view Title, std::optional<uint64_t> Style,
                           TMapPointSet& Into);

} // namespace orvista::detail
