// A connection's handler memory: one operation at a time takes its block, an
// operation nested in another falls back to the heap, and an operation gives the
// block back before its handler runs, so the handler can arm the next one in it.
#include <chrono>

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <gtest/gtest.h>

#include "platform/host/HandlerMemory.h"

namespace orvista::test {
namespace {

using platform::host::THandlerMemory;
using platform::host::WithHandlerMemory;

TEST(HandlerMemoryTest, OneTakerHasTheBlockAndOthersTheHeap) {
  THandlerMemory Memory;
  void* Block = Memory.Allocate(256);
  void* Nested = Memory.Allocate(256); // while the block is taken
  void* Large = Memory.Allocate(64 * 1024);
  EXPECT_NE(Nested, Block);
  EXPECT_NE(Large, Block);
  Memory.Deallocate(Nested);
  Memory.Deallocate(Large);
  void* StillHeap = Memory.Allocate(256);
  EXPECT_NE(StillHeap, Block) << "freeing a heap block must not free the block";
  Memory.Deallocate(StillHeap);
  Memory.Deallocate(Block);
  void* Again = Memory.Allocate(256);
  EXPECT_EQ(Again, Block);
  Memory.Deallocate(Again);
}

TEST(HandlerMemoryTest, AnOperationTakesTheBlockAndGivesItBackBeforeItsHandler) {
  THandlerMemory Memory;
  void* Block = Memory.Allocate(16);
  Memory.Deallocate(Block);

  boost::asio::io_context Context;
  boost::asio::steady_timer Timer(Context, std::chrono::milliseconds(0));
  void* DuringHandler = nullptr;
  Timer.async_wait(WithHandlerMemory(Memory, [&](boost::system::error_code) {
    DuringHandler = Memory.Allocate(16);
    Memory.Deallocate(DuringHandler);
  }));
  void* WhilePending = Memory.Allocate(16);
  EXPECT_NE(WhilePending, Block) << "the pending wait holds the block";
  Memory.Deallocate(WhilePending);
  Context.run();
  EXPECT_EQ(DuringHandler, Block);
}

} // namespace
} // namespace orvista::test
