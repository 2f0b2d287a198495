/*
 * Writes the session cookie's header value and finds the session id in a request's cookies, where
 * the first pair with the exact name wins.
 */
#include "platform/host/SessionCookie.h"

namespace orvista::platform::host {

std::string SessionCookieHeader(std::string_view AValue, std::string_view ABasePath,
                                std::string_view AAttributes) {
  std::string Cookie(SessionCookieName);
  Cookie.append("=").append(AValue).append("; Path=").append(ABasePath).append("/; ");
  return Cookie.append(AAttributes);
}

std::string_view SessionIdFromCookies(std::string_view ACookieHeader) {
  while (!ACookieHeader.empty()) {
    std::size_t End = ACookieHeader.find(';');
    std::string_view Pair = ACookieHeader.substr(0, End);
    ACookieHeader =
        End == std::string_view::npos ? std::string_view() : ACookieHeader.substr(End + 1);
    while (!Pair.empty() && Pair.front() == ' ')
      Pair.remove_prefix(1);
    // The '=' check rejects longer names: in "ovsid2=x; ovsid=ab" the first pair has '2' at index
    // 5 and is skipped, the second yields "ab".
    if (Pair.size() > SessionCookieName.size() && Pair.starts_with(SessionCookieName) &&
        Pair[SessionCookieName.size()] == '=')
      return Pair.substr(SessionCookieName.size() + 1);
  }
  return {};
}

} // namespace orvista::platform::host
