// The Content-Security-Policy that a page is sent with: scripts run only when they
// carry the page's nonce (or were added by one that did), no plugins, no <base>
// pointing elsewhere. An application adds sources through extra directives.
#pragma once

#include <string>
#include <string_view>

namespace orvista::platform::host {

// The header value for a page whose script elements carry ANonce:
//   script-src 'nonce-N' 'strict-dynamic'; object-src 'none'; base-uri 'self'
// followed by the extra directives. AExtra holds directives in the header's own
// syntax ("img-src 'self' https://tiles.example.org; connect-src 'self'"): sources
// for script-src and base-uri are added to ours, any other directive is added as
// given. Extra text that would weaken the script rules (an 'unsafe-…' keyword other
// than style-src's inline ones, a nonce, a wildcard, data: or blob: script sources,
// object-src, script-src-elem or -attr) or that is not well-formed is refused as a whole: the
// policy is then sent without it and AError (when given) says why.
std::string ContentSecurityPolicy(std::string_view ANonce, std::string_view AExtra,
                                  std::string* AError = nullptr);

} // namespace orvista::platform::host
