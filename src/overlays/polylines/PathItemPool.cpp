#include "overlays/polylines/PathItemPool.h"

#include <mutex>
#include <new>
#include <vector>

#include "orvista/IWOrvistaPolylines.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORVISTA_POOL_DISABLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVISTA_POOL_DISABLED 1
#endif
#endif

namespace orvista {

namespace {

struct TFreeBlock {
  TFreeBlock* Next;
};

// Blocks are carved from chunks that are never returned: a block may be freed on
// any thread at any time, so its chunk must outlive every thread.
constexpr std::size_t kBlocksPerChunk = 1024;
// A thread keeps at most this many free blocks and hands the surplus over in one go.
constexpr std::size_t kLocalLimit = 1 << 16;

struct TSharedPool {
  std::mutex Lock;
  TFreeBlock* Free = nullptr;
  std::vector<void*> Chunks; // keeps every chunk reachable
};

// Never destroyed: points may still be freed while static objects are torn down.
TSharedPool& Shared() {
  static TSharedPool* Pool = new TSharedPool;
  return *Pool;
}

// Plain per-thread state (no destructor, so it stays usable until the thread's end).
thread_local TFreeBlock* GLocalFree = nullptr;
thread_local std::size_t GLocalCount = 0;
thread_local bool GLocalClosed = false;

void GiveToShared(TFreeBlock* First, TFreeBlock* Last) {
  TSharedPool& Pool = Shared();
  std::lock_guard<std::mutex> Guard(Pool.Lock);
  Last->Next = Pool.Free;
  Pool.Free = First;
}

// Hands the thread's free blocks to the shared list when the thread ends.
struct TLocalGuard {
  ~TLocalGuard() {
    GLocalClosed = true;
    if (GLocalFree == nullptr) return;
    TFreeBlock* Last = GLocalFree;
    while (Last->Next != nullptr)
      Last = Last->Next;
    GiveToShared(GLocalFree, Last);
    GLocalFree = nullptr;
    GLocalCount = 0;
  }
};

void Refill(std::size_t BlockSize) {
  thread_local TLocalGuard Guard;
  (void)Guard;
  TSharedPool& Pool = Shared();
  {
    std::lock_guard<std::mutex> Lock(Pool.Lock);
    if (Pool.Free != nullptr) {
      // Take up to one chunk's worth from the shared list.
      TFreeBlock* First = Pool.Free;
      TFreeBlock* Last = First;
      std::size_t Taken = 1;
      while (Last->Next != nullptr && Taken < kBlocksPerChunk) {
        Last = Last->Next;
        ++Taken;
      }
      Pool.Free = Last->Next;
      Last->Next = GLocalFree;
      GLocalFree = First;
      GLocalCount += Taken;
      return;
    }
  }
  char* Chunk = static_cast<char*>(::operator new(BlockSize* kBlocksPerChunk));
  {
    std::lock_guard<std::mutex> Lock(Pool.Lock);
    Pool.Chunks.push_back(Chunk);
  }
  for (std::size_t I = kBlocksPerChunk; I-- > 0;) {
    auto* Block = reinterpret_cast<TFreeBlock*>(Chunk + I * BlockSize);
    Block->Next = GLocalFree;
    GLocalFree = Block;
  }
  GLocalCount += kBlocksPerChunk;
}

} // namespace

void* AllocatePathBlock(std::size_t BlockSize) {
  // A point made while the thread is ending: a plain block, later freed into a list.
  if (GLocalClosed) return ::operator new(BlockSize);
  if (GLocalFree == nullptr) Refill(BlockSize);
  TFreeBlock* Block = GLocalFree;
  GLocalFree = Block->Next;
  --GLocalCount;
  return Block;
}

void FreePathBlock(void* Block) noexcept {
  auto* Freed = static_cast<TFreeBlock*>(Block);
  if (GLocalClosed) {
    // The thread is ending: its list is gone, the block goes straight to the shared one.
    GiveToShared(Freed, Freed);
    return;
  }
  Freed->Next = GLocalFree;
  GLocalFree = Freed;
  if (++GLocalCount <= 2 * kLocalLimit) return;
  // Too many idle blocks on this thread: the surplus goes to the shared list.
  TFreeBlock* Last = GLocalFree;
  for (std::size_t I = 1; I < kLocalLimit; ++I)
    Last = Last->Next;
  TFreeBlock* First = GLocalFree;
  GLocalFree = Last->Next;
  GLocalCount -= kLocalLimit;
  GiveToShared(First, Last);
}

#ifdef ORVISTA_POOL_DISABLED
// Under AddressSanitizer every point is its own allocation, so that misuse is caught.
void* TPathItem::operator new(std::size_t Size) {
  return ::operator new(Size);
}
void TPathItem::operator delete(void* Block, std::size_t Size) noexcept {
  (void)Size;
  ::operator delete(Block);
}
#else
void* TPathItem::operator new(std::size_t Size) {
  if (Size != sizeof(TPathItem)) return ::operator new(Size); // a derived class
  return AllocatePathBlock(Size);
}
void TPathItem::operator delete(void* Block, std::size_t Size) noexcept {
  if (Block == nullptr) return;
  if (Size != sizeof(TPathItem)) return ::operator delete(Block);
  FreePathBlock(Block);
}
#endif

} // namespace orvista
