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
                   TWorkerPool& APool)
    : FApplication(std::move(AId), AFormFactory, AMaxPages), FPool(APool),
      FLastUsed(TCoarseClock::now()) {}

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

TSessionStore::TSessionStore(TIWFormFactory AFormFactory, std::size_t AMaxSessions,
                             std::chrono::seconds AIdleTime, std::size_t AMaxPagesPerSession,
                             TWorkerPool& APool)
    : FFormFactory(std::move(AFormFactory)), FMaxSessions(AMaxSessions), FIdleTime(AIdleTime),
      FMaxPagesPerSession(AMaxPagesPerSession), FPool(APool) {}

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
  ForgetUnreturned(*Expired);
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

void TSessionStore::ForgetUnreturned(TSession& ASession) {
  if (ASession.FReturned.load(std::memory_order_acquire)) return;
  std::lock_guard Lock(FUnreturnedMutex);
  if (ASession.FReturned) return;
  ASession.FReturned = true;
  FUnreturned.erase(ASession.FUnreturnedPosition);
}

void TSessionStore::MarkReturned(TSession& ASession) {
  ForgetUnreturned(ASession);
}

bool TSessionStore::EvictOneUnreturned() {
  for (;;) {
    std::shared_ptr<TSession> Oldest;
    {
      std::lock_guard Lock(FUnreturnedMutex);
      if (FUnreturned.empty()) return false;
      Oldest = FUnreturned.front().lock();
      if (Oldest) {
        Oldest->FReturned = true; // out of the list
        FUnreturned.erase(Oldest->FUnreturnedPosition);
      } else {
        FUnreturned.pop_front();
      }
    }
    if (Oldest && Remove(Oldest)) return true;
  }
}

std::shared_ptr<TSession> TSessionStore::Create() {
  if (Count() >= FMaxSessions) RemoveExpired();
  // Claim a place first, so that racing creations cannot pass the limit together.
  while (++FCount > FMaxSessions) {
    --FCount;
    if (!EvictOneUnreturned()) return nullptr;
  }
  std::shared_ptr<TSession> Session;
  try {
    // The form is built outside any lock: user code may take its time.
    Session = std::make_shared<TSession>(RandomHex128(), FFormFactory, FMaxPagesPerSession, FPool);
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
  {
    std::lock_guard Lock(FUnreturnedMutex);
    Session->FUnreturnedPosition = FUnreturned.insert(FUnreturned.end(), Session);
  }
  TShard& Shard = ShardOf(Session->Id());
  std::lock_guard Lock(Shard.Mutex);
  Shard.Sessions.emplace(Session->Id(), Session);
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
      ForgetUnreturned(*Session);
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
      ForgetUnreturned(*Entry.second);
  }
}

std::size_t TSessionStore::Count() const {
  return FCount.load();
}

} // namespace orvista::platform::host
