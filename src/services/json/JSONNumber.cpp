/*
 * Trims trailing blanks and checks number text with one index that moves left to right; text that
 * still ends in a blank fails the check, so it has to be trimmed first.
 */
#include "services/json/JSONNumber.h"

namespace orvista {

namespace {
bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}
} // namespace

std::string_view TrimJSONBlanks(std::string_view Text) {
  size_t End = Text.size();
  while (End > 0) {
    char C = Text[End - 1];
    if (C != ' ' && C != '\t' && C != '\r' && C != '\n') break;
    --End;
  }
  return Text.substr(0, End);
}

bool IsJSONNumber(std::string_view Text) {
  size_t I = 0, N = Text.size();
  if (I < N && Text[I] == '-') ++I;
  if (I >= N || !IsDigit(Text[I])) return false;
  // A leading zero is the whole integer part: "012" stops at index 1 and fails the final test.
  if (Text[I] == '0') {
    ++I;
  } else {
    while (I < N && IsDigit(Text[I]))
      ++I;
  }
  if (I < N && Text[I] == '.') {
    ++I;
    if (I >= N || !IsDigit(Text[I])) return false;
    while (I < N && IsDigit(Text[I]))
      ++I;
  }
  if (I < N && (Text[I] == 'e' || Text[I] == 'E')) {
    ++I;
    if (I < N && (Text[I] == '+' || Text[I] == '-')) ++I;
    if (I >= N || !IsDigit(Text[I])) return false;
    while (I < N && IsDigit(Text[I]))
      ++I;
  }
  return I == N;
}

} // namespace orvista
