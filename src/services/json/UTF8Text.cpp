#include "services/json/UTF8Text.h"

#include <simdjson.h>

namespace orvista {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed sequence at Pos, or 0 when it is ill-formed; Bad then
// holds the length of its maximal invalid subpart (at least 1).
size_t SequenceAt(const unsigned char* S, size_t N, size_t Pos, size_t& Bad) {
  unsigned char Lead = S[Pos];
  Bad = 1;
  if (Lead < 0x80) return 1;
  size_t Length;
  unsigned char Low = 0x80, High = 0xBF; // allowed range of the second byte
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    if (Lead == 0xE0) Low = 0xA0;
    if (Lead == 0xED) High = 0x9F; // no surrogates
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    if (Lead == 0xF0) Low = 0x90;
    if (Lead == 0xF4) High = 0x8F;
  } else {
    return 0;
  }
  for (size_t I = 1; I < Length; ++I) {
    if (Pos + I >= N) return 0;
    unsigned char C = S[Pos + I];
    unsigned char Min = I == 1 ? Low : 0x80, Max = I == 1 ? High : 0xBF;
    if (C < Min || C > Max) return 0;
    Bad = I + 1;
  }
  return Length;
}
} // namespace

bool IsValidUTF8(std::string_view Bytes) {
  return simdjson::validate_utf8(Bytes.data(), Bytes.size());
}

std::string DecodeUTF8(std::string_view Bytes) {
  if (IsValidUTF8(Bytes)) return std::string(Bytes);
  const auto* S = reinterpret_cast<const unsigned char*>(Bytes.data());
  const size_t N = Bytes.size();
  std::string Result;
  Result.reserve(N + 16);
  size_t Pos = 0;
  while (Pos < N) {
    size_t Bad = 0;
    size_t Length = SequenceAt(S, N, Pos, Bad);
    if (Length != 0) {
      Result.append(Bytes.substr(Pos, Length));
      Pos += Length;
    } else {
      Result.append(kReplacement);
      Pos += Bad;
    }
  }
  return Result;
}

} // namespace orvista
