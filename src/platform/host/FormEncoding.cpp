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

bool PercentDecode(std::string_view AText, std::string& AOut, bool APlusIsSpace) {
  AOut.reserve(AOut.size() + AText.size());
  for (std::size_t I = 0; I < AText.size(); ++I) {
    char C = AText[I];
    if (C == '+' && APlusIsSpace) {
      AOut += ' ';
    } else if (C == '%') {
      if (I + 2 >= AText.size()) return false;
      int High = HexValue(AText[I + 1]);
      int Low = HexValue(AText[I + 2]);
      if (High < 0 || Low < 0) return false;
      char Decoded = static_cast<char>(High * 16 + Low);
      if (Decoded == '\0') return false;
      AOut += Decoded;
      I += 2;
    } else {
      AOut += C;
    }
  }
  return true;
}

bool ParseFormBody(std::string_view ABody, TStrings& AParams) {
  std::string Line;
  while (!ABody.empty()) {
    std::size_t End = ABody.find('&');
    std::string_view Piece = ABody.substr(0, End);
    ABody = End == std::string_view::npos ? std::string_view() : ABody.substr(End + 1);
    if (Piece.empty()) continue;
    std::size_t Equals = Piece.find('=');
    Line.clear();
    if (!PercentDecode(Piece.substr(0, Equals), Line, true)) return false;
    Line += '=';
    if (Equals != std::string_view::npos && !PercentDecode(Piece.substr(Equals + 1), Line, true))
      return false;
    AParams.Add(Line);
  }
  return true;
}

} // namespace orvista::platform::host
