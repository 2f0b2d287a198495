#include "platform/host/SessionStore.h"

#include <vector>

#include "platform/host/CoarseClock.h"
#include "platform/host/SecureRandom.h"

namespace orvista::platform::host {

TSessionStore::TSessionStore(TIWFormFactory AFormFactory, std::size_t AMaxSessions,
                             std::chrono::seconds AIdleTime, std::size_t AMaxPagesPerSession,
                             TWorkerPool& APool, std::size_t AMaxSessionsPerGroup)
    : FFormFactory(std::move(AFormFactory)), FMaxSessions(AMaxSessions), FIdleTime(AIdleTime),
      FMaxPagesPerSession(AMaxPagesPerSession), FPool(APool),
      FMaxSessionsPerGroup(AMaxSessionsPerGroup) {}

TSessionStore::TShard& TSessionStore::ShardOf(std::string_view AId) {
  return FShards[TStringHash{}(AId) % ShardCount];
}

std::shared_ptr<TSession> TSessionStore::Find(std::string_view AId) {
  std::shared_ptr<TSession> Expired; // destroyed after the lock is released
  {
    TShard& Shard = ShardOf(AId);
    std::lock_guard Lock(Shard.Mutex);
    auto Found = Shard.Sessions.find(AId);
    if (Found == Shard.Sessions.end()) return nullptr;
    if (!Found->second->IdleSince(TCoarseClock::now() - FIdleTime)) return Found->second;
    Expired = std::move(Found->second);
    Shard.Sessions.erase(Found);
    --FCount;
  }
  FGroups.Remove(*Expired);
  // User code runs as the session is taken apart: never on a network loop.
  FPool.Post([Expired = std::move(Expired)]() mutable { Expired.reset(); });
  return nullptr;
}

bool TSessionStore::Remove(const std::shared_ptr<TSession>& ASession) {
  TShard& Shard = ShardOf(ASession->Id());
  std::lock_guard Lock(Shard.Mutex);
  auto Found = Shard.Sessions.find(ASession->Id());
  // Another thread may have removed the session already. Returning false then keeps FCount from
  // dropping twice for one session.
  if (Found == Shard.Sessions.end() || Found->second != ASession) return false;
  Shard.Sessions.erase(Found);
  --FCount;
  return true;
}

void TSessionStore::MarkReturned(TSession& ASession) {
  ASession.FReturned.store(true, std::memory_order_relaxed);
}

void TSessionStore::Evict(const std::shared_ptr<TSession>& ASession) {
  Remove(ASession);
  FGroups.Remove(*ASession);
}

std::shared_ptr<TSession> TSessionStore::Create(std::string_view AGroup) {
  if (Count() >= FMaxSessions) RemoveExpired();
  // A group that holds its share makes room among its own.
  while (FMaxSessionsPerGroup != 0 && FGroups.CountOf(AGroup) >= FMaxSessionsPerGroup) {
    std::shared_ptr<TSession> Own = FGroups.ChooseInGroup(AGroup);
    if (!Own) break;
    Evict(Own);
  }
  // Claim a place first, so that racing creations cannot pass the limit together.
  while (++FCount > FMaxSessions) {
    --FCount;
    std::shared_ptr<TSession> Leaving = FGroups.ChooseForNewcomer(AGroup);
    if (!Leaving) return nullptr;
    Evict(Leaving);
  }
  std::shared_ptr<TSession> Session;
  try {
    // The form is built outside any lock: user code may take its time.
    Session = std::make_shared<TSession>(RandomHex128(), FFormFactory, FMaxPagesPerSession, FPool,
                                         std::string(AGroup));
  } catch (...) {
    --FCount;
    throw;
  }
  {
    // Live posts of the session's pages go to its queue from now on.
    std::shared_ptr<TSessionQueueSlot> Slot = SessionQueueSlotOf(Session->Application());
    std::lock_guard Lock(Slot->Mutex);
    Slot->Queue = Session;
  }
  TShard& Shard = ShardOf(Session->Id());
  std::lock_guard Lock(Shard.Mutex);
  Shard.Sessions.emplace(Session->Id(), Session);
  // Joins its group under the shard's lock: no removal comes between the two.
  FGroups.Add(Session);
  return Session;
}

std::size_t TSessionStore::RemoveExpired() {
  auto Limit = TCoarseClock::now() - FIdleTime;
  std::size_t Removed = 0;
  for (TShard& Shard : FShards) {
    std::vector<std::shared_ptr<TSession>> Expired; // destroyed after the lock is released
    {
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
    for (auto& Session : Expired)
      FGroups.Remove(*Session);
    Removed += Expired.size();
  }
  return Removed;
}

void TSessionStore::Clear() {
  for (TShard& Shard : FShards) {
    decltype(Shard.Sessions) Sessions;
    {
      std::lock_guard Lock(Shard.Mutex);
      Sessions.swap(Shard.Sessions);
      FCount -= Sessions.size();
    }
    for (auto& Entry : Sessions)
      FGroups.Remove(*Entry.second);
  }
}

std::size_t TSessionStore::Count() const {
  return FCount.load();
}

} // namespace orvista::platform::host
