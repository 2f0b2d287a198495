// The palette icons, drawn from small character pictures into 8-bit bitmaps.
#include <array>
#include <cstring>

#include "orvista/VeyraIW11OrvistaXE.h"

namespace orvista::package {

namespace {
constexpr int kSize = 24;
constexpr size_t kHeaderSize = 40;
constexpr size_t kPaletteSize = 256 * 4;
constexpr size_t kPixelBytes = kSize * kSize; // rows of 24 bytes need no padding
constexpr size_t kIconBytes = kHeaderSize + kPaletteSize + kPixelBytes;
// 40 header bytes + 1024 palette bytes + 576 pixel bytes = 1640.
static_assert(kIconBytes == 1640);

// Palette entries used by the pictures (blue, green, red, reserved).
struct TPaletteColor {
  char Key;
  uint8_t Blue, Green, Red;
};
// A colour's position here is both its palette index and the pixel value that Draw writes, so 'r'
// becomes 2. The background must stay first, because Draw falls back to index 0 for a character
// that has no entry.
constexpr std::array<TPaletteColor, 7> kColors = {{
    {'.', 0xFF, 0xFF, 0xFF}, // background
    {'#', 0x30, 0x30, 0x30}, // outline
    {'r', 0x30, 0x3C, 0xD8}, // pin red
    {'w', 0xF0, 0xF0, 0xF0}, // highlight
    {'g', 0x60, 0xB0, 0x40}, // map green
    {'b', 0xD0, 0x90, 0x40}, // water blue
    {'y', 0x40, 0xC8, 0xF0}, // street yellow
}};

using TPicture = std::array<const char*, kSize>;

// A map with a pin.
constexpr TPicture kMap = {
    "........................", "..........####..........", ".........#rrrr#.........",
    "........#rrwwrr#........", "........#rwwwwr#........", "........#rrwwrr#........",
    ".........#rrrr#.........", "..........#rr#..........", "...........##...........",
    "######################..", "#ggggggyyggggbbbbbbbg#..", "#ggggggyygggbbbbbbbgg#..",
    "#yyyyyyyyyyyyyyyyyyyy#..", "#ggggggyyggbbbbbbbggg#..", "#ggggggyygbbbbbbbgggg#..",
    "#ggggggyybbbbbbbggggg#..", "#ggggggyyyyyyyyyyyyyy#..", "#ggggggyybbbbbggggggg#..",
    "#ggggggyybbbbgggggggg#..", "#ggggggyybbbggggggggg#..", "######################..",
    "........................", "........................", "........................"};

// A letter card turned into a pin: address to coordinates.
constexpr TPicture kGeocoding = {
    "........................", "..####################..", "..#wwwwwwwwwwwwwwwwww#..",
    "..#w######wwwwwwwwwww#..", "..#wwwwwwwwwwwwwwwwww#..", "..#w#########wwwwwwww#..",
    "..#wwwwwwwwwwwwwwwwww#..", "..#w#######wwwwwwwwww#..", "..#wwwwwwwwwwwwwwwwww#..",
    "..####################..", "...........##...........", "...........##...........",
    "..........####..........", ".........#rrrr#.........", "........#rrwwrr#........",
    "........#rwwwwr#........", "........#rrwwrr#........", ".........#rrrr#.........",
    "..........#rr#..........", "...........##...........", "........................",
    "........................", "........................", "........................"};

// A pin turned into a house: coordinates to an address.
constexpr TPicture kReverseGeocoding = {
    "........................", "..........####..........", ".........#rrrr#.........",
    "........#rrwwrr#........", "........#rwwwwr#........", "........#rrwwrr#........",
    ".........#rrrr#.........", "..........#rr#..........", "...........##...........",
    "...........##...........", "...........##...........", "..........####..........",
    ".........#yyyy#.........", "........#yyyyyy#........", ".......#yyyyyyyy#.......",
    "......#yyyyyyyyyy#......", ".....##############.....", "......#wwwwwwwwww#......",
    "......#ww##ww###w#......", "......#ww##ww#b#w#......", "......#ww##ww###w#......",
    "......#ww##wwwwww#......", "......############......", "........................"};

// Writes the lowest byte first whatever the byte order of the machine: 576 (0x240) in four bytes
// becomes 40 02 00 00. Bytes may be at most 4, since a larger shift would exceed the width of
// Value.
void PutLittleEndian(uint8_t* Out, uint32_t Value, int Bytes) {
  for (int I = 0; I < Bytes; ++I)
    Out[I] = static_cast<uint8_t>(Value >> (8 * I));
}

// Lays out header, palette and pixels one after another in a single buffer, with no bitmap file
// header in front. The buffer starts zeroed, so header fields that are not written below, such as
// compression, hold 0.
std::vector<uint8_t> Draw(const TPicture& Picture) {
  std::vector<uint8_t> Icon(kIconBytes, 0);
  uint8_t* H = Icon.data();
  PutLittleEndian(H + 0, kHeaderSize, 4);  // header size
  PutLittleEndian(H + 4, kSize, 4);        // width
  PutLittleEndian(H + 8, kSize, 4);        // height: positive, rows bottom-up
  PutLittleEndian(H + 12, 1, 2);           // planes
  PutLittleEndian(H + 14, 8, 2);           // bits per pixel
  PutLittleEndian(H + 20, kPixelBytes, 4); // image size; compression stays 0 (none)
  // The full table of 256 entries is declared although only seven are filled; the others stay
  // black. The pixels therefore always start at byte 40 + 1024 = 1064.
  PutLittleEndian(H + 32, 256, 4);         // colours used
  uint8_t* Palette = H + kHeaderSize;
  // Four bytes per entry, in the order blue, green, red; the fourth is reserved and keeps its 0.
  for (size_t I = 0; I < kColors.size(); ++I) {
    Palette[4 * I + 0] = kColors[I].Blue;
    Palette[4 * I + 1] = kColors[I].Green;
    Palette[4 * I + 2] = kColors[I].Red;
  }
  uint8_t* Pixels = Palette + kPaletteSize;
  for (int Row = 0; Row < kSize; ++Row) {
    const char* Line = Picture[static_cast<size_t>(kSize - 1 - Row)];
    for (int Column = 0; Column < kSize; ++Column) {
      // Stays 0, the background, when no key matches. The keys are all different, so running the
      // search to its end cannot change a match already found.
      uint8_t Index = 0;
      for (size_t C = 0; C < kColors.size(); ++C)
        if (kColors[C].Key == Line[Column]) Index = static_cast<uint8_t>(C);
      Pixels[Row * kSize + Column] = Index;
    }
  }
  return Icon;
}
} // namespace

// Names are compared exactly, including upper case. An unknown name gives an empty vector instead
// of an error, and every successful call draws a new copy that belongs to the caller.
std::vector<uint8_t> PaletteIcon(std::string_view AResourceName) {
  if (AResourceName == "TORVISTA") return Draw(kMap);
  if (AResourceName == "TORVISTAGEOCODING") return Draw(kGeocoding);
  if (AResourceName == "TORVISTAREVERSEGEOCODING") return Draw(kReverseGeocoding);
  return {};
}

} // namespace orvista::package
