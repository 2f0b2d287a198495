// The threads that run session work (renders, callbacks, submits, the user's
// handlers and the web-service requests they make), so that the network loops
// only ever read, parse and write.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace orvista::platform::host {

// A post wakes one sleeping worker, if one sleeps: under load the requests are
// bound by latency, and a job that waits for a busy worker to finish waits
// longer than a wake-up takes. Each worker sleeps on a flag of its own, so that a
// post wakes exactly that one with a single system call made after the lock is
// released (the most recent sleeper first, its cache still warm), instead of
// every waiter of a shared condition contending for the lock. A worker that
// takes a job while more wait and nobody else looks wakes the next one, so a
// queued job always has a worker on its way, however many are blocked in handlers.
class TWorkerPool {
public:
  explicit TWorkerPool(unsigned AThreads);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // Queues a job; jobs start in the order posted. A job that throws is logged
  // and the worker goes on. Jobs posted after Stop are dropped.
  void Post(std::function<void()> AJob);
  // Waits until no job is queued or running, at most ATimeout; true when idle.
  bool WaitIdle(std::chrono::milliseconds ATimeout);
  // Ends the threads once the jobs already queued have run. Idempotent.
  void Stop();
  unsigned ThreadCount() const { return static_cast<unsigned>(FThreads.size()); }

private:
  // A sleeping worker's own wake-up flag: waking it wakes no one else.
  struct TParking {
    std::atomic<int> Woken{0}; // also the futex word: a sleeper waits while it reads 0
  };

  void Work(TParking& AParking);
  // Takes the next job, sleeping until one comes; false once stopping with none
  // left. Called and returns with the lock held.
  bool TakeJob(std::unique_lock<std::mutex>& ALock, TParking& AParking,
               std::function<void()>& AJob);
  // Chooses a sleeping worker to look for work, if one sleeps, and counts it as
  // looking. Under the lock; the caller wakes it (Wake) once the lock is released.
  TParking* ChooseSleeperLocked();
  static void Wake(TParking* AParking);

  std::mutex FMutex;
  std::condition_variable FIdle;
  std::deque<std::function<void()>> FJobs;
  std::vector<TParking*> FSleepers; // the most recent sleeper is woken first
  std::size_t FLooking = 0;         // awake workers running no job
  std::size_t FRunning = 0;
  bool FStopping = false;
  std::vector<std::unique_ptr<TParking>> FParkings;
  std::vector<std::thread> FThreads;
};

} // namespace orvista::platform::host
