// The worker pool's job type: small callables live inside the job, large or
// throwing-move ones on the heap; either way a job runs its callable, moves it
// along and destroys it exactly once.
#include <array>
#include <memory>
#include <stdexcept>
#include <utility>

#include <gtest/gtest.h>

#include "platform/host/WorkerJob.h"

namespace orvista::test {
namespace {

using platform::host::TWorkerJob;

// Counts its live copies through the shared_ptr it holds.
struct TCounted {
  std::shared_ptr<int> Runs = std::make_shared<int>(0);
  void operator()() { ++*Runs; }
};

struct TLarge {
  std::shared_ptr<int> Runs;
  std::array<char, TWorkerJob::InlineBytes> Padding{};
  void operator()() { ++*Runs; }
};

struct TThrowingMove {
  std::shared_ptr<int> Runs;
  TThrowingMove(std::shared_ptr<int> ARuns) : Runs(std::move(ARuns)) {}
  TThrowingMove(TThrowingMove&& AOther) noexcept(false) : Runs(std::move(AOther.Runs)) {}
  void operator()() { ++*Runs; }
};

template <class TCallable> void ExpectRunsMovesAndDestroysOnce(TCallable ACallable) {
  std::shared_ptr<int> Runs = ACallable.Runs;
  {
    TWorkerJob Job(std::move(ACallable));
    ACallable.Runs.reset();
    ASSERT_TRUE(Job);
    Job();
    TWorkerJob Moved(std::move(Job));
    EXPECT_FALSE(Job);
    Moved();
    TWorkerJob Assigned;
    Assigned = std::move(Moved);
    Assigned();
    EXPECT_EQ(*Runs, 3);
    EXPECT_EQ(Runs.use_count(), 2); // the one callable, never copied
    Assigned = nullptr;
    EXPECT_EQ(Runs.use_count(), 1);
    EXPECT_FALSE(Assigned);
  }
  EXPECT_EQ(Runs.use_count(), 1);
}

TEST(WorkerJob, InlineHeapAndThrowingMoveCallablesRunMoveAndDieOnce) {
  ExpectRunsMovesAndDestroysOnce(TCounted{});
  ExpectRunsMovesAndDestroysOnce(TLarge{std::make_shared<int>(0)});
  ExpectRunsMovesAndDestroysOnce(TThrowingMove{std::make_shared<int>(0)});
}

TEST(WorkerJob, AJobThrowsWhatItsCallableThrowsAndStaysUsable) {
  int Calls = 0;
  TWorkerJob Job([&Calls] {
    if (++Calls == 1) throw std::runtime_error("first call fails");
  });
  EXPECT_THROW(Job(), std::runtime_error);
  EXPECT_NO_THROW(Job());
  EXPECT_EQ(Calls, 2);
}

TEST(WorkerJob, AssigningOverAJobDestroysItsOldCallableFirst) {
  auto First = std::make_shared<int>(0);
  auto Second = std::make_shared<int>(0);
  TWorkerJob Job(TCounted{First});
  Job = TWorkerJob(TLarge{Second});
  EXPECT_EQ(First.use_count(), 1);
  Job();
  EXPECT_EQ(*Second, 1);
  EXPECT_EQ(*First, 0);
}

} // namespace
} // namespace orvista::test
