#include "platform/host/ConnectionsPerAddress.h"

namespace orvista::platform::host {

bool TConnectionsPerAddress::Enter(std::string_view AGroup) {
  if (FMax == 0) return true;
  std::lock_guard Lock(FMutex);
  auto Found = FCounts.find(AGroup);
  if (Found == FCounts.end()) Found = FCounts.emplace(std::string(AGroup), 0).first;
  if (Found->second >= FMax) return false;
  ++Found->second;
  return true;
}

void TConnectionsPerAddress::Leave(std::string_view AGroup) {
  if (FMax == 0) return;
  std::lock_guard Lock(FMutex);
  auto Found = FCounts.find(AGroup);
  if (Found == FCounts.end()) return;
  if (--Found->second == 0) FCounts.erase(Found);
}

} // namespace orvista::platform::host
