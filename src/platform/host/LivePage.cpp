/*
 * Carries work from any thread into a page's session and the answers out to its live connection. A
 * post goes onto the session's queue and runs there through FRun; answers are stored as numbered
 * frames, and the attached sink is told to fetch them. FMutex guards the shared state but is
 * released before jobs run or the sink is called, since both may come back into the page. Handles
 * and timers hold the page weakly, so they do not keep it alive.
 */
#include "platform/host/LivePage.h"

#include <cstdio>

#include "orvista/platform/SessionHandle.h"

namespace orvista::platform::host {

TLivePage::TLivePage(TIWApplication& AApplication, TRun ARun, std::string APageId,
                     std::shared_ptr<TSessionQueueSlot> AQueue, std::size_t AMaxPendingBytes)
    : FApplication(AApplication), FRun(ARun), FPageId(std::move(APageId)),
      FQueue(std::move(AQueue)), FMaxPendingBytes(AMaxPendingBytes) {}

// Three posts under one key before the first has run leave a single queued job, which runs the
// third function at the first one's place in the queue. An empty key is never coalesced.
bool TLivePage::Post(std::string AKey, std::function<void()> AJob) {
  std::shared_ptr<TSessionQueue> Queue = FQueue->Lock();
  if (!Queue) return false;
  {
    std::lock_guard Lock(FMutex);
    if (FEnded) return false;
    if (!AKey.empty()) {
      // try_emplace leaves AJob unmoved when the key exists, which is why it can still be assigned
      // below.
      auto [Slot, Fresh] = FCoalesced.try_emplace(AKey, std::move(AJob));
      if (!Fresh) {
        Slot->second = std::move(AJob); // replaces the post that has not run yet
        return true;
      }
      AJob = nullptr;
    }
  }
  // A keyed job carries only its key and finds the newest function in FCoalesced when it runs.
  // Self keeps the page object alive until then.
  Queue->PostJob([Self = shared_from_this(), Key = std::move(AKey), Job = std::move(AJob)] {
    if (!Key.empty()) return Self->RunPosted(Key);
    if (!Self->Ended()) Self->FRun(Self->FApplication, Self->FPageId, Job);
  });
  return true;
}

void TLivePage::RunPosted(const std::string& AKey) {
  std::function<void()> Job;
  {
    std::lock_guard Lock(FMutex);
    auto Found = FCoalesced.find(AKey);
    if (Found == FCoalesced.end() || FEnded) return;
    Job = std::move(Found->second);
    // Erased before the job runs, so that a post under the same key made by the job itself is
    // queued anew.
    FCoalesced.erase(Found);
  }
  FRun(FApplication, FPageId, Job);
}

void TLivePage::End() {
  std::shared_ptr<TLiveSink> Sink;
  {
    std::lock_guard Lock(FMutex);
    FEnded = true;
    FCoalesced.clear();
    Sink = FSink.lock();
  }
  if (Sink) Sink->FramesAdded(); // it finds the page ended and closes
}

bool TLivePage::Ended() const {
  std::lock_guard Lock(FMutex);
  return FEnded;
}

void TLivePage::AddFrame(uint64_t ASequence, std::string ADocument) {
  std::shared_ptr<TLiveSink> Sink;
  {
    std::lock_guard Lock(FMutex);
    std::string Text = std::to_string(ASequence);
    Text += '\n';
    Text += ADocument;
    FFrameBytes += Text.size();
    FFrames.push_back({ASequence, std::move(Text)});
    // A browser that does not read cannot grow the server's memory: beyond the
    // cap the oldest frames go, and a connection that had not sent them makes
    // its page resynchronise.
    while (FFrameBytes > FMaxPendingBytes && FFrames.size() > 1) {
      // With a cap of 100 bytes and three frames of 40, the oldest goes and 80 bytes remain; a
      // resync is needed only if that frame had not been taken. The newest frame is kept even when
      // it alone exceeds the cap.
      if (FFrames.front().Sequence > FTaken) FResync = true;
      FFrameBytes -= FFrames.front().Text.size();
      FFrames.pop_front();
      ++FDropped;
    }
    if (FDropped > 0 && !FDropLogged) {
      FDropLogged = true;
      std::fprintf(stderr,
                   "orvista host: a live page does not keep up; pushes beyond "
                   "ORVISTA_LIVE_MAX_PENDING_BYTES are dropped and the page resynchronised\n");
    }
    Sink = FSink.lock();
  }
  if (Sink) Sink->FramesAdded();
}

bool TLivePage::Attach(std::shared_ptr<TLiveSink> ASink, uint64_t ASince) {
  std::lock_guard Lock(FMutex);
  if (FEnded) return false;
  FSink = ASink;
  FTaken = ASince;
  FResync = false;
  // Up to date when nothing after ASince was dropped: the oldest frame kept
  // follows it, or nothing newer than it was ever produced.
  bool Complete = FFrames.empty() || FFrames.front().Sequence <= ASince + 1 ||
                  FFrames.back().Sequence <= ASince;
  // With ASince 5, a kept frame 6 continues the sequence, while 8 as the oldest leaves a gap. The
  // next TakeFrames then reports the resync.
  if (!Complete) FResync = true;
  return true;
}

void TLivePage::Detach(const TLiveSink* ASink) {
  std::lock_guard Lock(FMutex);
  // A connection that was already replaced may detach late; it must not remove its successor.
  if (FSink.lock().get() == ASink) FSink.reset();
}

bool TLivePage::TakeFrames(const TLiveSink* ASink, std::deque<std::string>& AOut, bool& AResync) {
  std::lock_guard Lock(FMutex);
  AResync = false;
  if (FEnded || FSink.lock().get() != ASink) return false;
  if (FResync) {
    FResync = false;
    AResync = true;
    // Skips the frames still kept, since the resynchronised page does not need them.
    FTaken = FFrames.empty() ? FTaken : FFrames.back().Sequence;
    return true;
  }
  uint64_t Last = FTaken;
  // With FTaken 4 and frames 3, 5 and 7, the last two are handed out and FTaken becomes 7. Taken
  // frames stay in FFrames, so a reconnecting page can get them again.
  for (const TFrame& Frame : FFrames)
    if (Frame.Sequence > FTaken) {
      AOut.push_back(Frame.Text);
      Last = Frame.Sequence;
    }
  if (Last == FTaken) return false;
  FTaken = Last;
  return true;
}

TLiveTimer::TLiveTimer(std::weak_ptr<TLivePage> APage, std::chrono::milliseconds AInterval,
                       std::function<void()> AJob) {
  FThread = std::thread([this, APage = std::move(APage), AInterval, AJob = std::move(AJob)] {
    std::unique_lock Lock(FMutex);
    // The wait returns false when the interval runs out, which is a tick, and true once stopped.
    // The first post therefore comes after one full interval.
    while (!FWake.wait_for(Lock, AInterval, [this] { return FStopped; })) {
      std::shared_ptr<TLivePage> Page = APage.lock();
      if (!Page ||
          !Page->Post("\x01timer:" + std::to_string(reinterpret_cast<uintptr_t>(this)), AJob))
        return; // the page has ended
    }
  });
}

TLiveTimer::~TLiveTimer() {
  Stop();
}

void TLiveTimer::Stop() {
  {
    std::lock_guard Lock(FMutex);
    // Set under the mutex, so the thread cannot miss the wake-up between testing FStopped and
    // going to sleep. A tick already queued may still run after Stop.
    FStopped = true;
  }
  FWake.notify_all();
  // A thread cannot join itself, hence the id test; a repeated call finds nothing left to join.
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

} // namespace orvista::platform::host

namespace orvista::platform {

bool TSessionHandle::Post(std::function<void()> AJob) const {
  auto Page = FPage.lock();
  return Page && Page->Post({}, std::move(AJob));
}

bool TSessionHandle::Post(std::string_view ACoalescingKey, std::function<void()> AJob) const {
  auto Page = FPage.lock();
  return Page && Page->Post(std::string(ACoalescingKey), std::move(AJob));
}

TSessionTimer TSessionHandle::Every(std::chrono::milliseconds AInterval,
                                    std::function<void()> AJob) const {
  return TSessionTimer(std::make_shared<host::TLiveTimer>(FPage, AInterval, std::move(AJob)));
}

bool TSessionHandle::Alive() const {
  auto Page = FPage.lock();
  return Page && !Page->Ended();
}

TSessionTimer& TSessionTimer::operator=(TSessionTimer&& AOther) noexcept {
  // Without this test, assigning a timer to itself would stop it.
  if (this != &AOther) {
    Stop();
    FTimer = std::move(AOther.FTimer);
  }
  return *this;
}

TSessionTimer::~TSessionTimer() {
  Stop();
}

void TSessionTimer::Stop() {
  if (FTimer) FTimer->Stop();
  FTimer.reset();
}

} // namespace orvista::platform
