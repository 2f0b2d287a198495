// Google's encoded polyline format: each coordinate is the difference to the previous
// point in units of 0.00001 degree, zig-zag signed, written in 5-bit groups as
// characters from "?" up, a group of 32 or more meaning that another follows.
//
// A point is read eight characters at a time where the text has them: a byte below
// 95 ("?" + 32) ends a number, so the first two such bytes of a little-endian word
// give the lengths of the latitude and longitude numbers, and their groups are
// packed from the word in three steps (once for both numbers when the point fits in
// one word, which most do). Points whose numbers do not both end within
// eight characters, and the text's last few characters, take the character-by-
// character path, which defines the result for every input. Machines with fast
// BMI2 take the decoder of PolylineDecodingBmi2.cpp instead.
#include "overlays/polylines/PolylineDecoding.h"

#include <bit>
#include <cstring>

namespace orvista {

namespace polylines {

namespace {

// High bit of each byte below 95: the characters that end a number.
inline uint64_t NumberEnds(uint64_t Word) {
  // Exact for every byte: the sum of one byte cannot carry into the next.
  return ~(((Word & kBytes(0x7F)) + kBytes(0x80 - 95)) | Word) & kBytes(0x80);
}

// The 5-bit groups of the eight characters of a little-endian word, packed into 40
// bits: each byte's group is (byte - 63) & 31, which is (byte + 1) & 31.
inline uint64_t PackAllGroups(uint64_t Word) {
  uint64_t Groups = ((Word & kBytes(0x1F)) + kBytes(1)) & kBytes(0x1F);
  Groups = (Groups & 0x001F001F001F001Full) | ((Groups & 0x1F001F001F001F00ull) >> 3);
  Groups = (Groups & 0x000003FF000003FFull) | ((Groups & 0x03FF000003FF0000ull) >> 6);
  return (Groups & 0x00000000000FFFFFull) | ((Groups & 0x000FFFFF00000000ull) >> 12);
}

// The groups of the word's first Length characters: seven fill the 32 bits as the
// slow path's shifts do (an eighth is dropped there too).
inline uint32_t PackGroups(uint64_t Word, int Length) {
  return static_cast<uint32_t>(PackAllGroups(Word) & ((uint64_t{1} << (5 * Length)) - 1));
}

inline bool ReadNumber(const unsigned char* Text, size_t Size, size_t& Pos, int32_t& Delta) {
  uint32_t Result;
  bool Complete = ReadNumberSlowly(Text, Size, Pos, Result);
  Delta = ZigZag(Result);
  return Complete;
}

// Both numbers of a point from one word, when the text has eight more characters
// and both numbers end within them (the common case: most take one to four).
inline bool ReadPointFast(const unsigned char* Text, size_t Size, size_t& Pos, int32_t& DeltaLat,
                          int32_t& DeltaLng) {
  if (Pos + 8 > Size) return false;
  const uint64_t Word = LoadWord(Text + Pos);
  const uint64_t Ends = NumberEnds(Word);
  const uint64_t Second = Ends & (Ends - 1);
  if (Second == 0) return false;
  const int LatLength = (std::countr_zero(Ends) >> 3) + 1;
  const int Length = (std::countr_zero(Second) >> 3) + 1;
  DeltaLat = ZigZag(PackGroups(Word, LatLength));
  DeltaLng = ZigZag(PackGroups(Word >> (8 * LatLength), Length - LatLength));
  Pos += static_cast<size_t>(Length);
  return true;
}

} // namespace

size_t CountNumberEndsWordwise(std::string_view Encoded) {
  const auto* Text = reinterpret_cast<const unsigned char*>(Encoded.data());
  const size_t Size = Encoded.size();
  size_t Count = 0, Pos = 0;
  for (; Pos + 8 <= Size; Pos += 8) {
    Count += static_cast<size_t>(((NumberEnds(LoadWord(Text + Pos)) >> 7) * kBytes(1)) >> 56);
  }
  for (; Pos < Size; ++Pos)
    Count += Text[Pos] < 95;
  return Count;
}

namespace {

// The ends of the numbers in the 64 characters at Text, one bit per character.
inline uint64_t BlockEnds(const unsigned char* Text) {
  // Gathers the high bits of a word's bytes into its top byte (no two products
  // meet there), then the eight bytes of bits side by side.
  constexpr uint64_t kGather = 0x0102040810204080ull;
  uint64_t Ends = 0;
  for (int W = 0; W < 8; ++W)
    Ends |= (((NumberEnds(LoadWord(Text + 8 * W)) >> 7) * kGather) >> 56) << (8 * W);
  return Ends;
}

// Decodes the complete points whose numbers end within the (up to) 64 characters
// at Pos, at least eight characters before the text's end so that every number's
// word can be read whole, and are at most eight characters long. Returns the
// position after the last point read (Pos when there is none). The ends are found
// for the whole block first, so that each number's reading waits on nothing but
// the bit mask.
template <typename Sink>
size_t DecodeBlock(const unsigned char* Text, size_t Size, size_t Pos, int32_t& Latitude,
                   int32_t& Longitude, size_t& Count, Sink& Append) {
  const size_t Left = Size - Pos; // at least 16
  uint64_t Ends;
  if (Left >= 64) {
    Ends = BlockEnds(Text + Pos);
  } else {
    unsigned char Block[64];
    std::memset(Block, 0xFF, sizeof Block); // no number ends in the padding
    std::memcpy(Block, Text + Pos, Left);
    Ends = BlockEnds(Block);
  }
  // Only ends that leave eight characters to read from (the last of them inclusive).
  if (Left - 7 < 64) Ends &= (uint64_t{1} << (Left - 7)) - 1;
  size_t Start = Pos;
  for (;;) {
    if (Ends == 0) break;
    const uint64_t Rest = Ends & (Ends - 1);
    if (Rest == 0) break;
    const size_t LatEnd = Pos + static_cast<size_t>(std::countr_zero(Ends));
    const size_t LngEnd = Pos + static_cast<size_t>(std::countr_zero(Rest));
    const size_t LatLength = LatEnd + 1 - Start, LngLength = LngEnd - LatEnd;
    int32_t DeltaLat, DeltaLng;
    if (LatLength + LngLength <= 8) {
      // Both numbers in one word: its eight groups packed once, then split.
      const uint64_t Groups = PackAllGroups(LoadWord(Text + Start));
      const unsigned LatBits = 5 * static_cast<unsigned>(LatLength);
      DeltaLat = ZigZag(static_cast<uint32_t>(Groups & ((uint64_t{1} << LatBits) - 1)));
      DeltaLng = ZigZag(
          static_cast<uint32_t>((Groups >> LatBits) & ((uint64_t{1} << (5 * LngLength)) - 1)));
    } else {
      if (LatLength > 8 || LngLength > 8) break;
      DeltaLat = ZigZag(PackGroups(LoadWord(Text + Start), static_cast<int>(LatLength)));
      DeltaLng = ZigZag(PackGroups(LoadWord(Text + LatEnd + 1), static_cast<int>(LngLength)));
    }
    Ends = Rest & (Rest - 1);
    Start = LngEnd + 1;
    Latitude = AddWrapping(Latitude, DeltaLat);
    Longitude = AddWrapping(Longitude, DeltaLng);
    Append(static_cast<double>(Latitude) / 100000.0, static_cast<double>(Longitude) / 100000.0);
    ++Count;
  }
  return Start;
}

} // namespace

size_t DecodeWordwise(std::string_view Encoded, TPolylinePoint* Out) {
  auto Append = [&Out](double Lat, double Lng) { *Out++ = {Lat, Lng}; };
  const auto* Text = reinterpret_cast<const unsigned char*>(Encoded.data());
  const size_t Size = Encoded.size();
  size_t Pos = 0, Count = 0;
  int32_t Latitude = 0, Longitude = 0, Delta = 0, DeltaLng = 0;
  while (Pos < Size) {
    if (Pos + 16 <= Size) {
      const size_t Next = DecodeBlock(Text, Size, Pos, Latitude, Longitude, Count, Append);
      if (Next != Pos) {
        Pos = Next;
        continue;
      }
    }
    if (ReadPointFast(Text, Size, Pos, Delta, DeltaLng)) {
      Latitude = AddWrapping(Latitude, Delta);
      Longitude = AddWrapping(Longitude, DeltaLng);
      Append(static_cast<double>(Latitude) / 100000.0, static_cast<double>(Longitude) / 100000.0);
      ++Count;
      continue;
    }
    ReadNumber(Text, Size, Pos, Delta);
    if (Pos >= Size) break; // no longitude follows (also a cut-off latitude)
    Latitude = AddWrapping(Latitude, Delta);
    if (!ReadNumber(Text, Size, Pos, Delta)) break;
    Longitude = AddWrapping(Longitude, Delta);
    // Division, not multiplication by 1e-5: only the quotient is the correctly
    // rounded nearest double of the five-decimal value.
    Append(static_cast<double>(Latitude) / 100000.0, static_cast<double>(Longitude) / 100000.0);
    ++Count;
  }
  return Count;
}

} // namespace polylines

namespace {

// Whether this machine takes the BMI2 decoder, decided once.
bool UseBmi2() {
  static const bool Fast = polylines::Bmi2DecoderIsFast();
  return Fast;
}

// The points of Encoded, written where Room makes space for them, by the decoder
// this machine runs fastest. Room may be asked for more points than are written.
size_t Decode(std::string_view Encoded, polylines::TPointRoom Room, void* Target) {
  if (UseBmi2()) return polylines::DecodeBmi2(Encoded, Room, Target);
  return polylines::DecodeWordwise(Encoded,
                                   Room(Target, polylines::CountNumberEndsWordwise(Encoded) / 2));
}

} // namespace

size_t DecodePolyline(std::string_view Encoded, std::vector<TPolylinePoint>& Points) {
  const size_t Start = Points.size();
  auto Room = [](void* Target, size_t Count) {
    auto& Into = *static_cast<std::vector<TPolylinePoint>*>(Target);
    Into.resize(Into.size() + Count);
    return Into.data() + Into.size() - Count;
  };
  const size_t Count = Decode(Encoded, Room, &Points);
  Points.resize(Start + Count);
  return Count;
}

void TPolyline::DecodeValues(std::string_view s) {
  auto Room = [](void* Target, size_t Count) {
    return static_cast<TPath*>(Target)->ReservePoints(Count);
  };
  FPath.CommitPoints(Decode(s, Room, &FPath));
}

} // namespace orvista
