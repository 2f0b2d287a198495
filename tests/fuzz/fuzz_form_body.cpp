// The body of a callback or submit as any client may post it: the form parser
// either refuses it or yields name=value lines that, encoded again, parse back to
// the same lines; a state field among them goes on into the map control.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orvista/IWOrvista.h"
#include "platform/host/FormEncoding.h"

namespace {
// Every byte but the unreserved ones as %XX.
std::string Encoded(std::string_view Text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string Out;
  for (char C : Text) {
    auto B = static_cast<unsigned char>(C);
    if ((B >= '0' && B <= '9') || (B >= 'A' && B <= 'Z') || (B >= 'a' && B <= 'z') || B == '-' ||
        B == '_' || B == '.' || B == '~') {
      Out += C;
    } else {
      Out += '%';
      Out += Hex[B >> 4];
      Out += Hex[B & 15];
    }
  }
  return Out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static orvista::TOrvista Map(nullptr);
  std::string_view Body(reinterpret_cast<const char*>(Data), Size);

  std::string Decoded;
  // An escaped NUL is refused, never decoded: every NUL left is one sent raw.
  if (orvista::platform::host::PercentDecode(Body, Decoded, false) &&
      std::count(Decoded.begin(), Decoded.end(), '\0') !=
          std::count(Body.begin(), Body.end(), '\0'))
    std::abort();

  orvista::TStringList Params;
  if (!orvista::platform::host::ParseFormBody(Body, Params)) return 0;
  std::string Again;
  for (int I = 0; I < Params.Count(); ++I) {
    const std::string& Line = Params.Strings(I);
    size_t Equals = Line.find('=');
    if (Equals == std::string::npos) std::abort();
    if (I > 0) Again += '&';
    Again += Encoded(std::string_view(Line).substr(0, Equals)) + "=" +
             Encoded(std::string_view(Line).substr(Equals + 1));
  }
  // A raw NUL passes, but its escape is refused: such a body has no encoded twin.
  orvista::TStringList Reparsed;
  bool RawNul = Body.find('\0') != std::string_view::npos;
  if (!orvista::platform::host::ParseFormBody(Again, Reparsed)) {
    if (!RawNul) std::abort();
  } else {
    if (Reparsed.Count() != Params.Count()) std::abort();
    for (int I = 0; I < Params.Count(); ++I)
      if (Reparsed.Strings(I) != Params.Strings(I)) std::abort();
  }

  for (int I = 0; I < Params.Count(); ++I) {
    const std::string& Line = Params.Strings(I);
    if (Line.rfind("MAP1=", 0) != 0) continue;
    try {
      Map.SetValue(Line.substr(5));
    } catch (const orvista::EConvertError&) {
    } catch (const orvista::EListError&) {
    }
  }
  return 0;
}
