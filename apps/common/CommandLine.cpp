/*
 * Reads flag text through one digit reader; the two public parsers then add their own range
 * checks.
 */
#include "CommandLine.h"

#include <charconv>

namespace apps {

namespace {
std::optional<unsigned long> ParseDigits(std::string_view AText) {
  // Nine digits at most keeps the value to 999999999, which fits a 32-bit unsigned long, so
  // from_chars cannot overflow here.
  if (AText.empty() || AText.size() > 9) return std::nullopt;
  for (char C : AText)
    if (C < '0' || C > '9') return std::nullopt;
  unsigned long Value = 0;
  std::from_chars(AText.data(), AText.data() + AText.size(), Value);
  return Value;
}
} // namespace

std::optional<uint16_t> ParsePort(std::string_view AText, bool AAllowAny) {
  auto Value = ParseDigits(AText);
  if (!Value || *Value > 65535 || (*Value == 0 && !AAllowAny)) return std::nullopt;
  return static_cast<uint16_t>(*Value);
}

std::optional<unsigned> ParseCount(std::string_view AText, unsigned AMax) {
  auto Value = ParseDigits(AText);
  if (!Value || *Value == 0 || *Value > AMax) return std::nullopt;
  return static_cast<unsigned>(*Value);
}

} // namespace apps
