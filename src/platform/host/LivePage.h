// What the host keeps for a page that asked for live updates: the posts waiting
// to run on its session's queue (coalesced by key), the answers they produced
// numbered in the page's one sequence (callback answers take numbers of it too),
// kept within a byte cap so that a page that reconnects gets what it missed, and
// the live connection, if one is open, that sends them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "platform/host/WorkerJob.h"

namespace orvista::platform {
class TIWApplication;
namespace host {
struct TSessionQueueSlot;
class TLivePage;
} // namespace host
// Where the session's live posts are queued (host code only).
std::shared_ptr<host::TSessionQueueSlot> SessionQueueSlotOf(TIWApplication& AApplication);
// Session thread: the live page of that id whose token is AToken (compared in
// constant time), or null.
std::shared_ptr<host::TLivePage> FindLivePage(TIWApplication& AApplication,
                                              std::string_view APageId, std::string_view AToken);
} // namespace orvista::platform

namespace orvista::platform::host {

// How a session's jobs are queued (the host's session; none in an embedding).
class TSessionQueue {
public:
  virtual ~TSessionQueue() = default;
  virtual void PostJob(TWorkerJob AJob) = 0;
};

// Where a session's queue is found: made with the session object, before its
// first form is built, and pointed at the queue once the host holds the session.
struct TSessionQueueSlot {
  std::mutex Mutex;
  std::weak_ptr<TSessionQueue> Queue;
  std::shared_ptr<TSessionQueue> Lock() {
    std::lock_guard Guard(Mutex);
    return Queue.lock();
  }
};

// Sends a live page's frames; implemented by the live connection.
class TLiveSink {
public:
  virtual ~TLiveSink() = default;
  // Called (from any thread) when frames were added: the sink takes them on its own loop.
  virtual void FramesAdded() = 0;
};

class TLivePage : public std::enable_shared_from_this<TLivePage> {
public:
  struct TFrame {
    uint64_t Sequence;
    std::string Text; // "<seq>\n" + the answer document
  };

  // Runs a post's job in its page, on the session's queue (the session's code).
  using TRun = void (*)(TIWApplication& AApplication, const std::string& APageId,
                        const std::function<void()>& AJob);

  TLivePage(TIWApplication& AApplication, TRun ARun, std::string APageId,
            std::shared_ptr<TSessionQueueSlot> AQueue, std::size_t AMaxPendingBytes);

  // From any thread: queue AJob on the session's queue (coalesced when AKey is
  // not empty). False when the page has ended or its session has no queue.
  bool Post(std::string AKey, std::function<void()> AJob);
  // Session thread: the page is gone; later posts are refused, its sink told.
  void End();
  bool Ended() const;
  // Session thread: the next number of the page's sequence.
  uint64_t NextSequence() { return ++FLastSequence; }
  // Session thread: a push's answer, numbered ASequence, for the live connection.
  void AddFrame(uint64_t ASequence, std::string ADocument);

  // The live connection's side. Attach makes ASink the page's connection (a
  // previous one is dropped) and says whether the page, having applied everything
  // up to ASince, can be brought up to date from the frames kept (else it must
  // resynchronise).
  bool Attach(std::shared_ptr<TLiveSink> ASink, uint64_t ASince);
  void Detach(const TLiveSink* ASink);
  // The frames after the last one taken, up to AMaxBytes (at least one); false
  // with nothing taken when there are none. AResync is set once frames the
  // connection had not sent were dropped at the byte cap.
  bool TakeFrames(const TLiveSink* ASink, std::deque<std::string>& AOut, bool& AResync);

private:
  void RunPosted(const std::string& AKey);

  TIWApplication& FApplication;
  TRun FRun;
  const std::string FPageId;
  std::shared_ptr<TSessionQueueSlot> FQueue;
  const std::size_t FMaxPendingBytes;
  uint64_t FLastSequence = 0; // session thread only

  mutable std::mutex FMutex;
  bool FEnded = false;
  std::unordered_map<std::string, std::function<void()>> FCoalesced;
  std::deque<TFrame> FFrames; // the newest, within FMaxPendingBytes
  std::size_t FFrameBytes = 0;
  uint64_t FTaken = 0;      // the last sequence the connection took
  bool FResync = false;     // frames the connection had not taken were dropped
  std::size_t FDropped = 0; // frames dropped at the cap
  bool FDropLogged = false;
  std::weak_ptr<TLiveSink> FSink;
};

// A timer of a live page: posts its job every interval from a thread of its own
// until stopped.
class TLiveTimer {
public:
  TLiveTimer(std::weak_ptr<TLivePage> APage, std::chrono::milliseconds AInterval,
             std::function<void()> AJob);
  ~TLiveTimer();
  void Stop();

private:
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStopped = false;
  std::thread FThread;
};

} // namespace orvista::platform::host
