/*
 * Checks UTF-8 and repairs it where needed: well-formed input is copied whole, and just the rest
 * is walked sequence by sequence.
 */
#include "services/json/UTF8Text.h"

#include <simdjson.h>

#include "platform/text/UTF8Sequence.h"

namespace orvista {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
} // namespace

bool IsValidUTF8(std::string_view Bytes) {
  return simdjson::validate_utf8(Bytes.data(), Bytes.size());
}

std::string DecodeUTF8(std::string_view Bytes) {
  if (IsValidUTF8(Bytes)) return std::string(Bytes);
  std::string Result;
  Result.reserve(Bytes.size() + 16);
  size_t Pos = 0;
  while (Pos < Bytes.size()) {
    char32_t Code = 0;
    size_t Bad = 0;
    // Length 0 marks an ill-formed sequence; Bad then tells how many bytes to skip and must be
    // above 0, or the loop would not end.
    if (size_t Length = platform::UTF8SequenceAt(Bytes, Pos, Code, Bad)) {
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
