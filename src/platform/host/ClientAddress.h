// Who a request comes from: the client's address behind trusted reverse proxies,
// and the group of addresses that one client is taken to hold, for the limits
// kept per client.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvista::platform::host {

// The addresses of a list of proxies ("10.0.0.2, 10.0.0.3" or space-separated),
// each in its canonical text form. Entries that are no address are left out.
std::vector<std::string> ParseAddressList(std::string_view AList);

// An address in its canonical text form ("::ffff:10.0.0.1" as "10.0.0.1", a port
// taken off); a text that is no address as it stands, trimmed.
std::string CanonicalAddress(std::string_view AText);

// The client of a request that a trusted proxy passed on: the last entry of its
// X-Forwarded-For header lines taken as one list (the entry the proxy wrote), or,
// while that entry is itself a trusted proxy, the one before it. AForwardedFor
// holds the header's lines in the order received. APeer (the connection's own
// address) when the header names nobody; the first entry when every entry is a
// trusted proxy.
std::string ForwardedClient(const std::vector<std::string_view>& AForwardedFor,
                            std::string_view APeer, const std::vector<std::string>& ATrusted);

// The key under which one client's sessions and connections are counted: an IPv4
// address as it is (also when written as an IPv4-mapped IPv6 address); for IPv6
// the /64 network, which a single subscriber usually holds whole ("2001:db8:1:2::/64").
// A text that is no address is its own key.
std::string AddressGroup(std::string_view AAddress);

} // namespace orvista::platform::host
