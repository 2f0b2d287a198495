// The live sessions: lookup by id, creation within the session limit, expiry
// after the idle time, and one-at-a-time execution of each session's requests
// on the worker pool.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "orvista/platform/IWApplication.h"
#include "platform/host/LivePage.h"
#include "platform/host/WorkerPool.h"
#include "platform/text/StringHash.h"

namespace orvista::platform::host {

class TSession : public std::enable_shared_from_this<TSession>, public TSessionQueue {
public:
  TSession(std::string AId, const TIWFormFactory& AFormFactory, std::size_t AMaxPages,
           TWorkerPool& APool);
  TIWApplication& Application() { return FApplication; }
  const std::string& Id() const { return FApplication.SessionId(); }

  // Runs AJob on the worker pool once no other job of this session runs: the
  // session's jobs run one at a time, in arrival order, and each turn gives the
  // worker back, so that a session with many queued jobs holds one worker at most.
  void Post(TWorkerJob AJob);
  void PostJob(TWorkerJob AJob) override { Post(std::move(AJob)); }
  bool IdleSince(std::chrono::steady_clock::time_point ALimit);

private:
  friend class TSessionStore;
  void RunNext();

  TIWApplication FApplication;
  TWorkerPool& FPool;
  std::mutex FMutex;
  bool FScheduled = false; // a job of this session is queued on the pool or running
  std::deque<TWorkerJob> FPending;
  std::chrono::steady_clock::time_point FLastUsed;
  // Set by the first request after the session's first page: until then the
  // session may be a page load that never comes back, the first to go at the limit.
  // Written under the store's list lock; read without it first, so that the
  // requests of a returning session never take that process-wide lock.
  std::atomic<bool> FReturned{false};
  std::list<std::weak_ptr<TSession>>::iterator FUnreturnedPosition;
};

class TSessionStore {
public:
  TSessionStore(TIWFormFactory AFormFactory, std::size_t AMaxSessions,
                std::chrono::seconds AIdleTime, std::size_t AMaxPagesPerSession,
                TWorkerPool& APool);

  // The live session of that id, or null (also for an expired one, which is removed).
  std::shared_ptr<TSession> Find(std::string_view AId);
  // A new session with a fresh random id. At the limit, the expired sessions go
  // first, then the least recently opened session that never came back after its
  // page; null when every session is a live, returning one. The form factory's
  // errors propagate. Runs user code: call it on a worker.
  std::shared_ptr<TSession> Create();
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
  bool EvictOneUnreturned();
  void ForgetUnreturned(TSession& ASession);

  TIWFormFactory FFormFactory;
  std::size_t FMaxSessions;
  std::chrono::seconds FIdleTime;
  std::size_t FMaxPagesPerSession;
  TWorkerPool& FPool;
  std::array<TShard, ShardCount> FShards;
  std::atomic<std::size_t> FCount{0};
  // The sessions that never came back, oldest first.
  std::mutex FUnreturnedMutex;
  std::list<std::weak_ptr<TSession>> FUnreturned;
};

} // namespace orvista::platform::host
