// One browser's session on the host: its session object, and the queue on which
// its jobs run one at a time on the worker pool.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "orvista/platform/IWApplication.h"
#include "platform/host/LivePage.h"
#include "platform/host/WorkerPool.h"

namespace orvista::platform::host {

class TSession : public std::enable_shared_from_this<TSession>, public TSessionQueue {
public:
  TSession(std::string AId, const TIWFormFactory& AFormFactory, std::size_t AMaxPages,
           TWorkerPool& APool, std::string AGroup = {});
  TIWApplication& Application() { return FApplication; }
  const std::string& Id() const { return FApplication.SessionId(); }
  // The client address group that opened the session (see AddressGroup).
  const std::string& Group() const { return FGroup; }

  // Runs AJob on the worker pool once no other job of this session runs: the
  // session's jobs run one at a time, in arrival order, and each turn gives the
  // worker back, so that a session with many queued jobs holds one worker at most.
  void Post(TWorkerJob AJob);
  void PostJob(TWorkerJob AJob) override { Post(std::move(AJob)); }
  bool IdleSince(std::chrono::steady_clock::time_point ALimit);
  std::chrono::steady_clock::time_point LastUsed();

private:
  friend class TSessionStore;
  friend class TSessionGroups;
  void RunNext();

  TIWApplication FApplication;
  TWorkerPool& FPool;
  std::mutex FMutex;
  bool FScheduled = false; // a job of this session is queued on the pool or running
  std::deque<TWorkerJob> FPending;
  std::chrono::steady_clock::time_point FLastUsed;
  // Set by the first request after the session's first page: until then the
  // session may be a page load that never comes back, the first to go at the limit.
  std::atomic<bool> FReturned{false};
  std::string FGroup;
  // The session's place among its group's, under the groups' lock.
  static constexpr std::size_t NoGroup = SIZE_MAX;
  std::size_t FGroupIndex = NoGroup;
};

} // namespace orvista::platform::host
