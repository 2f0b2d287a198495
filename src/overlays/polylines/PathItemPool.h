// Storage of path points: fixed-size blocks from per-thread free lists, so that
// decoding and freeing thousands of points costs no trip through the general
// allocator. A block freed on another thread joins that thread's list; the lists of
// threads that end go to a shared list that other threads draw from.
#pragma once

#include <cstddef>

namespace orvista {

// A block of BlockSize bytes (the size of one TPathItem).
void* AllocatePathBlock(std::size_t BlockSize);
void FreePathBlock(void* Block) noexcept;

} // namespace orvista
