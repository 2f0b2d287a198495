// The two decoders of encoded polyline text: a word-at-a-time one for every machine,
// and one for x86-64 processors with fast BMI2 and AVX2, chosen once at run time.
// Both give the same points for every text; DecodePolyline and TPolyline::DecodeValues
// use whichever the machine runs fastest.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "orvista/IWOrvistaPolylines.h"

namespace orvista::polylines {

// Reads one number from Text at Pos, one character at a time. False when the text
// ended while the number still announced another group (the number is cut off).
inline bool ReadNumberSlowly(const unsigned char* Text, size_t Size, size_t& Pos,
                             uint32_t& Result) {
  Result = 0;
  unsigned Shift = 0;
  int C;
  do {
    C = static_cast<int>(Text[Pos++]) - 63;
    // Groups past bit 31 of an overlong number carry nothing; the shift stops
    // growing there so that it cannot overflow on any length of text.
    if (Shift < 32) {
      Result |= static_cast<uint32_t>(C & 31) << Shift;
      Shift += 5;
    }
  } while (C >= 32 && Pos < Size);
  return C < 32;
}

constexpr uint64_t kBytes(uint8_t B) {
  return 0x0101010101010101ull * B;
}

// Eight characters as a little-endian word.
inline uint64_t LoadWord(const unsigned char* At) {
  uint64_t Word;
  std::memcpy(&Word, At, 8);
  if constexpr (std::endian::native == std::endian::big) Word = __builtin_bswap64(Word);
  return Word;
}

inline int32_t ZigZag(uint32_t Result) {
  return static_cast<int32_t>((Result >> 1) ^ (0u - (Result & 1)));
}

// Sums wrap around in 32 bits instead of overflowing (only hostile input gets there).
inline int32_t AddWrapping(int32_t Sum, int32_t Delta) {
  return static_cast<int32_t>(static_cast<uint32_t>(Sum) + static_cast<uint32_t>(Delta));
}

// The numbers that end in the text (characters below "?" + 32): every point takes
// two, so half of them bound the points.
size_t CountNumberEndsWordwise(std::string_view Encoded);
// Writes the points of Encoded to Out, which has room for CountNumberEnds / 2 of
// them; returns how many it wrote.
size_t DecodeWordwise(std::string_view Encoded, TPolylinePoint* Out);

// Whether this machine has the BMI2 decoder and runs it fast: BMI2 and AVX2 on an
// Intel processor or an AMD one of family 25 (Zen 3) or later; the earlier AMD
// families run pext in microcode, far slower than the word-at-a-time packing.
bool Bmi2DecoderIsFast();
// Where the BMI2 decoder writes its points: room for Count points at the end of
// Target, asked for once, when the count is known.
using TPointRoom = TPolylinePoint* (*)(void* Target, size_t Count);
// The BMI2 decoder (only where Bmi2DecoderIsFast()); returns the points written.
size_t DecodeBmi2(std::string_view Encoded, TPointRoom Room, void* Target);

} // namespace orvista::polylines
