// A hash for maps keyed by std::string that are looked up by a string_view (with
// std::equal_to<>): the text a request carries is found without a copy of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace orvista::platform {

struct TStringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view AText) const {
    return std::hash<std::string_view>()(AText);
  }
};

} // namespace orvista::platform
