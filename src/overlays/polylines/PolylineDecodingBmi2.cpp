// The decoder of encoded polyline text for x86-64 processors with fast BMI2, AVX2
// and FMA. The ends of the numbers (bytes below 95) in 64 characters are found with
// two vector compares. Numbers of up to four characters (most of a real path) are
// read eight characters at a time: the pattern of ends in them picks a shuffle that
// puts each number's characters in a lane of its own, and two multiply-adds join
// their 5-bit groups. A longer number is packed from one little-endian word with
// one pext. The numbers are kept as they are, so that the points are counted
// without a pass of their own; a second pass over them, four points at a time,
// undoes the zig-zag signs, forms the running sums (wrapping in 32 bits) and the
// quotients by 100000. Numbers longer than eight characters and the text's cut-off
// end take the character-by-character path.
#include "overlays/polylines/PolylineDecoding.h"

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define ORVISTA_POLYLINE_BMI2 1
#define ORVISTA_BMI2_CODE __attribute__((target("avx2,bmi,bmi2,fma,lzcnt,popcnt")))
#endif

namespace orvista::polylines {

#ifdef ORVISTA_POLYLINE_BMI2

namespace {

// Bit I set when character I of the 64 at Text ends a number (is below 95).
ORVISTA_BMI2_CODE inline uint64_t BlockEnds(const unsigned char* Text) {
  const __m256i Last = _mm256_set1_epi8(94);
  const __m256i Low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Text));
  const __m256i High = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Text + 32));
  // A byte is at most 94 when the unsigned minimum with 94 leaves it as it is.
  const auto LowEnds = static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(Low, Last), Low)));
  const auto HighEnds = static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(High, Last), High)));
  return LowEnds | (uint64_t{HighEnds} << 32);
}

// The 5-bit groups of a word's eight characters, packed into 40 bits: each byte's
// group is (byte - 63) & 31, which is (byte + 1) & 31 (the sum of a masked byte
// cannot carry into the next).
ORVISTA_BMI2_CODE inline uint64_t PackAllGroups(uint64_t Word) {
  return _pext_u64((Word & kBytes(0x1F)) + kBytes(1), kBytes(0x1F));
}

// The first Length (1 to 8) groups of Groups: a number as written (zig-zag signed);
// eight characters give 40 bits, of which the low 32 count, as the slow path's
// shifts keep them.
ORVISTA_BMI2_CODE inline uint32_t Number(uint64_t Groups, size_t Length) {
  return static_cast<uint32_t>(_bzhi_u64(Groups, static_cast<unsigned>(5 * Length)));
}

// The short numbers (one to four characters) that end within eight characters from
// a number's start, all of them at once. For each pattern of number ends in the eight,
// its shuffle puts each number's characters into one 32-bit lane (unused bytes
// become zeros); Valid says whether every number up to the last end is that short. The
// characters they take (up to the last end) and their count come from the pattern
// itself, so that the next window's start waits on no table read. Real paths are
// mostly such numbers: a step moves a few metres.
struct TWindows {
  // Byte 4K + J of a shuffle: character J of number K, or 0x80 for none.
  alignas(32) uint8_t Shuffles[256][32];
  bool Valid[256];
};

constexpr TWindows MakeWindows() {
  TWindows Table{};
  for (unsigned Ends = 0; Ends < 256; ++Ends) {
    uint8_t* Shuffle = Table.Shuffles[Ends];
    for (unsigned Byte = 0; Byte < 32; ++Byte)
      Shuffle[Byte] = 0x80;
    bool Valid = Ends != 0;
    unsigned Start = 0, Count = 0;
    for (unsigned Char = 0; Char < 8; ++Char) {
      if ((Ends >> Char & 1) == 0) continue;
      const unsigned Length = Char + 1 - Start;
      if (Length > 4) {
        Valid = false;
        break;
      }
      // Lanes 0 to 3 take bytes of the low 16 of the shuffled register, 4 to 7 of
      // the high 16; both hold the same eight characters.
      for (unsigned J = 0; J < Length; ++J)
        Shuffle[4 * Count + J] = static_cast<uint8_t>(Start + J);
      ++Count;
      Start = Char + 1;
    }
    Table.Valid[Ends] = Valid;
  }
  return Table;
}

constexpr TWindows kWindows = MakeWindows();

