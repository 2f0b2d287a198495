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

std::shared_ptr<TSession> TSessionStore::Find(const std::string& AId) {
  std::shared_ptr<TSession> Expired;
  std::lock_guard Lock(FMutex);
  auto Found = FSessions.find(AId);
  if (Found == FSessions.end()) return nullptr;
  if (Found->second->IdleSince(std::chrono::steady_clock::now() - FIdleTime)) {
    Expired = std::move(Found->second); // destroyed after the lock is released
    FSessions.erase(Found);
    return nullptr;
  }
  return Found->second;
}

std::shared_ptr<TSession> TSessionStore::Create() {
  if (Count() >= FMaxSessions) RemoveExpired();
  if (Count() >= FMaxSessions) return nullptr;
  // The form is built outside the lock: user code may take its time.
  auto Session = std::make_shared<TSession>(RandomHex128(), FFormFactory);
  std::lock_guard Lock(FMutex);
  if (FSessions.size() >= FMaxSessions) return nullptr;
  FSessions.emplace(Session->Id(), Session);
  return Session;
}

void TSessionStore::RemoveExpired() {
  std::vector<std::shared_ptr<TSession>> Expired; // destroyed after the lock is released
  auto Limit = std::chrono::steady_clock::now() - FIdleTime;
  std::lock_guard Lock(FMutex);
  for (auto It = FSessions.begin(); It != FSessions.end();) {
    if (It->second->IdleSince(Limit)) {
      Expired.push_back(std::move(It->second));
      It = FSessions.erase(It);
    } else {
      ++It;
    }
  }
}

void TSessionStore::Clear() {
  std::unordered_map<std::string, std::shared_ptr<TSession>> Sessions;
  std::lock_guard Lock(FMutex);
  Sessions.swap(FSessions);
}

std::size_t TSessionStore::Count() const {
  std::lock_guard Lock(FMutex);
  return FSessions.size();
}

} // namespace orvista::platform::host
