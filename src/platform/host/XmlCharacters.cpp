#include "platform/host/XmlCharacters.h"

#include <array>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr uint64_t kEachByte = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Whether a word of eight ASCII bytes holds one below U+0020 (tab, LF, CR or a
// control character); exact only for words without high bits.
bool HasControlByte(uint64_t Word) {
  return ((Word - kEachByte * 0x20) & ~Word & kHighBits) != 0;
}

// Whether a word of ASCII bytes holds a zero byte (exact for such words).
uint64_t HasZeroByte(uint64_t Word) {
  return (Word - kEachByte) & ~Word & kHighBits;
}

bool IsPlainByte(char C) {
  unsigned char Byte = static_cast<unsigned char>(C);
  return kPlainAscii[Byte] && Byte != '\r';
}
} // namespace

size_t PlainAsciiPrefix(std::string_view Text, bool& AHasBracket) {
  bool Brackets = false;
  size_t Pos = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: as signed bytes, those above 0x1F are ASCII from
  // U+0020 on (bytes from 0x80 on are negative).
  const __m128i Below = _mm_set1_epi8(0x1F), Bracket = _mm_set1_epi8(']');
  int BracketMask = 0;
  for (; Pos + 16 <= Text.size(); Pos += 16) {
    __m128i Bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Text.data() + Pos));
    if (_mm_movemask_epi8(_mm_cmpgt_epi8(Bytes, Below)) != 0xFFFF) break;
    BracketMask |= _mm_movemask_epi8(_mm_cmpeq_epi8(Bytes, Bracket));
  }
  Brackets = BracketMask != 0;
#endif
  while (Pos + 8 <= Text.size()) {
    uint64_t Word;
    std::memcpy(&Word, Text.data() + Pos, 8);
    if ((Word & kHighBits) != 0 || HasControlByte(Word)) {
      size_t End = Pos + 8; // a tab or LF may be all there is
      for (; Pos < End && IsPlainByte(Text[Pos]); ++Pos)
        Brackets |= Text[Pos] == ']';
      if (Pos < End) break;
      continue;
    }
    Brackets |= HasZeroByte(Word ^ (kEachByte * ']')) != 0;
    Pos += 8;
  }
  for (; Pos < Text.size() && IsPlainByte(Text[Pos]); ++Pos)
    Brackets |= Text[Pos] == ']';
  AHasBracket = Brackets;
  return Pos;
}

size_t PlainAsciiPrefix(std::string_view Text) {
  bool HasBracket;
  return PlainAsciiPrefix(Text, HasBracket);
}

bool IsXmlText(std::string_view Text) {
  for (size_t Pos = 0; Pos < Text.size();) {
    Pos += PlainAsciiPrefix(Text.substr(Pos));
    if (Pos == Text.size()) break;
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
    Pos += PlainAsciiPrefix(Text.substr(Pos));
    if (Pos == Text.size()) break;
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
