#include "platform/http/KeyedRedirects.h"

#include <curl/curl.h>

#include "platform/text/AsciiText.h"

namespace orvista::platform::http {

namespace {

int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// %XX sequences turned into their bytes; everything else as it stands.
std::string PercentDecoded(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '%' && I + 2 < Text.size() && HexValue(Text[I + 1]) >= 0 &&
        HexValue(Text[I + 2]) >= 0) {
      Out.push_back(static_cast<char>(HexValue(Text[I + 1]) * 16 + HexValue(Text[I + 2])));
      I += 2;
    } else {
      Out.push_back(Text[I]);
    }
  }
  return Out;
}

struct TOrigin {
  std::string Scheme, Host, Port;
};

bool OriginOf(const std::string& Url, TOrigin& Out) {
  CURLU* Parsed = curl_url();
  if (Parsed == nullptr) return false;
  bool Ok = curl_url_set(Parsed, CURLUPART_URL, Url.c_str(), 0) == CURLUE_OK;
  auto Part = [&](CURLUPart Which, unsigned Flags, std::string& Into) {
    char* Text = nullptr;
    if (!Ok || curl_url_get(Parsed, Which, &Text, Flags) != CURLUE_OK) {
      Ok = false;
      return;
    }
    Into = Text;
    curl_free(Text);
  };
  Part(CURLUPART_SCHEME, 0, Out.Scheme);
  Part(CURLUPART_HOST, 0, Out.Host);
  Part(CURLUPART_PORT, CURLU_DEFAULT_PORT, Out.Port);
  curl_url_cleanup(Parsed);
  return Ok;
}

} // namespace

bool CarriesKey(std::string_view Url, const std::vector<std::string>& HeaderLines,
                std::string_view Key) {
  if (Key.empty()) return false;
  for (const std::string& Line : HeaderLines)
    if (Line.find(Key) != std::string::npos) return true;
  return Url.find(Key) != std::string_view::npos ||
         PercentDecoded(Url).find(Key) != std::string::npos;
}

bool SameKeyHost(const std::string& From, const std::string& To) {
  TOrigin A, B;
  if (!OriginOf(From, A) || !OriginOf(To, B)) return false;
  if (!EqualsNoCase(A.Host, B.Host)) return false;
  if (EqualsNoCase(A.Scheme, B.Scheme)) return A.Port == B.Port;
  return EqualsNoCase(A.Scheme, "http") && EqualsNoCase(B.Scheme, "https");
}

} // namespace orvista::platform::http
