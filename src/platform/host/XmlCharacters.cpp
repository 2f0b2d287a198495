#include "platform/host/XmlCharacters.h"

#include <array>

namespace orvista::platform::host {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// ASCII bytes that XML carries as they are.
constexpr auto kPlainAscii = [] {
  std::array<bool, 256> Table{};
  for (int C = 0x20; C < 0x80; ++C)
    Table[C] = true;
  Table['\t'] = Table['\n'] = Table['\r'] = true;
  return Table;
}();

// The length of the allowed character at Text[Pos], or 0 when it is forbidden or
// ill-formed; Bad then holds how many bytes the replacement stands for (at least 1).
size_t AllowedAt(std::string_view Text, size_t Pos, size_t& Bad) {
  const auto* S = reinterpret_cast<const unsigned char*>(Text.data());
  const size_t N = Text.size();
  unsigned char Lead = S[Pos];
  Bad = 1;
  if (Lead < 0x80) return kPlainAscii[Lead] ? 1 : 0;
  size_t Length;
  unsigned char Low = 0x80, High = 0xBF; // allowed range of the second byte
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    if (Lead == 0xE0) Low = 0xA0;  // no overlong forms
    if (Lead == 0xED) High = 0x9F; // no surrogates
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    if (Lead == 0xF0) Low = 0x90;
    if (Lead == 0xF4) High = 0x8F; // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (size_t I = 1; I < Length; ++I) {
    if (Pos + I >= N) return 0;
    unsigned char C = S[Pos + I];
    unsigned char Min = I == 1 ? Low : 0x80, Max = I == 1 ? High : 0xBF;
    if (C < Min || C > Max) return 0;
    Bad = I + 1;
  }
  // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are well-formed but not XML characters.
  if (Lead == 0xEF && S[Pos + 1] == 0xBF && S[Pos + 2] >= 0xBE) return 0;
  return Length;
}
} // namespace

bool IsXmlText(std::string_view Text) {
  for (size_t Pos = 0; Pos < Text.size();) {
    if (kPlainAscii[static_cast<unsigned char>(Text[Pos])]) {
      ++Pos;
      continue;
    }
    size_t Bad;
    size_t Length = AllowedAt(Text, Pos, Bad);
    if (Length == 0) return false;
    Pos += Length;
  }
  return true;
}

void AppendXmlText(std::string& Out, std::string_view Text) {
  size_t Run = 0;
  for (size_t Pos = 0; Pos < Text.size();) {
    if (kPlainAscii[static_cast<unsigned char>(Text[Pos])]) {
      ++Pos;
      continue;
    }
    size_t Bad;
    size_t Length = AllowedAt(Text, Pos, Bad);
    if (Length != 0) {
      Pos += Length;
      continue;
    }
    Out.append(Text.data() + Run, Pos - Run);
    Out += kReplacement;
    Pos += Bad;
    Run = Pos;
  }
  Out.append(Text.data() + Run, Text.size() - Run);
}

} // namespace orvista::platform::host
