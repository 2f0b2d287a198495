// Storage of the model's most numerous objects (path points, directions steps):
// fixed-size blocks from per-thread free lists, one set of lists per kind, so that
// making and freeing thousands of them costs no trip through the general
// allocator. A block freed on another thread joins that thread's list; the lists of
// threads that end go to a shared list that other threads draw from.
#pragma once

#include <cstddef>

namespace orvista {

enum TPooledKind : unsigned char { pkPathItem, pkStep };
constexpr std::size_t kPooledKinds = 2;

// A block of BlockSize bytes (the size of the kind's object: every block of a kind
// has the same size).
void* AllocatePooledBlock(TPooledKind Kind, std::size_t BlockSize);
void FreePooledBlock(TPooledKind Kind, void* Block) noexcept;

// Whether the pools are in use: under AddressSanitizer every object is its own
// allocation, so that misuse is caught.
#if defined(__SANITIZE_ADDRESS__)
#define ORVISTA_POOL_DISABLED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVISTA_POOL_DISABLED 1
#endif
#endif

} // namespace orvista
