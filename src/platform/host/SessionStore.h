// The live sessions: lookup by id, creation within the session limit, expiry
// after the idle time, and one-at-a-time execution of each session's requests
// on the worker pool.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "orvista/platform/IWApplication.h"
#include "platform/host/LivePage.h"
#include "platform/host/SessionGroups.h"
#include "platform/host/WorkerPool.h"
#include "platform/text/StringHash.h"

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

class TSessionStore {
public:
  // AMaxSessionsPerGroup: the sessions one client address group may hold (0: no
  // share of its own); a newcomer of a group that holds them all takes the place
  // of the group's own first to go.
  TSessionStore(TIWFormFactory AFormFactory, std::size_t AMaxSessions,
                std::chrono::seconds AIdleTime, std::size_t AMaxPagesPerSession, TWorkerPool& APool,
                std::size_t AMaxSessionsPerGroup = 0);

  // The live session of that id, or null (also for an expired one, which is removed).
  std::shared_ptr<TSession> Find(std::string_view AId);
  // A new session with a fresh random id, opened by a client of AGroup. At the
  // limit, the expired sessions go first, then the one TSessionGroups chooses;
  // null when it chooses none. The form factory's errors propagate. Runs user
  // code: call it on a worker.
  std::shared_ptr<TSession> Create(std::string_view AGroup = {});
  // The session made a request after its first page.
  void MarkReturned(TSession& ASession);
  std::chrono::seconds IdleTime() const { return FIdleTime; }
  // Removes the sessions idle for longer than the idle time and returns how many
  // it removed. Runs user code (the forms' destructors): call it on a worker.
  std::size_t RemoveExpired();
  std::size_t Count() const;
  // Destroys every session (the server has stopped).
  void Clear();

private:
  // Sessions are spread over shards with a lock each, so that a thread stalled
  // while holding one lock holds up only the lookups of that shard.
  struct TShard {
    std::mutex Mutex;
    // Looked up by the id as the cookie carries it, without a copy.
    std::unordered_map<std::string, std::shared_ptr<TSession>, TStringHash, std::equal_to<>>
        Sessions;
  };
  static constexpr std::size_t ShardCount = 32;
  TShard& ShardOf(std::string_view AId);
  bool Remove(const std::shared_ptr<TSession>& ASession);
  // Takes the session out of the table and its group.
  void Evict(const std::shared_ptr<TSession>& ASession);

  TIWFormFactory FFormFactory;
  std::size_t FMaxSessions;
  std::chrono::seconds FIdleTime;
  std::size_t FMaxPagesPerSession;
  TWorkerPool& FPool;
  std::array<TShard, ShardCount> FShards;
  std::atomic<std::size_t> FCount{0};
  std::size_t FMaxSessionsPerGroup;
  TSessionGroups FGroups;
};

} // namespace orvista::platform::host
