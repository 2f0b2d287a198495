// The decoder of encoded polyline text for x86-64 processors with fast BMI2, AVX2
// and FMA. The ends of the numbers (bytes below 95) in 64 characters are found with
// two vector compares; each point's groups are packed from one little-endian word
// with one pext (a second word when the point is longer than eight characters) and
// kept as they are, so that the points are counted without a pass of their own.
// A second pass over those numbers, four points at a time, undoes the zig-zag
// signs, forms the running sums (wrapping in 32 bits) and the quotients by 100000.
// Numbers longer than eight characters and the text's cut-off end take the
// character-by-character path.
#include "overlays/polylines/PolylineDecoding.h"

#include <algorithm>
#include <cstring>
#include <memory>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define ORVISTA_POLYLINE_BMI2 1
#define ORVISTA_BMI2_CODE __attribute__((target("avx2,bmi,bmi2,fma")))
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
      !__builtin_cpu_supports("fma"))
    return false;
  if (__builtin_cpu_is("intel")) return true;
  if (!__builtin_cpu_is("amd")) return false;
  unsigned Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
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
  // A point takes at least two characters: Size numbers at most.
  std::unique_ptr<uint32_t[]> Large;
  uint32_t* Numbers;
  if (Size > kKeptNumbers) {
    Large = std::make_unique_for_overwrite<uint32_t[]>(Size);
    Numbers = Large.get();
  } else {
    if (GNumbersCapacity < Size) {
      GNumbersCapacity = std::min(kKeptNumbers, 2 * Size);
      GNumbers = std::make_unique_for_overwrite<uint32_t[]>(GNumbersCapacity);
    }
    Numbers = GNumbers.get();
  }
  size_t Pos = 0, Count = 0;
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
    // The complete points whose numbers end within the 64 characters from Pos.
    uint64_t Ends = BlockEnds(Block);
    size_t Start = 0; // of the next point, in the block
    for (;;) {
      const uint64_t Rest = _blsr_u64(Ends);
      if (Rest == 0) break;
      const size_t LatEnd = _tzcnt_u64(Ends), LngEnd = _tzcnt_u64(Rest);
      const size_t LatLength = LatEnd + 1 - Start, LngLength = LngEnd - LatEnd;
      if (LatLength + LngLength <= 8) {
        const uint64_t Groups = PackAllGroups(LoadWord(Block + Start));
        Numbers[2 * Count] = Number(Groups, LatLength);
        Numbers[2 * Count + 1] = Number(Groups >> (5 * LatLength), LngLength);
      } else {
        if (LatLength > 8 || LngLength > 8) break;
        Numbers[2 * Count] = Number(PackAllGroups(LoadWord(Block + Start)), LatLength);
        Numbers[2 * Count + 1] = Number(PackAllGroups(LoadWord(Block + LatEnd + 1)), LngLength);
      }
      ++Count;
      Ends = _blsr_u64(Rest);
      Start = LngEnd + 1;
    }
    if (Start != 0) {
      Pos += Start;
      continue;
    }
    // No complete point of at most eight characters a number: one point, or the
    // cut-off end, character by character.
    uint32_t Lat, Lng;
    ReadNumberSlowly(Text, Size, Pos, Lat);
    if (Pos >= Size) break; // no longitude follows (also a cut-off latitude)
    if (!ReadNumberSlowly(Text, Size, Pos, Lng)) break;
    Numbers[2 * Count] = Lat;
    Numbers[2 * Count + 1] = Lng;
    ++Count;
  }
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
