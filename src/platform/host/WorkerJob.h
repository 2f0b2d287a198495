// A job for the worker pool: a move-only callable that holds a small callable
// (a few pointers and a shared_ptr or two, as the host's own jobs are) inside
// itself, so that handing a request to a worker allocates nothing. A loop would
// otherwise allocate each job and a worker free it, and glibc's malloc takes a
// lock for every chunk that one thread frees for another. Larger callables, or
// ones that may throw when moved, go to the heap.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace orvista::platform::host {

class TWorkerJob {
public:
  static constexpr std::size_t InlineBytes = 80;

  TWorkerJob() noexcept = default;
  TWorkerJob(std::nullptr_t) noexcept {}

  template <class TFunction, class TStored = std::decay_t<TFunction>>
  requires(!std::is_same_v<TStored, TWorkerJob> && std::is_invocable_v<TStored&>)
      TWorkerJob(TFunction&& AFunction) {
    if constexpr (IsInline<TStored>) {
      ::new (static_cast<void*>(FStorage)) TStored(std::forward<TFunction>(AFunction));
      FOps = &InlineOps<TStored>;
    } else {
      ::new (static_cast<void*>(FStorage))
          TStored*(new TStored(std::forward<TFunction>(AFunction)));
      FOps = &HeapOps<TStored>;
    }
  }

  TWorkerJob(TWorkerJob&& AOther) noexcept { TakeFrom(AOther); }
  TWorkerJob& operator=(TWorkerJob&& AOther) noexcept {
    if (this != &AOther) {
      Reset();
      TakeFrom(AOther);
    }
    return *this;
  }
  TWorkerJob& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  TWorkerJob(const TWorkerJob&) = delete;
  TWorkerJob& operator=(const TWorkerJob&) = delete;
  ~TWorkerJob() { Reset(); }

  explicit operator bool() const noexcept { return FOps != nullptr; }
  void operator()() { FOps->Call(FStorage); }

private:
  struct TOps {
    void (*Call)(void* AStorage);
    void (*MoveTo)(void* AFrom, void* ATo) noexcept; // and destroys what AFrom held
    void (*Destroy)(void* AStorage) noexcept;
  };

  template <class TStored>
  static constexpr bool IsInline = sizeof(TStored) <= InlineBytes &&
                                   alignof(TStored) <= alignof(std::max_align_t) &&
                                   std::is_nothrow_move_constructible_v<TStored>;

  template <class TStored> static TStored& Inline(void* AStorage) {
    return *std::launder(static_cast<TStored*>(AStorage));
  }
  template <class TStored> static TStored*& Heap(void* AStorage) {
    return *std::launder(static_cast<TStored**>(AStorage));
  }

  template <class TStored>
  static constexpr TOps InlineOps{
      [](void* AStorage) { Inline<TStored>(AStorage)(); },
      [](void* AFrom, void* ATo) noexcept {
        ::new (ATo) TStored(std::move(Inline<TStored>(AFrom)));
        Inline<TStored>(AFrom).~TStored();
      },
      [](void* AStorage) noexcept { Inline<TStored>(AStorage).~TStored(); }};

  template <class TStored>
  static constexpr TOps HeapOps{
      [](void* AStorage) { (*Heap<TStored>(AStorage))(); },
      [](void* AFrom, void* ATo) noexcept { ::new (ATo) TStored*(Heap<TStored>(AFrom)); },
      [](void* AStorage) noexcept { delete Heap<TStored>(AStorage); }};

  void TakeFrom(TWorkerJob& AOther) noexcept {
    if (AOther.FOps == nullptr) return;
    AOther.FOps->MoveTo(AOther.FStorage, FStorage);
    FOps = AOther.FOps;
    AOther.FOps = nullptr;
  }
  void Reset() noexcept {
    if (FOps == nullptr) return;
    const TOps* Ops = FOps;
    FOps = nullptr; // a job whose callable's destructor posts another is never destroyed twice
    Ops->Destroy(FStorage);
  }

  alignas(std::max_align_t) unsigned char FStorage[InlineBytes];
  const TOps* FOps = nullptr;
};

} // namespace orvista::platform::host
