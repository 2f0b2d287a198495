#include "platform/host/NewSessionLimiter.h"

namespace orvista::platform::host {

namespace {
constexpr std::chrono::minutes Window{1};
} // namespace

bool TNewSessionLimiter::Admit(std::string_view AClientAddress,
                               std::chrono::steady_clock::time_point ANow) {
  if (FPerMinute == 0) return true;
  std::lock_guard Lock(FMutex);
  // Windows that ended are dropped once a minute, so the table holds only the
  // addresses of the last minute.
  if (ANow - FLastPrune >= Window) {
    for (auto It = FWindows.begin(); It != FWindows.end();)
      It = ANow - It->second.Start >= Window ? FWindows.erase(It) : std::next(It);
    FLastPrune = ANow;
  }
  TWindow& Entry = FWindows[std::string(AClientAddress)];
  if (Entry.Count == 0 || ANow - Entry.Start >= Window) {
    Entry.Start = ANow;
    Entry.Count = 0;
  }
  if (Entry.Count >= FPerMinute) return false;
  ++Entry.Count;
  return true;
}

} // namespace orvista::platform::host
