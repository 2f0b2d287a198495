#include "platform/host/WorkerPool.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <system_error>

#include "platform/host/CoarseClock.h"
#include "platform/log/LogText.h"

namespace orvista::platform::host {

namespace {
// The running thread's own parking, for the waits it reports.
thread_local void* GCurrentParking = nullptr;

// How long a worker started for waiting ones sleeps before it looks whether it
// is still needed.
constexpr time_t ExtraLingerSeconds = 1;

int* FutexWord(std::atomic<int>& AWord) {
  static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
  return reinterpret_cast<int*>(&AWord);
}
} // namespace

TWorkerPool::TWorkerPool(unsigned AThreads, unsigned AActive,
                         std::chrono::microseconds ABlockedAfter, unsigned AMaxThreads)
    : FBlockedAfter(ABlockedAfter) {
  unsigned Count = AThreads == 0 ? 1 : AThreads;
  FActive = AActive == 0 || AActive > Count ? Count : AActive;
  FUnlimited = FActive == Count;
  FBase = Count;
  FMaxThreads = std::max(AMaxThreads, Count);
  for (unsigned N = 0; N < Count; ++N)
    FParkings.push_back(std::make_unique<TParking>());
  FLooking = Count; // each starts awake, looking for work
  for (auto& Parking : FParkings)
    FThreads.emplace_back([this, P = Parking.get()] {
      pthread_setname_np(pthread_self(), "orvista-worker");
      Work(*P);
    });
  FQueueMoved = TCoarseClock::now();
  if (FActive < Count)
    FGuard = std::thread([this] {
      pthread_setname_np(pthread_self(), "orvista-guard");
      Guard();
    });
}

TWorkerPool::~TWorkerPool() {
  Stop();
}

void TWorkerPool::Post(TWorkerJob AJob) {
  TParking* Sleeper = nullptr;
  {
    std::lock_guard Lock(FMutex);
    if (FStopping) return;
    if (FJobs.empty()) FQueueMoved = TCoarseClock::now();
    FJobs.push_back(std::move(AJob));
    Sleeper = SleeperForQueuedLocked(); // a job waits for no one to come back from another
  }
  Wake(Sleeper);
}

TWorkerPool::TParking* TWorkerPool::SleeperForQueuedLocked() {
  if (FSleepers.empty()) return nullptr; // every worker is busy: the first one done looks
  if (WithinLimitLocked(1)) return ChooseSleeperLocked();
  WatchLocked();
  return nullptr;
}

bool TWorkerPool::WithinLimitLocked(std::size_t AMore) const {
  // The awake workers bound the active ones: only past the limit does it take the
  // clock and a walk over the workers to find which of them count as blocked.
  if (FUnlimited || FLooking + FRunning - FWaiting + AMore <= FActive) return true;
  return ActiveLocked(TClock::now(), nullptr) + AMore <= FActive;
}

void TWorkerPool::WatchLocked() {
  if (FGuardWatching) return;
  FGuardWatching = true;
  FGuardCondition.notify_one();
}

std::size_t TWorkerPool::ActiveLocked(TClock::time_point ANow,
                                      TClock::time_point* AEarliest) const {
  std::size_t Active = FLooking;
  for (const auto& Parking : FParkings) {
    if (!Parking->Running || Parking->Waiting || ANow - Parking->Started >= FBlockedAfter) continue;
    ++Active;
    if (AEarliest != nullptr && Parking->Started < *AEarliest) *AEarliest = Parking->Started;
  }
  return Active;
}

void TWorkerPool::Guard() {
  std::unique_lock Lock(FMutex);
  while (!FStopping) {
    if (!FGuardWatching) {
      FGuardCondition.wait(Lock);
      continue;
    }
    if (FJobs.empty() && FRunning == 0) {
      // Idle: the next job that meets the limit calls again. Until then the guard
      // keeps watching, even while the queue is empty for a moment, so that a
      // busy pool does not wake it for each job.
      FGuardWatching = false;
      continue;
    }
    TClock::time_point Now = TClock::now();
    TClock::time_point Earliest = TClock::time_point::max();
    std::size_t Active = ActiveLocked(Now, &Earliest);
    if (!FJobs.empty() && !FSleepers.empty() && Active < FActive) {
      TParking* Sleeper = ChooseSleeperLocked(); // a job ran long enough to count as blocked
      Lock.unlock();
      Wake(Sleeper);
      Lock.lock();
      continue;
    }
    // Look again when the oldest running job would count as blocked (or soon, when
    // only workers on their way to the queue fill the limit).
    FGuardCondition.wait_until(Lock, Earliest == TClock::time_point::max()
                                         ? Now + FBlockedAfter
                                         : Earliest + FBlockedAfter);
  }
}

TWorkerPool::TParking* TWorkerPool::ChooseSleeperLocked() {
  if (FSleepers.empty()) return nullptr; // every worker is busy: the first one done looks
  TParking* Sleeper = FSleepers.back();
  FSleepers.pop_back();
  ++FLooking;
  Sleeper->Woken.store(1, std::memory_order_release);
  return Sleeper;
}

void TWorkerPool::Wake(TParking* AParking) {
  // A worker that has not gone to sleep yet sees the flag and does not wait.
  if (AParking != nullptr)
    syscall(SYS_futex, FutexWord(AParking->Woken), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool TWorkerPool::WaitIdle(std::chrono::milliseconds ATimeout) {
  std::unique_lock Lock(FMutex);
  return FIdle.wait_for(Lock, ATimeout, [this] { return FJobs.empty() && FRunning == 0; });
}

void TWorkerPool::Stop() {
  std::vector<TParking*> Sleepers;
  {
    std::lock_guard Lock(FMutex);
    if (FStopping && FThreads.empty()) return;
    FStopping = true;
    while (TParking* Sleeper = ChooseSleeperLocked())
      Sleepers.push_back(Sleeper);
    FGuardCondition.notify_one();
  }
  for (TParking* Sleeper : Sleepers)
    Wake(Sleeper);
  if (FGuard.joinable()) FGuard.join();
  for (std::thread& Thread : FThreads)
    if (Thread.joinable()) Thread.join();
  FThreads.clear();
  std::unique_lock Lock(FMutex);
  FExtrasDone.wait(Lock, [this] { return FExtras == 0; });
}

unsigned TWorkerPool::ThreadCount() {
  std::lock_guard Lock(FMutex);
  return static_cast<unsigned>(FParkings.size());
}

bool TWorkerPool::TakesWork(std::chrono::milliseconds AStalledAfter) {
  std::lock_guard Lock(FMutex);
  return FJobs.empty() || TCoarseClock::now() - FQueueMoved < AStalledAfter;
}

bool TWorkerPool::SurplusLocked() const {
  return FParkings.size() - FWaiting > FBase;
}

void TWorkerPool::StartExtraIfShortLocked() {
  if (FStopping || FParkings.size() - FWaiting >= FBase || FParkings.size() >= FMaxThreads) return;
  auto Parking = std::make_unique<TParking>();
  Parking->Extra = true;
  TParking* Started = Parking.get();
  FParkings.push_back(std::move(Parking));
  ++FLooking; // it starts awake, looking for work
  ++FExtras;
  try {
    std::thread([this, Started] {
      pthread_setname_np(pthread_self(), "orvista-worker");
      Work(*Started);
      std::unique_ptr<TParking> Own; // freed once out of the pool's sight
      std::lock_guard Lock(FMutex);
      auto At = std::find_if(FParkings.begin(), FParkings.end(),
                             [Started](const auto& P) { return P.get() == Started; });
      Own = std::move(*At);
      FParkings.erase(At);
      if (--FExtras == 0) FExtrasDone.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the pool goes on with the ones it has.
    FParkings.pop_back();
    --FLooking;
    --FExtras;
  }
}

void TWorkerPool::OutsideWaitBegins() {
  TParking* Next = nullptr;
  {
    std::lock_guard Lock(FMutex);
    auto* Parking = static_cast<TParking*>(GCurrentParking);
    if (Parking == nullptr || !Parking->Running) return;
    Parking->Waiting = true;
    ++FWaiting;
    StartExtraIfShortLocked();
    // A queued job need not wait until this one counts as blocked.
    if (!FJobs.empty() && FLooking == 0) Next = SleeperForQueuedLocked();
  }
  Wake(Next);
}

void TWorkerPool::OutsideWaitEnds() {
  std::lock_guard Lock(FMutex);
  auto* Parking = static_cast<TParking*>(GCurrentParking);
  if (Parking == nullptr || !Parking->Waiting) return;
  Parking->Waiting = false;
  --FWaiting;
}

bool TWorkerPool::TakeJob(std::unique_lock<std::mutex>& ALock, TParking& AParking,
                          TWorkerJob& AJob) {
  for (;;) {
    // Past the limit (a job that counted as blocked came back, say) this worker,
    // counted among the looking, sleeps and leaves the queue to the others.
    bool HeldBack = !FJobs.empty() && !FStopping && !WithinLimitLocked(0);
    if (!FJobs.empty() && !HeldBack) {
      AJob = std::move(FJobs.front());
      FJobs.pop_front();
      FQueueMoved = TCoarseClock::now();
      --FLooking;
      return true;
    }
    // A worker started for waiting ones ends when the others suffice again.
    if (FStopping || (AParking.Extra && SurplusLocked())) {
      --FLooking;
      return false;
    }
    if (HeldBack) WatchLocked(); // the jobs left wait for the limit
    --FLooking;
    AParking.Woken.store(0, std::memory_order_relaxed);
    FSleepers.push_back(&AParking);
    ALock.unlock();
    // A stand-in sleeps a while at a time: if no one has woken it by then and the
    // others suffice, it ends.
    const timespec Linger{ExtraLingerSeconds, 0};
    const timespec* Timeout = AParking.Extra ? &Linger : nullptr;
    while (AParking.Woken.load(std::memory_order_acquire) == 0) {
      syscall(SYS_futex, FutexWord(AParking.Woken), FUTEX_WAIT_PRIVATE, 0, Timeout, nullptr, 0);
      if (Timeout == nullptr || AParking.Woken.load(std::memory_order_acquire) != 0) continue;
      ALock.lock();
      if (AParking.Woken.load(std::memory_order_relaxed) == 0 && SurplusLocked()) {
        FSleepers.erase(std::find(FSleepers.begin(), FSleepers.end(), &AParking));
        return false; // not counted as looking: nothing to give back
      }
      ALock.unlock();
    }
    ALock.lock(); // the waker counted this worker as looking again
  }
}

void TWorkerPool::Work(TParking& AParking) {
  GCurrentParking = &AParking;
  SetOutsideWaitObserver(this);
  std::unique_lock Lock(FMutex);
  for (;;) {
    TWorkerJob Job;
    if (!TakeJob(Lock, AParking, Job)) return;
    ++FRunning;
    AParking.Running = true;
    AParking.Started = TClock::now();
    // More jobs wait (posted while every worker was busy) and nobody else looks:
    // the next worker comes now, if the limit lets it, so that a job that blocks
    // does not hold up the ones behind it.
    TParking* Next = !FJobs.empty() && FLooking == 0 ? SleeperForQueuedLocked() : nullptr;
    Lock.unlock();
    Wake(Next);
    try {
      Job();
    } catch (const std::exception& Error) {
      std::fprintf(stderr, "orvista host: a session job failed: %s\n",
                   LogText(Error.what()).c_str());
    } catch (...) {
      std::fprintf(stderr, "orvista host: a session job failed\n");
    }
    Job = nullptr; // what it captured goes before the pool counts it done
    Lock.lock();
    --FRunning;
    AParking.Running = false;
    ++FLooking;
    if (FJobs.empty() && FRunning == 0) FIdle.notify_all();
  }
}

} // namespace orvista::platform::host
