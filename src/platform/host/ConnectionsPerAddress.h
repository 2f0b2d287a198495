// How many connections each client address group holds open, so that one client
// cannot take every connection the host can keep.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/text/StringHash.h"

namespace orvista::platform::host {

class TConnectionsPerAddress {
public:
  // AMax 0: no limit.
  explicit TConnectionsPerAddress(std::size_t AMax) : FMax(AMax) {}

  // Counts one more connection of AGroup; false (nothing counted) when the group
  // already holds its share.
  bool Enter(std::string_view AGroup);
  // One connection of AGroup, counted by Enter, has closed.
  void Leave(std::string_view AGroup);

private:
  std::size_t FMax;
  std::mutex FMutex;
  std::unordered_map<std::string, std::size_t, TStringHash, std::equal_to<>> FCounts;
};

} // namespace orvista::platform::host
