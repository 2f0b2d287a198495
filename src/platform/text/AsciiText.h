// Trimming and case-blind comparison of protocol text (HTTP tokens, tag names,
// policy sources, file fields): letters fold by ASCII alone, whatever the locale.
#pragma once

#include <string_view>

namespace orvista::platform {

inline char AsciiLower(char C) {
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

// The text without the spaces and tabs at either end.
inline std::string_view TrimBlanks(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t'))
    Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t'))
    Text.remove_suffix(1);
  return Text;
}

inline bool StartsWithNoCase(std::string_view Text, std::string_view Prefix) {
  if (Text.size() < Prefix.size()) return false;
  for (std::size_t I = 0; I < Prefix.size(); ++I)
    if (AsciiLower(Text[I]) != AsciiLower(Prefix[I])) return false;
  return true;
}

inline bool EqualsNoCase(std::string_view A, std::string_view B) {
  return A.size() == B.size() && StartsWithNoCase(A, B);
}

} // namespace orvista::platform
