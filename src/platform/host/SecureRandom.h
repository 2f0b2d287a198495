// Unguessable identifiers for sessions and pages.
#pragma once

#include <string>
#include <string_view>

namespace orvista::platform::host {

// 128 bits from the operating system's random source, as 32 lower-case hex digits.
std::string RandomHex128();

// Compares two secrets in a time that depends only on their length.
bool ConstantTimeEquals(std::string_view A, std::string_view B);

} // namespace orvista::platform::host
