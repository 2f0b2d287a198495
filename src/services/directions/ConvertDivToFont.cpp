// Step instructions carry secondary notes (a toll road, where the destination lies)
// as div blocks; the model shows each as a line break and a small-font element.
#include "orvista/IWOrvistaDirections.h"

namespace orvista {

std::string ConvertDivToFont(std::string_view Instruction) {
  static constexpr std::string_view Open = "<div", Close = "</div>";
  static constexpr std::string_view FontOpen = "<font size=\"7\">", FontClose = "</font>";
  std::string_view Rest = Instruction;
  std::string Result;
  // Room for the text and a few notes, so that the appends rarely grow it.
  Result.reserve(Instruction.size() + 48);
  for (;;) {
    // The first "</div>" and the first "<div" before it, found in one walk over
    // the text's "<" characters.
    size_t CloseAt = std::string_view::npos, OpenAt = std::string_view::npos;
    for (size_t At = Rest.find('<'); At != std::string_view::npos; At = Rest.find('<', At + 1)) {
      const std::string_view Tag = Rest.substr(At);
      if (Tag.starts_with(Close)) {
        CloseAt = At;
        break;
      }
      if (OpenAt == std::string_view::npos && Tag.starts_with(Open)) OpenAt = At;
    }
    if (CloseAt == std::string_view::npos || OpenAt == std::string_view::npos) break;
    Result.append(Rest.substr(0, OpenAt));
    Result.append("<BR>");
    // The opening tag with its attributes ends at the first ">" after "<div"; one
    // always exists, at the latest at the end of the "</div>".
    Rest.remove_prefix(Rest.find('>', OpenAt) + 1);
    Result.append(FontOpen);
    // An opening tag left unterminated swallows its "</div>": the note then runs to
    // the next "</div>" or, when there is none, to the end of the text.
    size_t NoteEnd = Rest.find(Close);
    Result.append(Rest.substr(0, NoteEnd));
    Result.append(FontClose);
    Rest = NoteEnd == std::string_view::npos ? std::string_view()
                                             : Rest.substr(NoteEnd + Close.size());
  }
  Result.append(Rest);
  return Result;
}

} // namespace orvista
