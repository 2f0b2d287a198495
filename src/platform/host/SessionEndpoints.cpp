/*
 * Keeps a process-wide table from endpoint name to handler function, guarded by one mutex for both
 * registration and lookup.
 */
#include "platform/host/SessionEndpoints.h"

#include <map>
#include <mutex>

namespace orvista::platform::host {

namespace {
struct TEndpoints {
  std::mutex Mutex;
  // The transparent comparison lets find() take a string_view without building a string.
  std::map<std::string, TSessionEndpoint, std::less<>> ByName;
};

// Made on first use: subsystems register from their static initializers.
TEndpoints& Endpoints() {
  static TEndpoints Registered;
  return Registered;
}
} // namespace

void RegisterSessionEndpoint(std::string_view AName, TSessionEndpoint AAnswer) {
  TEndpoints& E = Endpoints();
  std::lock_guard Lock(E.Mutex);
  E.ByName.insert_or_assign(std::string(AName), AAnswer);
}

TSessionEndpoint FindSessionEndpoint(std::string_view AName) {
  TEndpoints& E = Endpoints();
  std::lock_guard Lock(E.Mutex);
  auto Found = E.ByName.find(AName);
  // The function pointer is copied out, so the caller runs the handler after the lock is released.
  return Found == E.ByName.end() ? nullptr : Found->second;
}

} // namespace orvista::platform::host
