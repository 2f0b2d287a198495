#include "foundation/ObjectPool.h"

#include <mutex>
#include <new>
#include <vector>

namespace orvista {

namespace {

struct TFreeBlock {
  TFreeBlock* Next;
};

// Blocks are carved from chunks that are never returned: a block may be freed on
// any thread at any time, so its chunk must outlive every thread. Steps are far
// larger and far fewer than points.
constexpr std::size_t kBlocksPerChunk[kPooledKinds] = {1024, 64};
// A thread keeps at most this many free blocks and hands the surplus over in one go.
constexpr std::size_t kLocalLimit[kPooledKinds] = {1 << 16, 1 << 10};

struct TSharedPool {
  std::mutex Lock;
  TFreeBlock* Free = nullptr;
  std::vector<void*> Chunks; // keeps every chunk reachable
};

// Never destroyed: points may still be freed while static objects are torn down.
TSharedPool& Shared(TPooledKind Kind) {
  static TSharedPool* Pools = new TSharedPool[kPooledKinds];
  return Pools[Kind];
}

// Plain per-thread state (no destructor, so it stays usable until the thread's end).
thread_local TFreeBlock* GLocalFree[kPooledKinds] = {};
thread_local std::size_t GLocalCount[kPooledKinds] = {};
thread_local bool GLocalClosed = false;

void GiveToShared(TPooledKind Kind, TFreeBlock* First, TFreeBlock* Last) {
  TSharedPool& Pool = Shared(Kind);
  std::lock_guard<std::mutex> Guard(Pool.Lock);
  Last->Next = Pool.Free;
  Pool.Free = First;
}

// Hands the thread's free blocks to the shared list when the thread ends.
struct TLocalGuard {
  ~TLocalGuard() {
    GLocalClosed = true;
    for (std::size_t K = 0; K < kPooledKinds; ++K) {
      if (GLocalFree[K] == nullptr) continue;
      TFreeBlock* Last = GLocalFree[K];
      while (Last->Next != nullptr)
        Last = Last->Next;
      GiveToShared(static_cast<TPooledKind>(K), GLocalFree[K], Last);
      GLocalFree[K] = nullptr;
      GLocalCount[K] = 0;
    }
  }
};

void Refill(TPooledKind Kind, std::size_t BlockSize) {
  thread_local TLocalGuard Guard;
  (void)Guard;
  TSharedPool& Pool = Shared(Kind);
  TFreeBlock*& LocalFree = GLocalFree[Kind];
  const std::size_t BlocksPerChunk = kBlocksPerChunk[Kind];
  {
    std::lock_guard<std::mutex> Lock(Pool.Lock);
    if (Pool.Free != nullptr) {
      // Take up to one chunk's worth from the shared list.
      TFreeBlock* First = Pool.Free;
      TFreeBlock* Last = First;
      std::size_t Taken = 1;
      while (Last->Next != nullptr && Taken < BlocksPerChunk) {
        Last = Last->Next;
        ++Taken;
      }
      Pool.Free = Last->Next;
      Last->Next = LocalFree;
      LocalFree = First;
      GLocalCount[Kind] += Taken;
      return;
    }
  }
  char* Chunk = static_cast<char*>(::operator new(BlockSize* BlocksPerChunk));
  {
    std::lock_guard<std::mutex> Lock(Pool.Lock);
    Pool.Chunks.push_back(Chunk);
  }
  for (std::size_t I = BlocksPerChunk; I-- > 0;) {
    auto* Block = reinterpret_cast<TFreeBlock*>(Chunk + I * BlockSize);
    Block->Next = LocalFree;
    LocalFree = Block;
  }
  GLocalCount[Kind] += BlocksPerChunk;
}

} // namespace

void* AllocatePooledBlock(TPooledKind Kind, std::size_t BlockSize) {
  // An object made while the thread is ending: a plain block, later freed into a list.
  if (GLocalClosed) return ::operator new(BlockSize);
  if (GLocalFree[Kind] == nullptr) Refill(Kind, BlockSize);
  TFreeBlock* Block = GLocalFree[Kind];
  GLocalFree[Kind] = Block->Next;
  --GLocalCount[Kind];
  return Block;
}

void FreePooledBlock(TPooledKind Kind, void* Block) noexcept {
  auto* Freed = static_cast<TFreeBlock*>(Block);
  if (GLocalClosed) {
    // The thread is ending: its lists are gone, the block goes straight to the shared one.
    GiveToShared(Kind, Freed, Freed);
    return;
  }
  Freed->Next = GLocalFree[Kind];
  GLocalFree[Kind] = Freed;
  const std::size_t Limit = kLocalLimit[Kind];
  if (++GLocalCount[Kind] <= 2 * Limit) return;
  // Too many idle blocks on this thread: the surplus goes to the shared list.
  TFreeBlock* Last = GLocalFree[Kind];
  for (std::size_t I = 1; I < Limit; ++I)
    Last = Last->Next;
  TFreeBlock* First = GLocalFree[Kind];
  GLocalFree[Kind] = Last->Next;
  GLocalCount[Kind] -= Limit;
  GiveToShared(Kind, First, Last);
}

} // namespace orvista
