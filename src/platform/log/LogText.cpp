#include "platform/log/LogText.h"

#include <algorithm>

namespace orvista::platform {

namespace {
constexpr char kHex[] = "0123456789abcdef";

// The length of the well-formed UTF-8 sequence at Text[Pos] and its code point, or
// 0 when the bytes there are not one.
std::size_t SequenceAt(std::string_view Text, std::size_t Pos, unsigned long& Code) {
  const auto* S = reinterpret_cast<const unsigned char*>(Text.data()) + Pos;
  const std::size_t Left = Text.size() - Pos;
  std::size_t Length;
  unsigned long Min;
  if (S[0] >= 0xC2 && S[0] <= 0xDF) {
    Length = 2, Min = 0x80, Code = S[0] & 0x1F;
  } else if (S[0] >= 0xE0 && S[0] <= 0xEF) {
    Length = 3, Min = 0x800, Code = S[0] & 0x0F;
  } else if (S[0] >= 0xF0 && S[0] <= 0xF4) {
    Length = 4, Min = 0x10000, Code = S[0] & 0x07;
  } else {
    return 0;
  }
  if (Left < Length) return 0;
  for (std::size_t I = 1; I < Length; ++I) {
    if ((S[I] & 0xC0) != 0x80) return 0;
    Code = (Code << 6) | (S[I] & 0x3F);
  }
  if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return 0;
  return Length;
}

// Characters that a log viewer or terminal may take as layout or control.
bool IsInvisibleControl(unsigned long Code) {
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
    unsigned long Code = 0;
    if (std::size_t Length = SequenceAt(Text, Pos, Code)) {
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
  return {'\\', 'x', kHex[C >> 4], kHex[C & 15]};
}
} // namespace

std::string LogText(std::string_view Text, std::size_t MaxBytes) {
  std::string Out;
  Out.reserve(std::min(Text.size(), MaxBytes) + 16);
  for (std::size_t Pos = 0; Pos < Text.size();) {
    std::size_t Used;
    std::string Written = Piece(Text, Pos, Used);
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
