// State records for tests: the 20 fields as the page's bridge writes them.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace orvista::test {

// A record with the given fields set and every other field "0" (the title, field
// 13, empty).
inline std::string StateRecord(std::initializer_list<std::pair<int, std::string>> Fields) {
  std::vector<std::string> Values(20, "0");
  Values[13] = "";
  for (const auto& [Index, Value] : Fields)
    Values[static_cast<size_t>(Index)] = Value;
  std::string Out;
  for (size_t I = 0; I < Values.size(); ++I) {
    if (I > 0) Out += '^';
    Out += Values[I];
  }
  return Out;
}

} // namespace orvista::test
