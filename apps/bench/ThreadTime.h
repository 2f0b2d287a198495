// The calling thread's CPU time: what a timed region cost, without the time that
// other processes of a busy machine took the core away.
#pragma once

#include <time.h>

namespace bench {

inline double ThreadSeconds() {
  timespec Now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

} // namespace bench
