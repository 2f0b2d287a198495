/*
 * Escapes outside text one character at a time until the input or the byte limit runs out. LogText
 * walks the input by position; Piece returns the written form of the character there and reports
 * how many input bytes it covered, which moves the position on. Whole pieces are measured before
 * they are appended, so a cut never has to undo one.
 */
#include "platform/log/LogText.h"

#include <algorithm>

#include "platform/text/UTF8Sequence.h"

namespace orvista::platform {

namespace {
constexpr char kHex[] = "0123456789abcdef";

// Characters that a log viewer or terminal may take as layout or control.
bool IsInvisibleControl(char32_t Code) {
  return (Code >= 0x80 && Code <= 0x9F) || Code == 0x200E || Code == 0x200F ||
         (Code >= 0x2028 && Code <= 0x202E) || (Code >= 0x2066 && Code <= 0x2069);
}

// The written form of the character at Text[Pos]; Used is how many bytes it took.
std::string Piece(std::string_view Text, std::size_t Pos, std::size_t& Used) {
  const auto C = static_cast<unsigned char>(Text[Pos]);
  Used = 1;
  switch (C) {
  case '\\':
    return "\\\\";
  case '\t':
    return "\\t";
  case '\r':
    return "\\r";
  case '\n':
    return "\\n";
  default:
    break;
  }
  if (C >= 0x20 && C < 0x7F) return std::string(1, static_cast<char>(C));
  if (C >= 0x80) {
    char32_t Code = 0;
    std::size_t Bad;
    if (std::size_t Length = UTF8SequenceAt(Text, Pos, Code, Bad)) {
      Used = Length;
      if (!IsInvisibleControl(Code)) return std::string(Text.substr(Pos, Length));
      return {'\\',
              'u',
              kHex[(Code >> 12) & 15],
              kHex[(Code >> 8) & 15],
              kHex[(Code >> 4) & 15],
              kHex[Code & 15]};
    }
  }
  // Used is still 1 here, so after an ill-formed byte decoding starts afresh at the next one.
  return {'\\', 'x', kHex[C >> 4], kHex[C & 15]};
}
} // namespace

std::string LogText(std::string_view Text, std::size_t MaxBytes) {
  std::string Out;
  Out.reserve(std::min(Text.size(), MaxBytes) + 16);
  for (std::size_t Pos = 0; Pos < Text.size();) {
    std::size_t Used;
    std::string Written = Piece(Text, Pos, Used);
    // MaxBytes limits the escaped text alone; the marker comes on top of it.
    if (Out.size() + Written.size() > MaxBytes) {
      Out += "\xE2\x80\xA6(" + std::to_string(Text.size()) + " bytes)";
      return Out;
    }
    Out += Written;
    Pos += Used;
  }
  return Out;
}

} // namespace orvista::platform
