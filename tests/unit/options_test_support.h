// Running option setters inside a callback of a real session and reading back the
// scripts they sent, unwrapped from the form the command channel hands over.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "support/MapSession.h"

namespace orvista::test {

inline std::string Unwrapped(const std::string& Script) {
  constexpr std::string_view Head = "<![CDATA[", Tail = "]]>";
  if (Script.starts_with(Head) && Script.ends_with(Tail))
    return Script.substr(Head.size(), Script.size() - Head.size() - Tail.size());
  return Script;
}

// The scripts that Code sends when run inside a callback of Session's MAP1.
inline std::vector<std::string> ScriptsOf(TMapSession& Session,
                                          const std::function<void(TOrvista&)>& Code) {
  std::vector<std::string> Scripts = Session.Callback([&] { Code(Session.Map()); });
  for (std::string& Script : Scripts)
    Script = Unwrapped(Script);
  return Scripts;
}

} // namespace orvista::test