// The numbers of the eight characters at At that Shuffle places, written as eight
// lanes at Out: each character's group, put in place by the shuffle, then
// joined as g0 + 32 g1 in 16 bits and those pairs as p0 + 1024 p1 in 32.
ORVISTA_BMI2_CODE inline void WriteShortNumbers(const unsigned char* At, const uint8_t* Shuffle,
                                                uint32_t* Out) {
  uint64_t Word;
  std::memcpy(&Word, At, 8);
  const __m256i Chars = _mm256_set1_epi64x(static_cast<long long>(Word));
  const __m256i Groups =
      _mm256_and_si256(_mm256_add_epi8(Chars, _mm256_set1_epi8(1)), _mm256_set1_epi8(31));
  const __m256i Placed =
      _mm256_shuffle_epi8(Groups, _mm256_load_si256(reinterpret_cast<const __m256i*>(Shuffle)));
  const __m256i Pairs = _mm256_maddubs_epi16(Placed, _mm256_set1_epi16(0x2001));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out),
                      _mm256_madd_epi16(Pairs, _mm256_set1_epi32(0x04000001)));
}

// The correctly rounded quotients Sums / 100000 of whole numbers of 32 bits: the
// product with the nearest double of 1 / 100000 is within one unit in the last
// place, its remainder is exact in a fused multiply-add, and one correction step
// with it gives the nearest double (Markstein's theorem; checked for all 2^32
// values), without the slow division.
ORVISTA_BMI2_CODE inline __m256d Quotients(__m128i Sums) {
  const __m256d Value = _mm256_cvtepi32_pd(Sums);
  const __m256d Reciprocal = _mm256_set1_pd(1.0 / 100000.0);
  const __m256d Guess = _mm256_mul_pd(Value, Reciprocal);
  const __m256d Remainder = _mm256_fnmadd_pd(Guess, _mm256_set1_pd(100000.0), Value);
  return _mm256_fmadd_pd(Remainder, Reciprocal, Guess);
}

// The points of Count pairs of numbers as written (latitude, longitude, latitude...),
// four points per step: signs, running sums carried on from Sums (the latitude and
// longitude of the point before, in every 64-bit lane), quotients.
ORVISTA_BMI2_CODE inline __m256i WriteFourPoints(__m256i Numbers, __m256i Sums,
                                                 TPolylinePoint* Out) {
  const __m256i Zero = _mm256_setzero_si256();
  // Zig-zag: the value is Number / 2, negated (as ~) when the lowest bit is set.
  __m256i Delta =
      _mm256_xor_si256(_mm256_srli_epi32(Numbers, 1),
                       _mm256_sub_epi32(Zero, _mm256_and_si256(Numbers, _mm256_set1_epi32(1))));
  // Running sums over the four points (one 64-bit lane each): add the lane before,
  // then the lanes two before.
  Delta = _mm256_add_epi32(Delta,
                           _mm256_blend_epi32(_mm256_permute4x64_epi64(Delta, 0x90), Zero, 0x03));
  Delta = _mm256_add_epi32(Delta,
                           _mm256_blend_epi32(_mm256_permute4x64_epi64(Delta, 0x40), Zero, 0x0F));
  const __m256i Points = _mm256_add_epi32(Delta, Sums);
  auto* Values = reinterpret_cast<double*>(Out);
  _mm256_storeu_pd(Values, Quotients(_mm256_castsi256_si128(Points)));
  _mm256_storeu_pd(Values + 4, Quotients(_mm256_extracti128_si256(Points, 1)));
  return _mm256_permute4x64_epi64(Points, 0xFF); // the last point's sums
}

ORVISTA_BMI2_CODE inline void WritePoints(const uint32_t* Numbers, size_t Count,
                                          TPolylinePoint* Out) {
  __m256i Sums = _mm256_setzero_si256();
  size_t I = 0;
  for (; I + 4 <= Count; I += 4)
    Sums = WriteFourPoints(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Numbers + 2 * I)),
                           Sums, Out + I);
  if (I == Count) return;
  // The last one to three points: a masked load reads only their numbers (the other
  // lanes are zeros), and copies of constant sizes write them out.
  const __m256i Lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i Mask =
      _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(2 * (Count - I))), Lanes);
  TPolylinePoint Last[4];
  WriteFourPoints(_mm256_maskload_epi32(reinterpret_cast<const int*>(Numbers + 2 * I), Mask), Sums,
                  Last);
  auto* Rest = static_cast<void*>(Out + I);
  switch (Count - I) {
  case 1:
    std::memcpy(Rest, Last, sizeof(TPolylinePoint));
    break;
  case 2:
    std::memcpy(Rest, Last, 2 * sizeof(TPolylinePoint));
    break;
  default:
    std::memcpy(Rest, Last, 3 * sizeof(TPolylinePoint));
    break;
  }
}

} // namespace

