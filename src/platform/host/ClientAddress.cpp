#include "platform/host/ClientAddress.h"

#include <algorithm>

#include <boost/asio/ip/address.hpp>

#include "platform/text/AsciiText.h"

namespace orvista::platform::host {

namespace {

namespace ip = boost::asio::ip;

// An address as a forwarding header or a setting may write it: "1.2.3.4",
// "1.2.3.4:5678", "2001:db8::1" or "[2001:db8::1]:443".
bool ParseAddress(std::string_view AText, ip::address& AOut) {
  std::string_view Text = TrimBlanks(AText);
  if (Text.starts_with('[')) {
    std::size_t Close = Text.find(']');
    if (Close == std::string_view::npos) return false;
    Text = Text.substr(1, Close - 1);
  } else if (std::count(Text.begin(), Text.end(), ':') == 1) {
    Text = Text.substr(0, Text.find(':')); // IPv4 with a port
  }
  boost::system::error_code Error;
  AOut = ip::make_address(std::string(Text), Error);
  if (Error) return false;
  if (AOut.is_v6() && AOut.to_v6().is_v4_mapped())
    AOut = ip::make_address_v4(ip::v4_mapped, AOut.to_v6());
  return true;
}

template <class TEach> void ForEachListEntry(std::string_view AList, TEach&& AEach) {
  while (!AList.empty()) {
    std::size_t End = AList.find_first_of(", \t");
    std::string_view Entry = AList.substr(0, End);
    if (!Entry.empty()) AEach(Entry);
    if (End == std::string_view::npos) break;
    AList.remove_prefix(End + 1);
  }
}

} // namespace

std::string CanonicalAddress(std::string_view AText) {
  ip::address Address;
  return ParseAddress(AText, Address) ? Address.to_string() : std::string(TrimBlanks(AText));
}

std::vector<std::string> ParseAddressList(std::string_view AList) {
  std::vector<std::string> Addresses;
  ForEachListEntry(AList, [&](std::string_view Entry) {
    ip::address Address;
    if (ParseAddress(Entry, Address)) Addresses.push_back(Address.to_string());
  });
  return Addresses;
}

std::string ForwardedClient(const std::vector<std::string_view>& AForwardedFor,
                            std::string_view APeer, const std::vector<std::string>& ATrusted) {
  std::vector<std::string_view> Entries;
  for (std::string_view Line : AForwardedFor)
    ForEachListEntry(Line, [&](std::string_view Entry) { Entries.push_back(Entry); });
  if (Entries.empty()) return std::string(APeer);
  for (std::size_t I = Entries.size(); I-- > 0;) {
    std::string Entry = CanonicalAddress(Entries[I]);
    if (std::find(ATrusted.begin(), ATrusted.end(), Entry) == ATrusted.end()) return Entry;
  }
  return CanonicalAddress(Entries.front());
}

std::string AddressGroup(std::string_view AAddress) {
  ip::address Address;
  if (!ParseAddress(AAddress, Address)) return std::string(AAddress);
  if (Address.is_v4()) return Address.to_string();
  ip::address_v6::bytes_type Bytes = Address.to_v6().to_bytes();
  std::fill(Bytes.begin() + 8, Bytes.end(), 0);
  return ip::address_v6(Bytes).to_string() + "/64";
}

} // namespace orvista::platform::host
