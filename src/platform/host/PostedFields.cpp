/*
 * Finds values in "name=value" lines and tracks names already met, going from a linear search to
 * hashing as the count grows. Keys, values and names are views, so the text behind them must
 * outlive them.
 */
#include "platform/host/PostedFields.h"

#include <algorithm>

#include "orvista/platform/IWApplication.h"

namespace orvista::platform::host {

TPostedFields IndexPostedFields(const TStrings& AParams) {
  TPostedFields Posted;
  for (int I = AParams.Count() - 1; I >= 0; --I) { // the first line of a name wins
    std::string_view Line = AParams[I];
    std::size_t Equals = Line.find('=');
    // Read backwards, the lines a=1 and a=2 store 2, then 1 over it.
    if (Equals != std::string_view::npos) Posted[Line.substr(0, Equals)] = Line.substr(Equals + 1);
  }
  return Posted;
}

bool TPostedFieldLookup::Find(std::string_view AName, std::string_view& AValue) {
  // Indexed names hold no '=', so the direct search refuses such a name too.
  if (FParams.Count() <= SearchFieldsUpTo)
    return AName.find('=') == std::string_view::npos && FindParamValue(FParams, AName, AValue);
  if (!FIndexed) FIndex = IndexPostedFields(FParams);
  FIndexed = true;
  auto Found = FIndex.find(AName);
  if (Found == FIndex.end()) return false;
  AValue = Found->second;
  return true;
}

bool TNamesSeen::Add(std::string_view AName) {
  if (FSet.empty()) {
    if (std::find(FFew.begin(), FFew.begin() + FCount, AName) != FFew.begin() + FCount)
      return false;
    if (FCount < FFew.size()) {
      FFew[FCount++] = AName;
      return true;
    }
    // The seventeenth distinct name moves the first sixteen here; from then on the array is not
    // searched.
    FSet.insert(FFew.begin(), FFew.end());
  }
  return FSet.insert(AName).second;
}

} // namespace orvista::platform::host
