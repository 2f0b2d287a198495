// Reading the hosts' command-line flags.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace apps {

// A port number written in decimal digits only, from 1 to 65535 (from 0 when
// AAllowAny: any free port, which the program then announces). Nothing for
// anything else, so a typo can never select another port in silence.
std::optional<uint16_t> ParsePort(std::string_view AText, bool AAllowAny = false);

// A positive count in decimal digits (threads and the like), at most AMax.
std::optional<unsigned> ParseCount(std::string_view AText, unsigned AMax);

} // namespace apps
