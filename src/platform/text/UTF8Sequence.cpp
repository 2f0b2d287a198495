/*
 * Decodes and checks one UTF-8 sequence: the lead byte fixes the length and the second byte's
 * range, then each continuation byte adds six bits.
 */
#include "platform/text/UTF8Sequence.h"

namespace orvista::platform {

// Pos must be below Text.size(), as the lead byte is read unchecked.
std::size_t UTF8SequenceAt(std::string_view Text, std::size_t Pos, char32_t& Code,
                           std::size_t& Bad) {
  const auto* S = reinterpret_cast<const unsigned char*>(Text.data());
  const std::size_t N = Text.size();
  const unsigned char Lead = S[Pos];
  Bad = 1;
  if (Lead < 0x80) {
    Code = Lead;
    return 1;
  }
  std::size_t Length;
  unsigned char Low = 0x80, High = 0xBF; // allowed range of the second byte
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
    Code = Lead & 0x1F;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Code = Lead & 0x0F;
    if (Lead == 0xE0) Low = 0xA0;  // no overlong forms
    if (Lead == 0xED) High = 0x9F; // no surrogates
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Code = Lead & 0x07;
    if (Lead == 0xF0) Low = 0x90;
    if (Lead == 0xF4) High = 0x8F; // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t I = 1; I < Length; ++I) {
    if (Pos + I >= N) return 0;
    const unsigned char C = S[Pos + I];
    if (C < (I == 1 ? Low : 0x80) || C > (I == 1 ? High : 0xBF)) return 0;
    // For E2 82 AC, Code goes from 0x2 to 0x82 to 0x20AC.
    Code = (Code << 6) | (C & 0x3F);
    // If E2 82 is followed by "A", the result is 0 with Bad at 2.
    Bad = I + 1;
  }
  return Length;
}

} // namespace orvista::platform
