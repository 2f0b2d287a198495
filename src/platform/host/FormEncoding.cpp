/*
 * Decodes percent escapes and turns form bodies into "name=value" lines. Both parsers run through
 * one field loop, which decodes into a per-thread buffer and hands each line to a callback; they
 * differ in whether lines are appended or written over existing ones.
 */
#include "platform/host/FormEncoding.h"

namespace orvista::platform::host {

namespace {
int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}
} // namespace

// Appends to AOut, copying plain stretches whole: for "a%41b" it copies "a", adds 'A', moves Run
// to 4 and ends by copying "b". On failure AOut keeps what was decoded so far.
bool PercentDecode(std::string_view AText, std::string& AOut, bool APlusIsSpace) {
  AOut.reserve(AOut.size() + AText.size());
  std::size_t Run = 0; // the start of the plain characters not yet copied
  for (std::size_t I = 0; I < AText.size(); ++I) {
    char C = AText[I];
    if (C != '%' && (C != '+' || !APlusIsSpace)) continue;
    AOut.append(AText.data() + Run, I - Run);
    if (C == '+') {
      AOut += ' ';
    } else {
      // Both digits must lie inside the text: "%4" at the end fails here.
      if (I + 2 >= AText.size()) return false;
      int High = HexValue(AText[I + 1]);
      int Low = HexValue(AText[I + 2]);
      if (High < 0 || Low < 0) return false;
      char Decoded = static_cast<char>(High * 16 + Low);
      if (Decoded == '\0') return false;
      AOut += Decoded;
      I += 2;
    }
    Run = I + 1;
  }
  AOut.append(AText.data() + Run, AText.size() - Run);
  return true;
}

namespace {
// Calls AField with each field's decoded "name=value" line, in body order.
template <class TField> bool ForEachField(std::string_view ABody, TField&& AField) {
  thread_local std::string Line; // its storage serves every field of every body
  while (!ABody.empty()) {
    // Splitting comes before decoding, so a %26 inside a value stays data.
    std::size_t End = ABody.find('&');
    std::string_view Piece = ABody.substr(0, End);
    ABody = End == std::string_view::npos ? std::string_view() : ABody.substr(End + 1);
    if (Piece.empty()) continue;
    std::size_t Equals = Piece.find('=');
    Line.clear();
    if (!PercentDecode(Piece.substr(0, Equals), Line, true)) return false;
    // The '=' is added even for a field without one: "a&b=1" gives "a=" and "b=1".
    Line += '=';
    if (Equals != std::string_view::npos && !PercentDecode(Piece.substr(Equals + 1), Line, true))
      return false;
    AField(Line);
  }
  return true;
}
} // namespace

bool ParseFormBody(std::string_view ABody, TStrings& AParams) {
  return ForEachField(ABody, [&AParams](const std::string& Line) { AParams.Add(Line); });
}

bool ParseFormBodyInPlace(std::string_view ABody, TStrings& AParams) {
  int Used = 0;
  bool Parsed = ForEachField(ABody, [&AParams, &Used](const std::string& Line) {
    if (Used < AParams.Count())
      AParams.SetStrings(Used, Line); // into the line's storage
    else
      AParams.Add(Line);
    ++Used;
  });
  // Drops lines left from a longer earlier body, from the end so that no other line moves. This
  // runs after a failed parse too.
  while (AParams.Count() > Used)
    AParams.Delete(AParams.Count() - 1);
  return Parsed;
}

} // namespace orvista::platform::host
