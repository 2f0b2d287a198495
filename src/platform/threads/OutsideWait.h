// Marks a stretch in which a thread waits on something outside the process (a
// web service's answer, a rate limit's next slot), so that the worker pool whose
// thread it is can have another thread take on its jobs meanwhile.
#pragma once

namespace orvista::platform {

// What a thread's owner (a worker pool) does when the thread starts and ends
// such a wait. Both are called on the waiting thread.
class TOutsideWaitObserver {
public:
  virtual void OutsideWaitBegins() = 0;
  virtual void OutsideWaitEnds() = 0;

protected:
  ~TOutsideWaitObserver() = default;
};

// The calling thread's observer; null (the default) for threads of no pool.
void SetOutsideWaitObserver(TOutsideWaitObserver* AObserver);

// The wait, for the life of the object. Nested waits count once.
class TOutsideWait {
public:
  TOutsideWait();
  ~TOutsideWait();
  TOutsideWait(const TOutsideWait&) = delete;
  TOutsideWait& operator=(const TOutsideWait&) = delete;

private:
  TOutsideWaitObserver* FObserver;
};

} // namespace orvista::platform
