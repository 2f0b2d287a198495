// The monotonic clock at the kernel's tick (a few milliseconds): for the idle
// times of connections and sessions, counted in seconds, it is precise enough, and
// it costs a fraction of the precise clock's reading on every request. (A page's
// last use orders a session's tabs, which a tick's ties would not.)
#pragma once

#include <time.h>

#include <chrono>

namespace orvista::platform::host {

struct TCoarseClock {
  // The same clock as steady_clock (CLOCK_MONOTONIC), so their times compare;
  // the coarse reading lags the precise one by at most one tick.
  static std::chrono::steady_clock::time_point now() noexcept {
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &Now);
    return std::chrono::steady_clock::time_point(std::chrono::seconds(Now.tv_sec) +
                                                 std::chrono::nanoseconds(Now.tv_nsec));
  }
};

} // namespace orvista::platform::host
