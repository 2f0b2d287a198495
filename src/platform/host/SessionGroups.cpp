/*
 * Tracks sessions by group and picks which one should give way. Groups hold weak pointers, so
 * membership does not keep a session alive, and each session stores its own index so that it can
 * leave without a search. The choosing methods only return a candidate; the caller has to remove
 * it. One mutex guards the groups and the stored indexes.
 */
#include "platform/host/SessionGroups.h"

#include "platform/host/Session.h"

namespace orvista::platform::host {

void TSessionGroups::Add(const std::shared_ptr<TSession>& ASession) {
  std::lock_guard Lock(FMutex);
  TMembers& Members = FGroups[ASession->Group()];
  ASession->FGroupIndex = Members.size();
  Members.push_back(ASession);
}

void TSessionGroups::Remove(TSession& ASession) {
  std::lock_guard Lock(FMutex);
  if (ASession.FGroupIndex == TSession::NoGroup) return;
  auto Found = FGroups.find(ASession.Group());
  if (Found == FGroups.end()) return;
  TMembers& Members = Found->second;
  // The last member takes the leaver's place.
  std::size_t Index = ASession.FGroupIndex;
  ASession.FGroupIndex = TSession::NoGroup;
  // With members A, B, C, removing A moves C into slot 0 and changes its index from 2 to 0. A
  // leaver that is already last skips this, or its index would be set back from NoGroup.
  if (Index + 1 != Members.size()) {
    Members[Index] = std::move(Members.back());
    if (auto Moved = Members[Index].lock()) Moved->FGroupIndex = Index;
  }
  Members.pop_back();
  if (Members.empty()) FGroups.erase(Found);
}

std::size_t TSessionGroups::CountOf(std::string_view AGroup) const {
  std::lock_guard Lock(FMutex);
  auto Found = FGroups.find(AGroup);
  return Found == FGroups.end() ? 0 : Found->second.size();
}

// Call with FMutex held. One pass finds the oldest of both kinds, skipping sessions that have
// already expired; on equal times the earlier entry stays.
std::shared_ptr<TSession> TSessionGroups::FirstToGo(const TMembers& AMembers,
                                                    bool AUnreturnedOnly) {
  std::shared_ptr<TSession> Unreturned, LeastRecent;
  std::chrono::steady_clock::time_point UnreturnedSince{}, LeastRecentSince{};
  for (const auto& Member : AMembers) {
    std::shared_ptr<TSession> Session = Member.lock();
    if (!Session) continue;
    const auto LastUsed = Session->LastUsed();
    if (!Session->FReturned.load(std::memory_order_relaxed)) {
      if (!Unreturned || LastUsed < UnreturnedSince) {
        Unreturned = Session;
        UnreturnedSince = LastUsed;
      }
    } else if (!LeastRecent || LastUsed < LeastRecentSince) {
      LeastRecent = Session;
      LeastRecentSince = LastUsed;
    }
  }
  if (Unreturned || AUnreturnedOnly) return Unreturned;
  return LeastRecent;
}

std::shared_ptr<TSession> TSessionGroups::ChooseForNewcomer(std::string_view AGroup) const {
  std::lock_guard Lock(FMutex);
  const TMembers* Largest = nullptr;
  for (const auto& [Group, Members] : FGroups)
    if (Group != AGroup && (!Largest || Members.size() > Largest->size())) Largest = &Members;
  auto Own = FGroups.find(AGroup);
  const std::size_t OwnCount = Own == FGroups.end() ? 0 : Own->second.size();
  // Only a strictly larger group yields: with 3 sessions of its own, a newcomer displaces one from
  // a group of 5, but at 5 against 5 its own group is searched.
  if (Largest && Largest->size() > OwnCount) return FirstToGo(*Largest, false);
  return Own == FGroups.end() ? nullptr : FirstToGo(Own->second, true);
}

std::shared_ptr<TSession> TSessionGroups::ChooseInGroup(std::string_view AGroup) const {
  std::lock_guard Lock(FMutex);
  auto Found = FGroups.find(AGroup);
  return Found == FGroups.end() ? nullptr : FirstToGo(Found->second, false);
}

} // namespace orvista::platform::host
