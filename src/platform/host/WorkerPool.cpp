#include "platform/host/WorkerPool.h"

#include <cstdio>
#include <exception>

#include "platform/log/LogText.h"

namespace orvista::platform::host {

TWorkerPool::TWorkerPool(unsigned AThreads) {
  for (unsigned N = 0; N < (AThreads == 0 ? 1 : AThreads); ++N)
    FThreads.emplace_back([this] { Work(); });
}

TWorkerPool::~TWorkerPool() {
  Stop();
}

void TWorkerPool::Post(std::function<void()> AJob) {
  bool Wake;
  {
    std::lock_guard Lock(FMutex);
    if (FStopping) return;
    FJobs.push_back(std::move(AJob));
    Wake = FSleeping > 0;
  }
  if (Wake) FWake.notify_one();
}

bool TWorkerPool::WaitIdle(std::chrono::milliseconds ATimeout) {
  std::unique_lock Lock(FMutex);
  return FIdle.wait_for(Lock, ATimeout, [this] { return FJobs.empty() && FRunning == 0; });
}

void TWorkerPool::Stop() {
  {
    std::lock_guard Lock(FMutex);
    if (FStopping && FThreads.empty()) return;
    FStopping = true;
  }
  FWake.notify_all();
  for (std::thread& Thread : FThreads)
    if (Thread.joinable()) Thread.join();
  FThreads.clear();
}

bool TWorkerPool::TakeJob(std::unique_lock<std::mutex>& ALock, std::function<void()>& AJob) {
  if (FJobs.empty() && !FStopping) {
    ++FSleeping;
    FWake.wait(ALock, [this] { return FStopping || !FJobs.empty(); });
    --FSleeping;
  }
  if (FJobs.empty()) return false; // stopping, and nothing left to run
  AJob = std::move(FJobs.front());
  FJobs.pop_front();
  return true;
}

void TWorkerPool::Work() {
  std::unique_lock Lock(FMutex);
  for (;;) {
    std::function<void()> Job;
    if (!TakeJob(Lock, Job)) return;
    ++FRunning;
    Lock.unlock();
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
    if (FJobs.empty() && FRunning == 0) FIdle.notify_all();
  }
}

} // namespace orvista::platform::host
