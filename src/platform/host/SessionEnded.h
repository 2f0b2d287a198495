// The answers to a callback or submit whose session this host does not know: it
// ended (idle time, a restart) or lives on another host that has gone away. A
// submit gets a page that says so, with a link to start again; a callback gets a
// short refusal that the client library recognises by its header and turns into
// the same notice, so the page stops sending callbacks that can only be refused.
// Both clear the dead session cookie, so the next page load opens a fresh session.
#pragma once

#include "platform/host/HttpMessage.h"

namespace orvista::platform::host {

// The header (and its value) that marks a refusal as "this session has ended".
inline constexpr char SessionEndedHeader[] = "X-Orvista-Session";
inline constexpr char SessionEndedValue[] = "ended";

// 403 with the marker header; an HTML page for a submit, a line of text for a
// callback. AHadCookie: the request carried a session cookie, which is cleared
// (at the cookie's path, under the host's base path ABasePath).
THttpResponse SessionEndedResponse(const THttpRequest& ARequest, bool AIsCallBack, bool AHadCookie,
                                   std::string_view ABasePath = {});

} // namespace orvista::platform::host
