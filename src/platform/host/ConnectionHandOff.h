// Who may use a connection's socket while one of its requests is answered.
//
// The connection's loop owns the socket: it takes up every request, writes what
// it answers itself and closes the socket. The thread that makes an answer (a
// worker, for session work) holds the socket from the moment the request is
// handed over until it says it has finished: it may send the answer and arm the
// next read, nothing else. Until then the loop must neither close the socket nor
// take up the next request (answers go out in order): what a read brought in the
// meantime, and a close the loop was asked for, wait here, and Finish hands them
// back to the loop.
#pragma once

#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>

namespace orvista::platform::host {

class TConnectionHandOff {
public:
  enum : uint8_t {
    Answering = 1,    // an answer is being made or sent
    ReadWaiting = 2,  // the loop's read finished and waits for the answer
    CloseWaiting = 4, // the loop was asked to close
  };

  explicit TConnectionHandOff(std::atomic<std::size_t>& AInFlight) : FInFlight(AInFlight) {}

  // Loop: a request is handed over to be answered.
  void Begin() {
    ++FInFlight;
    [[maybe_unused]] uint8_t Was = FState.exchange(Answering, std::memory_order_acq_rel);
    assert(Was == 0 && "a request is handed over while the one before is answered");
  }
  // Loop: its read finished. True when an answer is still being made: the read's
  // outcome waits, and Finish reports ReadWaiting. False: the loop goes on now.
  bool ParkRead() { return Park(ReadWaiting); }
  // Loop: asked to close. True when an answer is still being made: the close
  // waits, and Finish reports CloseWaiting. False: the loop closes now.
  bool ParkClose() { return Park(CloseWaiting); }
  bool IsAnswering() const { return (FState.load(std::memory_order_acquire) & Answering) != 0; }
  // The answerer, once the whole answer is sent (by it or by the loop): hands the
  // socket back. After it the answerer touches nothing of the connection but the
  // loop's executor, to post the returned waiting work (ReadWaiting, CloseWaiting).
  uint8_t Finish() {
    uint8_t Was = FState.exchange(0, std::memory_order_acq_rel);
    assert((Was & Answering) != 0 && "an answer finished twice");
    --FInFlight;
    return Was & (ReadWaiting | CloseWaiting);
  }

private:
  bool Park(uint8_t AWhat) {
    uint8_t State = FState.load(std::memory_order_acquire);
    while ((State & Answering) != 0)
      if (FState.compare_exchange_weak(State, State | AWhat, std::memory_order_acq_rel))
        return true;
    return false;
  }

  std::atomic<uint8_t> FState{0};
  std::atomic<std::size_t>& FInFlight; // the server's count of requests being answered
};

} // namespace orvista::platform::host
