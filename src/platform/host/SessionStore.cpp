#include "platform/host/SessionStore.h"

#include <vector>

#include "platform/host/SecureRandom.h"

namespace orvista::platform::host {

TSession::TSession(std::string AId, const TIWFormFactory& AFormFactory)
    : FApplication(std::move(AId), AFormFactory), FLastUsed(std::chrono::steady_clock::now()) {}

void TSession::RunSerialized(std::function<void()> AJob) {
  {
    std::lock_guard Lock(FMutex);
    FLastUsed = std::chrono::steady_clock::now();
    if (FBusy) {
      FPending.push_back(std::move(AJob));
      return;
    }
    FBusy = true;
  }
  for (;;) {
    AJob();
    std::lock_guard Lock(FMutex);
    FLastUsed = std::chrono::steady_clock::now();
    if (FPending.empty()) {
      FBusy = false;
      return;
    }
    AJob = std::move(FPending.front());
    FPending.pop_front();
  }
}

bool TSession::IdleSince(std::chrono::steady_clock::time_point ALimit) {
  std::lock_guard Lock(FMutex);
  return !FBusy && FLastUsed < ALimit;
}

TSessionStore::TSessionStore(TIWFormFactory AFormFactory, std::size_t AMaxSessions,
                             std::chrono::seconds AIdleTime)
    : FFormFactory(std::move(AFormFactory)), FMaxSessions(AMaxSessions), FIdleTime(AIdleTime) {}

TSessionStore::TShard& TSessionStore::ShardOf(const std::string& AId) {
  return FShards[std::hash<std::string>{}(AId) % ShardCount];
}

std::shared_ptr<TSession> TSessionStore::Find(const std::string& AId) {
  std::shared_ptr<TSession> Expired; // destroyed after the lock is released
  TShard& Shard = ShardOf(AId);
  std::lock_guard Lock(Shard.Mutex);
  auto Found = Shard.Sessions.find(AId);
  if (Found == Shard.Sessions.end()) return nullptr;
  if (Found->second->IdleSince(std::chrono::steady_clock::now() - FIdleTime)) {
    Expired = std::move(Found->second);
    Shard.Sessions.erase(Found);
    --FCount;
    return nullptr;
  }
  return Found->second;
}

std::shared_ptr<TSession> TSessionStore::Create() {
  if (Count() >= FMaxSessions) RemoveExpired();
  // Claim a place first, so that racing creations cannot pass the limit together.
  if (++FCount > FMaxSessions) {
    --FCount;
    return nullptr;
  }
  std::shared_ptr<TSession> Session;
  try {
    // The form is built outside any lock: user code may take its time.
    Session = std::make_shared<TSession>(RandomHex128(), FFormFactory);
  } catch (...) {
    --FCount;
    throw;
  }
  TShard& Shard = ShardOf(Session->Id());
  std::lock_guard Lock(Shard.Mutex);
  Shard.Sessions.emplace(Session->Id(), Session);
  return Session;
}

void TSessionStore::RemoveExpired() {
  auto Limit = std::chrono::steady_clock::now() - FIdleTime;
  for (TShard& Shard : FShards) {
    std::vector<std::shared_ptr<TSession>> Expired; // destroyed after the lock is released
    std::lock_guard Lock(Shard.Mutex);
    for (auto It = Shard.Sessions.begin(); It != Shard.Sessions.end();) {
      if (It->second->IdleSince(Limit)) {
        Expired.push_back(std::move(It->second));
        It = Shard.Sessions.erase(It);
        --FCount;
      } else {
        ++It;
      }
    }
  }
}

void TSessionStore::Clear() {
  for (TShard& Shard : FShards) {
    std::unordered_map<std::string, std::shared_ptr<TSession>> Sessions;
    std::lock_guard Lock(Shard.Mutex);
    Sessions.swap(Shard.Sessions);
    FCount -= Sessions.size();
  }
}

std::size_t TSessionStore::Count() const {
  return FCount.load();
}

} // namespace orvista::platform::host
