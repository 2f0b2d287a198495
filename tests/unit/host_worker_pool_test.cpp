// The worker pool's limit on jobs running at once: short jobs never run more at
// once than the limit, and jobs that block stop counting after a while, so that
// a queued job still gets a worker however many handlers wait.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "platform/host/WorkerPool.h"
#include "platform/threads/OutsideWait.h"

namespace orvista::test {
namespace {

using namespace std::chrono_literals;
using platform::host::TWorkerPool;

// A gate that blocked jobs wait on until the test opens it.
class TGate {
public:
  void Wait() {
    std::unique_lock Lock(FMutex);
    FChanged.wait(Lock, [this] { return FOpen; });
  }
  void Open() {
    {
      std::lock_guard Lock(FMutex);
      FOpen = true;
    }
    FChanged.notify_all();
  }

private:
  std::mutex FMutex;
  std::condition_variable FChanged;
  bool FOpen = false;
};

TEST(WorkerPool, ShortJobsNeverRunMoreAtOnceThanTheLimit) {
  // Jobs far shorter than the time after which one counts as blocked.
  TWorkerPool Pool(8, 2, 10s);
  std::atomic<int> Running{0};
  std::atomic<int> MostAtOnce{0};
  std::atomic<int> Done{0};
  constexpr int Jobs = 400;
  for (int N = 0; N < Jobs; ++N)
    Pool.Post([&] {
      int Now = ++Running;
      int Most = MostAtOnce.load();
      while (Now > Most && !MostAtOnce.compare_exchange_weak(Most, Now)) {
      }
      std::this_thread::sleep_for(50us);
      --Running;
      ++Done;
    });
  ASSERT_TRUE(Pool.WaitIdle(30s));
  EXPECT_EQ(Done.load(), Jobs);
  EXPECT_LE(MostAtOnce.load(), 2);
  EXPECT_GE(MostAtOnce.load(), 1);
}

TEST(WorkerPool, AQueuedJobGetsAWorkerWhileEveryActiveOneBlocks) {
  TWorkerPool Pool(4, 1, 2ms);
  TGate Gate;
  std::atomic<int> Blocked{0};
  for (int N = 0; N < 3; ++N)
    Pool.Post([&] {
      ++Blocked;
      Gate.Wait();
    });
  // The three take their workers one after another, each once the one before
  // has counted as blocked.
  auto Deadline = std::chrono::steady_clock::now() + 5s;
  while (Blocked.load() < 3 && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_EQ(Blocked.load(), 3);

  std::atomic<bool> Ran{false};
  auto Posted = std::chrono::steady_clock::now();
  Pool.Post([&] { Ran = true; });
  while (!Ran.load() && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(100us);
  EXPECT_TRUE(Ran.load());
  EXPECT_LT(std::chrono::steady_clock::now() - Posted, 1s);
  Gate.Open();
  EXPECT_TRUE(Pool.WaitIdle(5s));
}

TEST(WorkerPool, WorkersWaitingOutsideAreStoodInForUpToTheCapAndTheStandInsEnd) {
  TWorkerPool Pool(2, 0, 10s, 6);
  TGate Gate;
  std::atomic<int> Waiting{0};
  auto WaitOutside = [&] {
    platform::TOutsideWait Outside;
    ++Waiting;
    Gate.Wait();
  };
  for (int N = 0; N < 8; ++N)
    Pool.Post(WaitOutside);
  // Four threads stand in for waiting ones: six wait, and the cap keeps two queued.
  auto Deadline = std::chrono::steady_clock::now() + 5s;
  while (Waiting.load() < 6 && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(Waiting.load(), 6);
  EXPECT_EQ(Pool.ThreadCount(), 6u);
  EXPECT_TRUE(Pool.TakesWork()); // the queue moved a moment ago
  EXPECT_FALSE(Pool.TakesWork(10ms));
  Gate.Open();
  ASSERT_TRUE(Pool.WaitIdle(5s));
  EXPECT_EQ(Waiting.load(), 8);
  EXPECT_TRUE(Pool.TakesWork(10ms));
  // Once not needed, the stand-ins end within a second or so of doing nothing.
  Deadline = std::chrono::steady_clock::now() + 5s;
  while (Pool.ThreadCount() > 2 && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(10ms);
  EXPECT_EQ(Pool.ThreadCount(), 2u);
}

TEST(WorkerPool, StopRunsTheQueuedJobsPastTheLimit) {
  std::atomic<int> Done{0};
  {
    TWorkerPool Pool(4, 1, 10s);
    for (int N = 0; N < 50; ++N)
      Pool.Post([&] { ++Done; });
    Pool.Stop();
  }
  EXPECT_EQ(Done.load(), 50);
}

} // namespace
} // namespace orvista::test
