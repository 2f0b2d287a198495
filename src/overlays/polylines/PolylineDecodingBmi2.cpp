// The decoder of encoded polyline text for x86-64 processors with fast BMI2 and
// AVX2. The ends of the numbers (bytes below 95) in 64 characters are found with
// two vector compares; each point's groups are packed from one little-endian word
// with one pext (a second word when the point is longer than eight characters);
// the running sums are kept as integers (so that the points are counted without a
// pass of their own) and turned into coordinates four at a time by a vector division (the quotient,
// as in the word-at-a-time decoder, so the doubles are the same). Numbers longer than eight
// characters and the text's cut-off end take the character-by-character path.
#include "overlays/polylines/PolylineDecoding.h"

#include <cstring>
#include <memory>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <cpuid.h>
#include <immintrin.h>
#define ORVISTA_POLYLINE_BMI2 1
#define ORVISTA_BMI2_CODE __attribute__((target("avx2,bmi,bmi2,popcnt")))
#endif

namespace orvista::polylines {

#ifdef ORVISTA_POLYLINE_BMI2

namespace {

constexpr uint64_t kBytes(uint8_t B) {
  return 0x0101010101010101ull * B;
}

ORVISTA_BMI2_CODE inline uint64_t LoadWord(const unsigned char* At) {
  uint64_t Word;
  std::memcpy(&Word, At, 8);
  return Word;
}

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

// The first Length (1 to 8) groups of Groups; eight characters give 40 bits, of
// which the low 32 count, as the slow path's shifts keep them.
ORVISTA_BMI2_CODE inline int32_t Number(uint64_t Groups, size_t Length) {
  return ZigZag(static_cast<uint32_t>(_bzhi_u64(Groups, static_cast<unsigned>(5 * Length))));
}

// The coordinates of Count points from their running sums (latitude, longitude,
// latitude...): four quotients per vector division.
ORVISTA_BMI2_CODE inline void WriteCoordinates(const int32_t* Sums, size_t Count,
                                               TPolylinePoint* Out) {
  const __m256d Divisor = _mm256_set1_pd(100000.0);
  auto* Values = reinterpret_cast<double*>(Out);
  const size_t Numbers = 2 * Count;
  size_t I = 0;
  for (; I + 4 <= Numbers; I += 4) {
    const __m256d Sum =
        _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Sums + I)));
    _mm256_storeu_pd(Values + I, _mm256_div_pd(Sum, Divisor));
  }
  if (I < Numbers) { // two numbers: the last point of an odd count
    const __m128d Sum =
        _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(Sums + I)));
    _mm_storeu_pd(Values + I, _mm_div_pd(Sum, _mm_set1_pd(100000.0)));
  }
}

} // namespace

bool Bmi2DecoderIsFast() {
  if (!__builtin_cpu_supports("bmi2") || !__builtin_cpu_supports("avx2") ||
      !__builtin_cpu_supports("popcnt"))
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

// The running sums of the points (latitude, longitude, latitude...) wait here for
// their division: their count is known only at the end, and the path's room is
// then made for exactly that many. Kept per thread for the next text unless large.
constexpr size_t kKeptSums = size_t{1} << 20;
thread_local std::unique_ptr<int32_t[]> GSums;
thread_local size_t GSumsCapacity = 0;

} // namespace

ORVISTA_BMI2_CODE size_t DecodeBmi2(std::string_view Encoded, TPointRoom Room, void* Target) {
  const auto* Text = reinterpret_cast<const unsigned char*>(Encoded.data());
  const size_t Size = Encoded.size();
  // A point takes at least two characters: Size numbers at most.
  std::unique_ptr<int32_t[]> Large;
  int32_t* Sums;
  if (Size > kKeptSums) {
    Large = std::make_unique_for_overwrite<int32_t[]>(Size);
    Sums = Large.get();
  } else {
    if (GSumsCapacity < Size) {
      GSums =
          std::make_unique_for_overwrite<int32_t[]>(kKeptSums < 2 * Size ? kKeptSums : 2 * Size);
      GSumsCapacity = kKeptSums < 2 * Size ? kKeptSums : 2 * Size;
    }
    Sums = GSums.get();
  }
  size_t Pos = 0, Count = 0;
  int32_t Latitude = 0, Longitude = 0;
  // The last characters are read from a copy padded with bytes that end no number,
  // so that every word read of a block stays within memory that may be read.
  unsigned char Tail[64 + 8];
  while (Pos < Size) {
    const size_t Left = Size - Pos;
    const unsigned char* Block = Text + Pos;
    if (Left < sizeof Tail) {
      std::memset(Tail, 0xFF, sizeof Tail);
      std::memcpy(Tail, Block, Left);
      Block = Tail;
    }
    // The complete points whose numbers end within the 64 characters from Pos.
    uint64_t Ends = BlockEnds(Block);
    size_t Start = 0; // of the next point, in the block
    for (;;) {
      const uint64_t Rest = _blsr_u64(Ends);
      if (Rest == 0) break;
      const size_t LatEnd = _tzcnt_u64(Ends), LngEnd = _tzcnt_u64(Rest);
      const size_t LatLength = LatEnd + 1 - Start, LngLength = LngEnd - LatEnd;
      int32_t DeltaLat, DeltaLng;
      if (LatLength + LngLength <= 8) {
        const uint64_t Groups = PackAllGroups(LoadWord(Block + Start));
        DeltaLat = Number(Groups, LatLength);
        DeltaLng = Number(Groups >> (5 * LatLength), LngLength);
      } else {
        if (LatLength > 8 || LngLength > 8) break;
        DeltaLat = Number(PackAllGroups(LoadWord(Block + Start)), LatLength);
        DeltaLng = Number(PackAllGroups(LoadWord(Block + LatEnd + 1)), LngLength);
      }
      Ends = _blsr_u64(Rest);
      Start = LngEnd + 1;
      Latitude = AddWrapping(Latitude, DeltaLat);
      Longitude = AddWrapping(Longitude, DeltaLng);
      Sums[2 * Count] = Latitude;
      Sums[2 * Count + 1] = Longitude;
      ++Count;
    }
    if (Start != 0) {
      Pos += Start;
      continue;
    }
    // No complete point of at most eight characters a number: one point, or the
    // cut-off end, character by character.
    uint32_t Result;
    ReadNumberSlowly(Text, Size, Pos, Result);
    if (Pos >= Size) break; // no longitude follows (also a cut-off latitude)
    Latitude = AddWrapping(Latitude, ZigZag(Result));
    if (!ReadNumberSlowly(Text, Size, Pos, Result)) break;
    Longitude = AddWrapping(Longitude, ZigZag(Result));
    Sums[2 * Count] = Latitude;
    Sums[2 * Count + 1] = Longitude;
    ++Count;
  }
  WriteCoordinates(Sums, Count, Room(Target, Count));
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
