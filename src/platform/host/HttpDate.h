// HTTP dates (RFC 9110's IMF-fixdate, "Sun, 06 Nov 1994 08:49:37 GMT"), written and
// read without the C locale, for Last-Modified and If-Modified-Since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvista::platform::host {

std::string FormatHttpDate(int64_t AUnixSeconds);

// Seconds since 1970 for an IMF-fixdate; nothing for any other text (the obsolete
// RFC 850 and asctime forms included: browsers send back the form they were given).
std::optional<int64_t> ParseHttpDate(std::string_view AText);

} // namespace orvista::platform::host
