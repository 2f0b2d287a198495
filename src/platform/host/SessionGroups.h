// The live sessions grouped by the client address (group) that opened them, and
// which of them gives way when the table is full: so that no client, however
// many addresses it holds sessions from and however often it comes back, can
// keep a visitor from another address out.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/text/StringHash.h"

namespace orvista::platform::host {

class TSession;

class TSessionGroups {
public:
  // The session joins its group (TSession::Group()).
  void Add(const std::shared_ptr<TSession>& ASession);
  // The session leaves its group; nothing when it is in none.
  void Remove(TSession& ASession);
  std::size_t CountOf(std::string_view AGroup) const;

  // The session that gives way for a newcomer of AGroup when the table is full:
  // from the group that holds the most sessions, if that is another than the
  // newcomer's, else from the newcomer's own group, where only a session that never
  // came back after its first page may go (a client cannot push out its own live
  // sessions to make room). Within the group, the page loads that never came back
  // go first, oldest first, then the least recently used. Null: refuse the newcomer.
  std::shared_ptr<TSession> ChooseForNewcomer(std::string_view AGroup) const;
  // The session of AGroup that gives way when the group holds its share: the
  // oldest of its page loads that never came back, else its least recently used.
  std::shared_ptr<TSession> ChooseInGroup(std::string_view AGroup) const;

private:
  using TMembers = std::vector<std::weak_ptr<TSession>>;
  // The session of AMembers that goes first; with AUnreturnedOnly, only one that
  // never came back.
  static std::shared_ptr<TSession> FirstToGo(const TMembers& AMembers, bool AUnreturnedOnly);

  mutable std::mutex FMutex;
  std::unordered_map<std::string, TMembers, TStringHash, std::equal_to<>> FGroups;
};

} // namespace orvista::platform::host
