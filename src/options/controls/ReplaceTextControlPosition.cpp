// Placeholder replacement for control positions, blind to letter case as the
// page template's placeholders are.
#include <algorithm>

#include "orvista/IWOrvistaControls.h"

namespace orvista {

namespace {

char FoldCase(char C) {
  return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

bool EqualAt(std::string_view Text, std::size_t At, std::string_view Placeholder) {
  return std::equal(Placeholder.begin(), Placeholder.end(), Text.begin() + At,
                    [](char A, char B) { return FoldCase(A) == FoldCase(B); });
}

} // namespace

std::string ReplaceTextControlPosition(std::string_view Text, std::string_view Placeholder,
                                       TControlPosition Position) {
  if (Placeholder.empty()) return std::string(Text);
  // A position outside the name table yields an empty name, so its placeholders are removed rather
  // than left in the text.
  std::string_view Name = ControlPositionScriptName(Position);
  std::string Result;
  Result.reserve(Text.size());
  std::size_t I = 0;
  while (I < Text.size()) {
    // The length test must come first, since EqualAt compares the placeholder's full length
    // without checking where Text ends.
    if (Text.size() - I >= Placeholder.size() && EqualAt(Text, I, Placeholder)) {
      Result.append(Name);
      I += Placeholder.size();
    } else {
      Result.push_back(Text[I++]);
    }
  }
  return Result;
}

} // namespace orvista
