// State records for tests, as the page's bridge writes them, with their fields
// addressed by name: StateRecord({{sfPointerX, "120"}}).
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "map/StateRecord.h"

namespace orvista::test {

// A record with the given fields set and every other field "0" (the title empty).
inline std::string
StateRecord(std::initializer_list<std::pair<detail::TStateField, std::string>> Fields) {
  std::vector<std::string> Values(detail::sfCount, "0");
  Values[detail::sfMarkerTitle] = "";
  for (const auto& [Field, Value] : Fields)
    Values[Field] = Value;
  std::string Out;
  for (size_t I = 0; I < Values.size(); ++I) {
    if (I > 0) Out += '^';
    Out += Values[I];
  }
  return Out;
}

} // namespace orvista::test
