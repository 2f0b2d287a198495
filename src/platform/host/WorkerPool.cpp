#include "platform/host/WorkerPool.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <exception>

#include "platform/log/LogText.h"

namespace orvista::platform::host {

namespace {
int* FutexWord(std::atomic<int>& AWord) {
  static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
  return reinterpret_cast<int*>(&AWord);
}
} // namespace

TWorkerPool::TWorkerPool(unsigned AThreads) {
  unsigned Count = AThreads == 0 ? 1 : AThreads;
  for (unsigned N = 0; N < Count; ++N)
    FParkings.push_back(std::make_unique<TParking>());
  FLooking = Count; // each starts awake, looking for work
  for (auto& Parking : FParkings)
    FThreads.emplace_back([this, P = Parking.get()] {
      pthread_setname_np(pthread_self(), "orvista-worker");
      Work(*P);
    });
}

TWorkerPool::~TWorkerPool() {
  Stop();
}

void TWorkerPool::Post(std::function<void()> AJob) {
  TParking* Sleeper = nullptr;
  {
    std::lock_guard Lock(FMutex);
    if (FStopping) return;
    FJobs.push_back(std::move(AJob));
    Sleeper = ChooseSleeperLocked(); // a job waits for no one to come back from another
  }
  Wake(Sleeper);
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
  }
  for (TParking* Sleeper : Sleepers)
    Wake(Sleeper);
  for (std::thread& Thread : FThreads)
    if (Thread.joinable()) Thread.join();
  FThreads.clear();
}

bool TWorkerPool::TakeJob(std::unique_lock<std::mutex>& ALock, TParking& AParking,
                          std::function<void()>& AJob) {
  for (;;) {
    if (!FJobs.empty()) {
      AJob = std::move(FJobs.front());
      FJobs.pop_front();
      --FLooking;
      return true;
    }
    if (FStopping) {
      --FLooking;
      return false;
    }
    --FLooking;
    AParking.Woken.store(0, std::memory_order_relaxed);
    FSleepers.push_back(&AParking);
    ALock.unlock();
    while (AParking.Woken.load(std::memory_order_acquire) == 0)
      syscall(SYS_futex, FutexWord(AParking.Woken), FUTEX_WAIT_PRIVATE, 0, nullptr, nullptr, 0);
    ALock.lock(); // the waker counted this worker as looking again
  }
}

void TWorkerPool::Work(TParking& AParking) {
  std::unique_lock Lock(FMutex);
  for (;;) {
    std::function<void()> Job;
    if (!TakeJob(Lock, AParking, Job)) return;
    ++FRunning;
    // More jobs wait (posted while every worker was busy) and nobody else looks:
    // the next worker comes now, so that a job that blocks does not hold up the
    // ones behind it.
    TParking* Next = !FJobs.empty() && FLooking == 0 ? ChooseSleeperLocked() : nullptr;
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
    ++FLooking;
    if (FJobs.empty() && FRunning == 0) FIdle.notify_all();
  }
}

} // namespace orvista::platform::host
