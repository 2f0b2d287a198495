// Keeps the requests to one service at or below a rate, across every thread of the
// process: each request reserves the next free slot and waits for it.
#pragma once

#include <chrono>
#include <mutex>

namespace orvista::services {

class TRateLimiter {
public:
  using TClock = std::chrono::steady_clock;

  // Reserves the first slot at or after Now that keeps the rate (slots are
  // 1 / PerSecond apart) and returns its time. PerSecond <= 0 means no limit.
  TClock::time_point Reserve(double PerSecond, TClock::time_point Now);
  // Reserves a slot now and sleeps until it comes.
  void Wait(double PerSecond);

private:
  std::mutex FMutex;
  TClock::time_point FNext{};
};

// The limiters of the alternative providers, one per kind of service.
TRateLimiter& DirectionsRateLimiter();
TRateLimiter& GeocodingRateLimiter();

} // namespace orvista::services
