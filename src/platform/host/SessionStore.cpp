#include "platform/host/SessionStore.h"

#include <vector>

#include "platform/host/CoarseClock.h"
#include "platform/host/SecureRandom.h"

namespace orvista::platform::host {

namespace {
// Gives the session's turn back when its job ends, however it ends.
template <class TEnd> class TTurnEnd {
public:
  explicit TTurnEnd(TEnd AEnd) : FEnd(std::move(AEnd)) {}
  ~TTurnEnd() { FEnd(); }
  TTurnEnd(const TTurnEnd&) = delete;
  TTurnEnd& operator=(const TTurnEnd&) = delete;

private:
  TEnd FEnd; // the lambda itself: no allocation per turn
};
} // namespace

TSession::TSession(std::string AId, const TIWFormFactory& AFormFactory, std::size_t AMaxPages,
                   TWorkerPool& APool, std::string AGroup)
    : FApplication(std::move(AId), AFormFactory, AMaxPages), FPool(APool),
      FLastUsed(TCoarseClock::now()), FGroup(std::move(AGroup)) {}

void TSession::Post(TWorkerJob AJob) {
  {
    std::lock_guard Lock(FMutex);
    FLastUsed = TCoarseClock::now();
    FPending.push_back(std::move(AJob));
    if (FScheduled) return;
    FScheduled = true;
  }
  FPool.Post([Self = shared_from_this()] { Self->RunNext(); });
}

void TSession::RunNext() {
  TWorkerJob Job;
  {
    std::lock_guard Lock(FMutex);
    Job = std::move(FPending.front());
    FPending.pop_front();
  }
  TTurnEnd End([this] {
    bool More;
    {
      std::lock_guard Lock(FMutex);
      FLastUsed = TCoarseClock::now();
      More = !FPending.empty();
      FScheduled = More;
    }
    if (More) FPool.Post([Self = shared_from_this()] { Self->RunNext(); });
  });
  Job(); // the pool logs what escapes; the turn ends either way
}

bool TSession::IdleSince(std::chrono::steady_clock::time_point ALimit) {
  std::lock_guard Lock(FMutex);
  return !FScheduled && FLastUsed < ALimit;
}

std::chrono::steady_clock::time_point TSession::LastUsed() {
  std::lock_guard Lock(FMutex);
  return FLastUsed;
}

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
