/*
 * Hands out time slots under a mutex but sleeps outside it, so threads sharing a limiter can
 * reserve later slots while others wait.
 */
#include "services/providers/RateLimiter.h"

#include <thread>

#include "platform/threads/OutsideWait.h"

namespace orvista::services {

TRateLimiter::TClock::time_point TRateLimiter::Reserve(double PerSecond, TClock::time_point Now) {
  // Written as a negation so that NaN, too, means no limit.
  if (!(PerSecond > 0)) return Now;
  const auto Spacing =
      std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double>(1.0 / PerSecond));
  std::lock_guard Lock(FMutex);
  // Idle time saves up no burst: at 2 per second, calls at 0, 0.1 and 3 s get 0, 0.5 and 3.
  const TClock::time_point Slot = FNext > Now ? FNext : Now;
  FNext = Slot + Spacing;
  return Slot;
}

void TRateLimiter::Wait(double PerSecond) {
  const TClock::time_point Slot = Reserve(PerSecond, TClock::now());
  platform::TOutsideWait Waiting; // a sleeping worker's jobs may go to another
  std::this_thread::sleep_until(Slot);
}

TRateLimiter& DirectionsRateLimiter() {
  static TRateLimiter Limiter;
  return Limiter;
}

TRateLimiter& GeocodingRateLimiter() {
  static TRateLimiter Limiter;
  return Limiter;
}

} // namespace orvista::services