bool Bmi2DecoderIsFast() {
  if (!__builtin_cpu_supports("bmi2") || !__builtin_cpu_supports("avx2") ||
      !__builtin_cpu_supports("fma") || !__builtin_cpu_supports("popcnt"))
    return false;
  // LZCNT: bit 5 of ECX in the extended leaf (every such processor has it; checked
  // all the same, since the decoder is compiled to use it).
  unsigned Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
  constexpr unsigned kLzcnt = 1u << 5;
  if (__get_cpuid(0x80000001, &Eax, &Ebx, &Ecx, &Edx) == 0 || (Ecx & kLzcnt) == 0) return false;
  if (__builtin_cpu_is("intel")) return true;
  if (!__builtin_cpu_is("amd")) return false;
  if (__get_cpuid(1, &Eax, &Ebx, &Ecx, &Edx) == 0) return false;
  unsigned Family = (Eax >> 8) & 0xF;
  if (Family == 0xF) Family += (Eax >> 20) & 0xFF;
  return Family >= 0x19;
}

namespace {

// The numbers of the points as written (latitude, longitude, latitude...) wait here
// for the second pass: their count is known only at the end, and the path's room is
// then made for exactly that many. Kept per thread for the next text unless large.
constexpr size_t kKeptNumbers = size_t{1} << 20;
thread_local std::unique_ptr<uint32_t[]> GNumbers;
thread_local size_t GNumbersCapacity = 0;

} // namespace

ORVISTA_BMI2_CODE size_t DecodeBmi2(std::string_view Encoded, TPointRoom Room, void* Target) {
  const auto* Text = reinterpret_cast<const unsigned char*>(Encoded.data());
  const size_t Size = Encoded.size();
  // A number takes at least one character: Size numbers at most, and the last
  // window of short numbers writes up to seven lanes past them.
  const size_t NumberRoom = Size + 8;
  std::unique_ptr<uint32_t[]> Large;
  uint32_t* Numbers;
  if (NumberRoom > kKeptNumbers) {
    Large = std::make_unique_for_overwrite<uint32_t[]>(NumberRoom);
    Numbers = Large.get();
  } else {
    if (GNumbersCapacity < NumberRoom) {
      GNumbersCapacity = std::min(kKeptNumbers, 2 * NumberRoom);
      GNumbers = std::make_unique_for_overwrite<uint32_t[]>(GNumbersCapacity);
    }
    Numbers = GNumbers.get();
  }
  size_t Pos = 0, Found = 0;
  // The last kReach characters are read from a copy padded with bytes that end no
  // number, so that every word read of a block stays within memory that may be read.
  // The copy is made once: Tail[K] is the text's character TailOrigin + K. A text of
  // at least kReach characters has its last kReach copied at a constant size.
  constexpr size_t kReach = 64 + 8;
  unsigned char Tail[2 * kReach];
  size_t TailOrigin = 0;
  bool TailMade = false;
  while (Pos < Size) {
    const unsigned char* Block = Text + Pos;
    if (Size - Pos < kReach) {
      if (!TailMade) {
        std::memset(Tail, 0xFF, sizeof Tail);
        if (Size >= kReach) {
          TailOrigin = Size - kReach;
          std::memcpy(Tail, Text + TailOrigin, kReach);
        } else {
          std::memcpy(Tail, Text, Size);
        }
        TailMade = true;
      }
      Block = Tail + (Pos - TailOrigin);
    }
    // The numbers that end within the 64 characters from Pos: the short ones of each
    // eight characters at once, one of five to eight characters on its own.
    const uint64_t Ends = BlockEnds(Block);
    size_t Start = 0; // of the next number, in the block
    while (Start < 64) {
      const uint64_t Rest = Ends >> Start;
      const unsigned Pattern = static_cast<unsigned>(Rest & 0xFF);
      if (kWindows.Valid[Pattern]) {
        WriteShortNumbers(Block + Start, kWindows.Shuffles[Pattern], Numbers + Found);
        Found += static_cast<size_t>(_mm_popcnt_u32(Pattern));
        Start += 32 - _lzcnt_u32(Pattern); // past the last end
        continue;
      }
      if (Rest == 0) break; // the next number ends in a later block
      const size_t Length = _tzcnt_u64(Rest) + 1;
      if (Length > 8) break;
      Numbers[Found++] = Number(PackAllGroups(LoadWord(Block + Start)), Length);
      Start += Length;
    }
    if (Start != 0) {
      Pos += Start;
      continue;
    }
    // A number of more than eight characters, or the cut-off end: character by
    // character.
    uint32_t Value;
    if (!ReadNumberSlowly(Text, Size, Pos, Value)) break;
    Numbers[Found++] = Value;
  }
  // Every point takes two numbers; a latitude left without its longitude is dropped.
  const size_t Count = Found / 2;
  WritePoints(Numbers, Count, Room(Target, Count));
  return Count;
}

#else // no BMI2 form on this architecture

bool Bmi2DecoderIsFast() {
  return false;
}

size_t DecodeBmi2(std::string_view Encoded, TPointRoom Room, void* Target) {
  TPolylinePoint* Out = Room(Target, CountNumberEndsWordwise(Encoded) / 2);
  return DecodeWordwise(Encoded, Out);
}

#endif

} // namespace orvista::polylines
