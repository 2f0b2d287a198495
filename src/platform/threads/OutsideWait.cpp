/*
 * Reports the start and end of a thread's outermost wait to that thread's own observer.
 */
#include "platform/threads/OutsideWait.h"

namespace orvista::platform {

namespace {
thread_local TOutsideWaitObserver* GObserver = nullptr;
thread_local bool GWaiting = false;
} // namespace

void SetOutsideWaitObserver(TOutsideWaitObserver* AObserver) {
  GObserver = AObserver;
}

// Null in a nested wait, whose destructor then leaves GWaiting set.
TOutsideWait::TOutsideWait() : FObserver(GWaiting ? nullptr : GObserver) {
  if (FObserver == nullptr) return;
  GWaiting = true;
  FObserver->OutsideWaitBegins();
}

TOutsideWait::~TOutsideWait() {
  if (FObserver == nullptr) return;
  // GWaiting is still set, so waits inside this callback go unreported.
  FObserver->OutsideWaitEnds();
  GWaiting = false;
}

} // namespace orvista::platform
