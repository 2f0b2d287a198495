/*
 * Serialises a session's jobs on a shared worker pool. Posting queues the job and asks the pool
 * for a turn only if none is outstanding; a turn takes one job, runs it with the mutex released,
 * then asks for another turn if jobs remain. The mutex guards the queue, the scheduled flag and
 * the time of last use.
 */
#include "platform/host/Session.h"

#include "platform/host/CoarseClock.h"

namespace orvista::platform::host {

namespace {
// Gives the session's turn back when its job ends, however it ends.
template <class TEnd> class TTurnEnd {
public:
  explicit TTurnEnd(TEnd AEnd) : FEnd(std::move(AEnd)) {}
  ~TTurnEnd() { FEnd(); }
  TTurnEnd(const TTurnEnd&) = delete;
  TTurnEnd& operator=(const TTurnEnd&) = delete;

private:
  TEnd FEnd; // the lambda itself: no allocation per turn
};
} // namespace

TSession::TSession(std::string AId, const TIWFormFactory& AFormFactory, std::size_t AMaxPages,
                   TWorkerPool& APool, std::string AGroup)
    : FApplication(std::move(AId), AFormFactory, AMaxPages), FPool(APool),
      FLastUsed(TCoarseClock::now()), FGroup(std::move(AGroup)) {}

void TSession::Post(TWorkerJob AJob) {
  {
    std::lock_guard Lock(FMutex);
    FLastUsed = TCoarseClock::now();
    FPending.push_back(std::move(AJob));
    if (FScheduled) return;
    FScheduled = true;
  }
  FPool.Post([Self = shared_from_this()] { Self->RunNext(); });
}

void TSession::RunNext() {
  TWorkerJob Job;
  {
    std::lock_guard Lock(FMutex);
    // A turn is posted only while a job waits, and only turns remove jobs, so the queue cannot be
    // empty here.
    Job = std::move(FPending.front());
    FPending.pop_front();
  }
  // Must exist before the job runs: if a throwing job skipped this, FScheduled would stay true and
  // later posts would queue without being run.
  TTurnEnd End([this] {
    bool More;
    {
      std::lock_guard Lock(FMutex);
      FLastUsed = TCoarseClock::now();
      More = !FPending.empty();
      FScheduled = More;
    }
    if (More) FPool.Post([Self = shared_from_this()] { Self->RunNext(); });
  });
  Job(); // the pool logs what escapes; the turn ends either way
}

bool TSession::IdleSince(std::chrono::steady_clock::time_point ALimit) {
  std::lock_guard Lock(FMutex);
  return !FScheduled && FLastUsed < ALimit;
}

std::chrono::steady_clock::time_point TSession::LastUsed() {
  std::lock_guard Lock(FMutex);
  return FLastUsed;
}

} // namespace orvista::platform::host
