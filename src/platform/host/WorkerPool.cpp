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
  {
    std::lock_guard Lock(FMutex);
    if (FStopping) return;
    FJobs.push_back(std::move(AJob));
  }
  FWake.notify_one();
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

void TWorkerPool::Work() {
  std::unique_lock Lock(FMutex);
  for (;;) {
    FWake.wait(Lock, [this] { return FStopping || !FJobs.empty(); });
    if (FJobs.empty()) return; // stopping, and nothing left to run
    std::function<void()> Job = std::move(FJobs.front());
    FJobs.pop_front();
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
