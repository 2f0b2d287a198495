// Looking up a callback's or submit's posted fields by name, the first line of a
// name winning, in time linear in the size of the request.
#pragma once

#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "orvista/platform/Classes.h"

namespace orvista::platform::host {

// The request's fields by name, each with the value of its first line.
using TPostedFields = std::unordered_map<std::string_view, std::string_view>;
TPostedFields IndexPostedFields(const TStrings& AParams);

// A request of a few fields is searched directly; a larger one is indexed once.
class TPostedFieldLookup {
public:
  explicit TPostedFieldLookup(const TStrings& AParams) : FParams(AParams) {}
  bool Find(std::string_view AName, std::string_view& AValue);

private:
  static constexpr int SearchFieldsUpTo = 16;
  const TStrings& FParams;
  bool FIndexed = false;
  TPostedFields FIndex;
};

// The names met so far: a few are kept in place and searched, more in a set.
class TNamesSeen {
public:
  // True when AName was not met before.
  bool Add(std::string_view AName);

private:
  std::array<std::string_view, 16> FFew;
  std::size_t FCount = 0;
  std::unordered_set<std::string_view> FSet;
};

} // namespace orvista::platform::host
