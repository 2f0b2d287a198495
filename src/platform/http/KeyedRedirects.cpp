/*
 * Decides whether a request holds the services key and whether a redirect may take it along.
 * Transfer in HttpClient.cpp asks CarriesKey first; for a keyed request FollowOnKeyHost then puts
 * each redirect to SameKeyHost, which compares the two URLs as OriginOf splits them. No state is
 * kept between calls.
 */
#include "platform/http/KeyedRedirects.h"

#include <curl/curl.h>

#include <algorithm>

#include "platform/host/FormEncoding.h"
#include "platform/text/AsciiText.h"

namespace orvista::platform::http {

namespace {

struct TOrigin {
  std::string Scheme, Host, Port;
};

// Once one part fails, Ok stays false and later calls to Part do nothing, so Out may be half
// filled and counts only when true is returned.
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
  // CURLU_DEFAULT_PORT supplies a port the URL leaves out, so an https URL without one equals the
  // same URL with :443.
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
  if (Url.find(Key) != std::string_view::npos) return true;
  // Each query parameter decoded on its own, so that a malformed escape in one
  // leaves the others searched.
  for (size_t Start = 0; Start <= Url.size();) {
    size_t End = std::min(Url.find_first_of("?&", Start), Url.size());
    std::string Decoded;
    host::PercentDecode(Url.substr(Start, End - Start), Decoded, false);
    if (Decoded.find(Key) != std::string::npos) return true;
    Start = End + 1;
  }
  return false;
}

bool SameKeyHost(const std::string& From, const std::string& To) {
  TOrigin A, B;
  if (!OriginOf(From, A) || !OriginOf(To, B)) return false;
  if (!EqualsNoCase(A.Host, B.Host)) return false;
  if (EqualsNoCase(A.Scheme, B.Scheme)) return A.Port == B.Port;
  // The default port changes with the scheme, from 80 to 443, so this move is accepted without
  // comparing ports.
  return EqualsNoCase(A.Scheme, "http") && EqualsNoCase(B.Scheme, "https");
}

} // namespace orvista::platform::http
