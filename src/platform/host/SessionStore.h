// The live sessions: lookup by id, creation within the session limit, expiry
// after the idle time, and one-at-a-time execution of each session's requests.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "orvista/platform/IWApplication.h"

namespace orvista::platform::host {

class TSession {
public:
  TSession(std::string AId, const TIWFormFactory& AFormFactory);
  TIWApplication& Application() { return FApplication; }
  const std::string& Id() const { return FApplication.SessionId(); }

  // Runs AJob once no other job of this session runs. A job that finds the
  // session idle runs at once on the calling thread; one that finds it busy is
  // queued and run, in arrival order, by the thread that holds the session.
  void RunSerialized(std::function<void()> AJob);
  bool IdleSince(std::chrono::steady_clock::time_point ALimit);

private:
  TIWApplication FApplication;
  std::mutex FMutex;
  bool FBusy = false;
  std::deque<std::function<void()>> FPending;
  std::chrono::steady_clock::time_point FLastUsed;
};

class TSessionStore {
public:
  TSessionStore(TIWFormFactory AFormFactory, std::size_t AMaxSessions,
                std::chrono::seconds AIdleTime);

  // The live session of that id, or null (also for an expired one, which is removed).
  std::shared_ptr<TSession> Find(const std::string& AId);
  // A new session with a fresh random id, or null when the limit is reached even
  // after the expired sessions were removed. The form factory's errors propagate.
  std::shared_ptr<TSession> Create();
  // Removes the sessions idle for longer than the idle time.
  void RemoveExpired();
  std::size_t Count() const;
  // Destroys every session (the server has stopped).
  void Clear();

private:
  // Sessions are spread over shards with a lock each, so that a thread stalled
  // while holding one lock holds up only the lookups of that shard.
  struct TShard {
    std::mutex Mutex;
    std::unordered_map<std::string, std::shared_ptr<TSession>> Sessions;
  };
  static constexpr std::size_t ShardCount = 32;
  TShard& ShardOf(const std::string& AId);

  TIWFormFactory FFormFactory;
  std::size_t FMaxSessions;
  std::chrono::seconds FIdleTime;
  std::array<TShard, ShardCount> FShards;
  std::atomic<std::size_t> FCount{0};
};

} // namespace orvista::platform::host
