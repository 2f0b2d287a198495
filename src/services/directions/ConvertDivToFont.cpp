// Step instructions carry secondary notes (a toll road, where the destination lies)
// as div blocks; the model shows each as a line break and a small-font element.
#include <bit>
#include <cstdint>
#include <cstring>

#include "orvista/IWOrvistaDirections.h"

namespace orvista {

namespace {

// The first C in Text from From on, eight bytes at a time: instructions are short
// and have a few tags each, so a library search per tag costs more in its call than
// in its scan.
size_t Find(std::string_view Text, char C, size_t From) {
  const char* Data = Text.data();
  const size_t Size = Text.size();
  size_t At = From;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const uint64_t Pattern = kOnes * static_cast<unsigned char>(C);
    for (; At + 8 <= Size; At += 8) {
      uint64_t Word;
      std::memcpy(&Word, Data + At, 8);
      const uint64_t Diff = Word ^ Pattern;
      // The lowest flagged byte is the first zero of Diff exactly (a borrow only
      // flags bytes above a zero byte).
      const uint64_t Zeros = (Diff - kOnes) & ~Diff & kHighs;
      if (Zeros != 0) return At + static_cast<size_t>(std::countr_zero(Zeros) >> 3);
    }
  }
  for (; At < Size; ++At)
    if (Data[At] == C) return At;
  return std::string_view::npos;
}

// The first Tag (which starts with "<") in Text from From on.
size_t FindTag(std::string_view Text, std::string_view Tag, size_t From) {
  for (size_t At = Find(Text, '<', From); At != std::string_view::npos;
       At = Find(Text, '<', At + 1))
    if (Text.substr(At).starts_with(Tag)) return At;
  return std::string_view::npos;
}

// Each note turns at least "<div>" into "<BR>", the font tags and perhaps nothing
// in place of its "</div>": at most 22 more characters than the 5 it replaces.
constexpr size_t kMostGrowthPerNote = 22;

// Writes into a buffer known to be large enough.
struct TBufferWriter {
  char* At;
  void append(std::string_view Part) {
    if (Part.empty()) return; // an empty view may have no data at all
    std::memcpy(At, Part.data(), Part.size());
    At += Part.size();
  }
};

template <typename TWriter> void Convert(std::string_view Instruction, TWriter& Result) {
  static constexpr std::string_view Open = "<div", Close = "</div>";
  static constexpr std::string_view FontOpen = "<font size=\"7\">", FontClose = "</font>";
  std::string_view Rest = Instruction;
  for (;;) {
    // The first "</div>" and the first "<div" before it, found in one walk over
    // the text's "<" characters.
    size_t CloseAt = std::string_view::npos, OpenAt = std::string_view::npos;
    for (size_t At = Find(Rest, '<', 0); At != std::string_view::npos;
         At = Find(Rest, '<', At + 1)) {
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
    Rest.remove_prefix(Find(Rest, '>', OpenAt) + 1);
    Result.append(FontOpen);
    // An opening tag left unterminated swallows its "</div>": the note then runs to
    // the next "</div>" or, when there is none, to the end of the text.
    size_t NoteEnd = FindTag(Rest, Close, 0);
    Result.append(Rest.substr(0, NoteEnd));
    Result.append(FontClose);
    Rest = NoteEnd == std::string_view::npos ? std::string_view()
                                             : Rest.substr(NoteEnd + Close.size());
  }
  Result.append(Rest);
}

} // namespace

std::string ConvertDivToFont(std::string_view Instruction) {
  // The usual instruction is built on the stack and copied once at its size.
  constexpr size_t kShort = 128;
  if (Instruction.size() <= kShort) {
    char Buffer[kShort + kShort / 5 * kMostGrowthPerNote];
    TBufferWriter Writer{Buffer};
    Convert(Instruction, Writer);
    return std::string(Buffer, Writer.At);
  }
  std::string Result;
  // Room for the text and a few notes, so that the appends rarely grow it.
  Result.reserve(Instruction.size() + 48);
  Convert(Instruction, Result);
  return Result;
}

} // namespace orvista
