/// @file
/// Reaching an open page from any thread: a weak handle to one page (browser tab)
/// of a session, whose posts run on the session's own queue and whose scripts
/// reach the page over its live connection without waiting for the browser.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace orvista::platform {

namespace host {
class TLivePage;
class TLiveTimer;
} // namespace host

/// Runs a job periodically until it is destroyed (or its page ends). Move-only.
class TSessionTimer {
public:
  TSessionTimer() = default;
  /// Takes over the timer of another handle, which is left empty.
  TSessionTimer(TSessionTimer&&) noexcept = default;
  /// Stops this handle's timer, then takes over the timer of AOther.
  TSessionTimer& operator=(TSessionTimer&& AOther) noexcept;
  ~TSessionTimer();
  /// Stops the timer; a run that has begun finishes first.
  void Stop();

private:
  friend class TSessionHandle;
  explicit TSessionTimer(std::shared_ptr<host::TLiveTimer> ATimer) : FTimer(std::move(ATimer)) {}
  std::shared_ptr<host::TLiveTimer> FTimer;
};

/// A copyable, thread-safe, weak handle to the page on which it was taken
/// (TIWApplication::SessionHandle, in a handler or the form factory). Taking one
/// makes the page live: it opens a live connection to the host when it loads.
class TSessionHandle {
public:
  TSessionHandle() = default;

  /// Runs AJob on the session's queue on the worker pool, one job at a time with
  /// the session's callbacks, with the session and page current and the command
  /// channel open exactly as in a callback: the scripts it queues go to the page
  /// (in the order the server produced them), also when AJob throws. May be called
  /// from any thread. False when the page or its session has ended: the job is
  /// dropped.
  bool Post(std::function<void()> AJob) const;
  /// The same, but a post of the same key that has not run yet is replaced by this
  /// one instead of another being queued (one key per moving marker, say).
  bool Post(std::string_view ACoalescingKey, std::function<void()> AJob) const;
  /// Posts AJob every AInterval until the returned timer is destroyed or stopped,
  /// or the page ends.
  [[nodiscard]] TSessionTimer Every(std::chrono::milliseconds AInterval,
                                    std::function<void()> AJob) const;
  /// False once the page or its session has ended.
  bool Alive() const;

private:
  friend class TIWApplication;
  explicit TSessionHandle(std::weak_ptr<host::TLivePage> APage) : FPage(std::move(APage)) {}
  std::weak_ptr<host::TLivePage> FPage;
};

} // namespace orvista::platform
