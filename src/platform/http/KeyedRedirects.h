// Which redirects a request that carries the services key may follow: the key
// goes to the endpoint's host and nowhere else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvista::platform::http {

// True when Key is not empty and appears in a header line or in the URL, as it
// stands or percent-encoded.
bool CarriesKey(std::string_view Url, const std::vector<std::string>& HeaderLines,
                std::string_view Key);

// True when a request to From may be sent on to To with its key: the same host,
// and either the same scheme and port or a move from http to https. A URL that
// does not parse never qualifies.
bool SameKeyHost(const std::string& From, const std::string& To);

} // namespace orvista::platform::http
