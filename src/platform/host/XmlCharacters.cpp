#include "platform/host/XmlCharacters.h"

#include <array>

#include "platform/text/UTF8Sequence.h"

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
  char32_t Code;
  const size_t Length = UTF8SequenceAt(Text, Pos, Code, Bad);
  if (Length == 1) return kPlainAscii[Code] ? 1 : 0;
  // U+FFFE and U+FFFF are well-formed but not XML characters (surrogates are
  // never well-formed UTF-8).
  if (Length != 0 && Code >= 0xFFFE && Code <= 0xFFFF) {
    Bad = Length;
    return 0;
  }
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
