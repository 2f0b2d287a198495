// Memory that a connection lends to its own asynchronous operations. A connection
// has at most one read or write in flight, and the operation's memory is given back
// before its handler runs, so one block serves them all in turn: arming the next
// read allocates nothing, on whichever thread it is armed, and nothing is freed on
// a thread other than the one that allocated it.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace orvista::platform::host {

class THandlerMemory {
public:
  THandlerMemory() = default;
  THandlerMemory(const THandlerMemory&) = delete;
  THandlerMemory& operator=(const THandlerMemory&) = delete;

  // The block when it is free and large enough; otherwise the heap (an operation
  // nested in another while both are in flight, or an unusually large one).
  void* Allocate(std::size_t ASize) {
    if (!FInUse && ASize <= sizeof(FBlock)) {
      FInUse = true;
      return FBlock;
    }
    return ::operator new(ASize);
  }

  void Deallocate(void* APointer) {
    if (APointer == FBlock)
      FInUse = false;
    else
      ::operator delete(APointer);
  }

private:
  // Large enough for a socket read nested in the request parser's composed reads.
  alignas(std::max_align_t) unsigned char FBlock[1024];
  // Taken and given back by one operation at a time, always ordered by the loop's
  // queue (the thread that arms an operation hands it to the loop, which ends it).
  bool FInUse = false;
};

// The standard allocator interface over a connection's memory.
template <class T> class THandlerAllocator {
public:
  using value_type = T;

  explicit THandlerAllocator(THandlerMemory& AMemory) noexcept : FMemory(&AMemory) {}
  template <class U>
  THandlerAllocator(const THandlerAllocator<U>& AOther) noexcept : FMemory(AOther.FMemory) {}

  T* allocate(std::size_t ACount) { return static_cast<T*>(FMemory->Allocate(sizeof(T) * ACount)); }
  void deallocate(T* APointer, std::size_t) noexcept { FMemory->Deallocate(APointer); }

  template <class U> bool operator==(const THandlerAllocator<U>& AOther) const noexcept {
    return FMemory == AOther.FMemory; // and != from it
  }

private:
  template <class> friend class THandlerAllocator;
  THandlerMemory* FMemory;
};

// A completion handler whose operations take their memory from a connection's.
template <class THandler> class TWithHandlerMemory {
public:
  using allocator_type = THandlerAllocator<THandler>;

  TWithHandlerMemory(THandlerMemory& AMemory, THandler AHandler)
      : FMemory(AMemory), FHandler(std::move(AHandler)) {}

  allocator_type get_allocator() const noexcept { return allocator_type(FMemory); }

  template <class... TArgs> void operator()(TArgs&&... AArgs) {
    FHandler(std::forward<TArgs>(AArgs)...);
  }

private:
  THandlerMemory& FMemory;
  THandler FHandler;
};

template <class THandler>
TWithHandlerMemory<std::decay_t<THandler>> WithHandlerMemory(THandlerMemory& AMemory,
                                                             THandler&& AHandler) {
  return {AMemory, std::forward<THandler>(AHandler)};
}

} // namespace orvista::platform::host
