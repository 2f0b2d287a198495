// Storage of the model's most numerous objects (path points, directions steps):
// fixed-size blocks from per-thread free lists, one set of lists per kind, so that
// making and freeing thousands of them costs no trip through the general
// allocator. A block freed on another thread joins that thread's list; the lists of
// threads that end go to a shared list that other threads draw from.
#pragma once

#include <cstddef>
#include <new>

// Whether the pools are in use: under AddressSanitizer every object is its own
// allocation, so that misuse is caught.
#if defined(__SANITIZE_ADDRESS__)
#define ORVISTA_POOL_DISABLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVISTA_POOL_DISABLED 1
#endif
#endif

namespace orvista {

enum TPooledKind : unsigned char { pkPathItem, pkStep };
constexpr std::size_t kPooledKinds = 2;

// A block of BlockSize bytes (the size of the kind's object: every block of a kind
// has the same size).
void* AllocatePooledBlock(TPooledKind Kind, std::size_t BlockSize);
void FreePooledBlock(TPooledKind Kind, void* Block) noexcept;

// The bodies of a pooled class's operator new and delete. ClassSize is the pooled
// class's own size: an object of a derived class (another size) is a plain allocation.
inline void* NewPooledObject(TPooledKind Kind, std::size_t ClassSize, std::size_t Size) {
#ifdef ORVISTA_POOL_DISABLED
  (void)Kind;
  (void)ClassSize;
  return ::operator new(Size);
#else
  if (Size != ClassSize) return ::operator new(Size);
  return AllocatePooledBlock(Kind, Size);
#endif
}

inline void DeletePooledObject(TPooledKind Kind, std::size_t ClassSize, void* Block,
                               std::size_t Size) noexcept {
#ifdef ORVISTA_POOL_DISABLED
  (void)Kind;
  (void)ClassSize;
  (void)Size;
  ::operator delete(Block);
#else
  if (Block == nullptr) return;
  if (Size != ClassSize) return ::operator delete(Block);
  FreePooledBlock(Kind, Block);
#endif
}

} // namespace orvista
