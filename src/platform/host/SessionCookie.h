// The session cookie: its name, the Set-Cookie value that gives or clears it, and
// reading it back from a request's Cookie header.
#pragma once

#include <string>
#include <string_view>

namespace orvista::platform::host {

inline constexpr std::string_view SessionCookieName = "ovsid";

// A Set-Cookie value of the session cookie: "ovsid=AValue; Path=ABasePath/; " and
// the attributes.
std::string SessionCookieHeader(std::string_view AValue, std::string_view ABasePath,
                                std::string_view AAttributes);

// The session id that the request's Cookie header carries (a view into it), or "".
std::string_view SessionIdFromCookies(std::string_view ACookieHeader);

} // namespace orvista::platform::host
