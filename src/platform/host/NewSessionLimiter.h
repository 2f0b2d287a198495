// How many new sessions one client address may open per minute, so that a single
// client cannot fill the session table with page loads that never come back.
#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace orvista::platform::host {

class TNewSessionLimiter {
public:
  // APerMinute 0 admits every request.
  explicit TNewSessionLimiter(unsigned APerMinute) : FPerMinute(APerMinute) {}

  // Counts one new session for the address; false when the address has had its
  // share in the current minute.
  bool Admit(std::string_view AClientAddress,
             std::chrono::steady_clock::time_point ANow = std::chrono::steady_clock::now());

private:
  struct TWindow {
    std::chrono::steady_clock::time_point Start;
    unsigned Count = 0;
  };
  unsigned FPerMinute;
  std::mutex FMutex;
  std::unordered_map<std::string, TWindow> FWindows;
  std::chrono::steady_clock::time_point FLastPrune{};
};

} // namespace orvista::platform::host
