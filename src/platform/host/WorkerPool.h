// The threads that run session work (renders, callbacks, submits, the user's
// handlers and the web-service requests they make), so that the network loops
// only ever read, parse and write.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace orvista::platform::host {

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
  void Work();

  // Takes the next job, sleeping until one comes; false once stopping with none left.
  bool TakeJob(std::unique_lock<std::mutex>& ALock, std::function<void()>& AJob);

  std::mutex FMutex;
  std::condition_variable FWake;
  std::condition_variable FIdle;
  std::deque<std::function<void()>> FJobs;
  std::size_t FSleeping = 0; // workers waiting on FWake: only then does a post wake one
  std::size_t FRunning = 0;
  bool FStopping = false;
  std::vector<std::thread> FThreads;
};

} // namespace orvista::platform::host
