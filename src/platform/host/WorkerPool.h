// The threads that run session work (renders, callbacks, submits, the user's
// handlers and the web-service requests they make), so that the network loops
// only ever read, parse and write.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/host/WorkerJob.h"
#include "platform/threads/OutsideWait.h"

namespace orvista::platform::host {

// A post wakes one sleeping worker, if one sleeps: under load the requests are
// bound by latency, and a job that waits for a busy worker to finish waits
// longer than a wake-up takes. Each worker sleeps on a flag of its own, so that a
// post wakes exactly that one with a single system call made after the lock is
// released (the most recent sleeper first, its cache still warm), instead of
// every waiter of a shared condition contending for the lock. A worker that
// takes a job while more wait and nobody else looks wakes the next one, so a
// queued job always has a worker on its way, however many are blocked in handlers.
//
// Of the threads, at most AActive run jobs at once (the cores the network loops
// leave): more would only take turns on the cores, and a loop woken by the network
// would wait behind them. A job that has run for longer than ABlockedAfter is
// taken to be waiting (on a web service, say) and counts no more, so a queued job
// gets another worker within that time however many handlers block; a guard
// thread watches for that while jobs wait.
//
// A worker that waits on something outside the process (a web service; see
// TOutsideWait) counts no more at once, and while fewer than AThreads workers are
// free of such waits the pool starts more, up to AMaxThreads: a hung service holds
// the sessions that wait on it, never the workers that the others need. The
// workers started so end once there are enough again.
class TWorkerPool final : public TOutsideWaitObserver {
public:
  using TClock = std::chrono::steady_clock;
  static constexpr std::chrono::microseconds DefaultBlockedAfter{2000};

  // AActive 0: as many as there are threads; AMaxThreads below AThreads: AThreads.
  explicit TWorkerPool(unsigned AThreads, unsigned AActive = 0,
                       std::chrono::microseconds ABlockedAfter = DefaultBlockedAfter,
                       unsigned AMaxThreads = 0);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // Queues a job; jobs start in the order posted. A job that throws is logged
  // and the worker goes on. Jobs posted after Stop are dropped.
  void Post(TWorkerJob AJob);
  // Waits until no job is queued or running, at most ATimeout; true when idle.
  bool WaitIdle(std::chrono::milliseconds ATimeout);
  // Ends the threads once the jobs already queued have run. Idempotent.
  void Stop();
  // The threads running now, those started for waiting workers included.
  unsigned ThreadCount();
  // False when jobs are queued and none of them has been taken for AStalledAfter:
  // the pool takes no new work (every worker it may have waits or runs).
  bool TakesWork(std::chrono::milliseconds AStalledAfter = std::chrono::milliseconds(2000));

  void OutsideWaitBegins() override;
  void OutsideWaitEnds() override;

private:
  // A sleeping worker's own wake-up flag: waking it wakes no one else.
  struct TParking {
    std::atomic<int> Woken{0}; // also the futex word: a sleeper waits while it reads 0
    bool Running = false;      // under the lock, as is when its job started
    bool Waiting = false;      // in a wait outside the process, under the lock
    bool Extra = false;        // started for waiting workers: ends when not needed
    TClock::time_point Started{};
  };

  void Work(TParking& AParking);
  // Starts a worker for those that wait, when fewer than the pool's size are free
  // of waits and the thread cap allows. Under the lock.
  void StartExtraIfShortLocked();
  // Whether an extra worker with nothing to do should end. Under the lock.
  bool SurplusLocked() const;
  // Takes the next job, sleeping until one comes; false once stopping with none
  // left. Called and returns with the lock held.
  bool TakeJob(std::unique_lock<std::mutex>& ALock, TParking& AParking, TWorkerJob& AJob);
  // Chooses a sleeping worker to look for work, if one sleeps, and counts it as
  // looking. Under the lock; the caller wakes it (Wake) once the lock is released.
  TParking* ChooseSleeperLocked();
  // A sleeper for a job that no awake worker will take, if the limit lets one
  // start now; otherwise the guard is told to watch. Under the lock.
  TParking* SleeperForQueuedLocked();
  // The workers that count against the limit at ANow: those looking for work and
  // those whose job has not yet run for ABlockedAfter. AEarliest: when the oldest
  // of those jobs started, if there is one.
  std::size_t ActiveLocked(TClock::time_point ANow, TClock::time_point* AEarliest) const;
  // Whether AMore workers beside those counted now stay within the limit.
  bool WithinLimitLocked(std::size_t AMore) const;
  // Has the guard watch for jobs that count as blocked while jobs wait.
  void WatchLocked();
  void Guard();
  static void Wake(TParking* AParking);

  std::mutex FMutex;
  std::condition_variable FIdle;
  std::deque<TWorkerJob> FJobs;
  std::vector<TParking*> FSleepers; // the most recent sleeper is woken first
  std::size_t FLooking = 0;         // awake workers running no job
  std::size_t FRunning = 0;
  std::size_t FWaiting = 0; // running workers in a wait outside the process
  std::size_t FBase;        // the pool's own size
  std::size_t FMaxThreads;
  std::size_t FExtras = 0; // extra workers running (their threads are detached)
  std::condition_variable FExtrasDone;
  // When the queue last moved (a job was posted to an empty queue, or taken).
  TClock::time_point FQueueMoved{};
  bool FStopping = false;
  std::size_t FActive;
  bool FUnlimited; // as many may run at once as there are threads
  std::chrono::microseconds FBlockedAfter;
  bool FGuardWatching = false; // jobs wait for the limit: the guard looks for blocked ones
  std::condition_variable FGuardCondition;
  std::vector<std::unique_ptr<TParking>> FParkings;
  std::vector<std::thread> FThreads;
  std::thread FGuard;
};

} // namespace orvista::platform::host
