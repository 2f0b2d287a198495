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
#include "platform/host/Session.h"
#include "platform/host/SessionGroups.h"
#include "platform/host/WorkerPool.h"
#include "platform/text/StringHash.h"

namespace orvista::platform::host {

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
