#include "orvista/platform/Graphics.h"

#include <array>

namespace orvista::platform {

namespace {
// The classic light desktop scheme, as 0x00BBGGRR.
constexpr std::array<TColor, 31> kSystemColors = {
    0xC8C8C8, // 0 scroll bar
    0x000000, // 1 desktop background
    0xD1B499, // 2 active caption
    0xDBCDBF, // 3 inactive caption
    0xF0F0F0, // 4 menu
    0xFFFFFF, // 5 window
    0x646464, // 6 window frame
    0x000000, // 7 menu text
    0x000000, // 8 window text
    0x000000, // 9 caption text
    0xB4B4B4, // 10 active border
    0xFCF7F4, // 11 inactive border
    0xABABAB, // 12 application work space
    0xFF9933, // 13 highlight
    0xFFFFFF, // 14 highlight text
    0xF0F0F0, // 15 button face
    0xA0A0A0, // 16 button shadow
    0x6D6D6D, // 17 grey text
    0x000000, // 18 button text
    0x544E43, // 19 inactive caption text
    0xFFFFFF, // 20 button highlight
    0x696969, // 21 3-D dark shadow
    0xE3E3E3, // 22 3-D light
    0x000000, // 23 tooltip text
    0xE1FFFF, // 24 tooltip background
    0xB5B5B5, // 25 (unused index)
    0xCC6600, // 26 hot light
    0xEAD1B9, // 27 gradient active caption
    0xF2E4D7, // 28 gradient inactive caption
    0xFF9933, // 29 menu highlight
    0xF0F0F0, // 30 menu bar
};
} // namespace

TColor ColorToRGB(TColor Color) {
  auto Bits = static_cast<uint32_t>(Color);
  if ((Bits & 0xFF000000u) == 0xFF000000u) {
    uint32_t Index = Bits & 0xFFu;
    if (Index < kSystemColors.size()) return kSystemColors[Index];
    return 0x000000; // an unknown system colour index resolves to black
  }
  return Color;
}

char* WriteColorHex(char* Out, TColor Color) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  auto RGB = static_cast<uint32_t>(ColorToRGB(Color));
  *Out++ = '#';
  for (int Shift : {4, 0, 12, 8, 20, 16}) // red, green, blue: high digit first
    *Out++ = Hex[(RGB >> Shift) & 0xF];
  return Out;
}

void TFont::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TFont*>(Source)) {
    FName = Other->FName;
    FSize = Other->FSize;
    FColor = Other->FColor;
    FBold = Other->FBold;
    FItalic = Other->FItalic;
    return;
  }
  TPersistent::Assign(Source);
}

} // namespace orvista::platform
