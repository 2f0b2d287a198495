// The HTTP vocabulary that the host's parts share: a request, its response, the
// other end of the connection, and the handle through which a request's answer
// goes back to its connection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace orvista::platform::host {

class TLivePage;

using THttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using THttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

// The other end of a connection.
struct TPeer {
  std::string Address;
  bool Tls = false; // the request came over HTTPS
};

// One request being answered: it reaches the request and takes its response, on
// whatever thread the response is made. It keeps what holds the request and takes
// the response (a connection) alive until then, and copies share it: it travels
// inside a worker job without an allocation of its own.
class TRespond {
public:
  using TTake = void (*)(void* ATaker, THttpResponse&& AResponse);
  // Instead of a response: the connection becomes APage's live connection.
  using TUpgrade = void (*)(void* ATaker, std::shared_ptr<TLivePage> APage, uint64_t ASince);
  // ARequest lives inside ATaker (an aliasing pointer of the taker's ownership).
  TRespond(std::shared_ptr<const THttpRequest> ARequest, void* ATaker, TTake ATake,
           TUpgrade AUpgrade = nullptr)
      : FRequest(std::move(ARequest)), FTaker(ATaker), FTake(ATake), FUpgrade(AUpgrade) {}
  const THttpRequest& Request() const { return *FRequest; }
  void operator()(THttpResponse&& AResponse) const { FTake(FTaker, std::move(AResponse)); }
  bool CanUpgrade() const { return FUpgrade != nullptr; }
  void Upgrade(std::shared_ptr<TLivePage> APage, uint64_t ASince) const {
    FUpgrade(FTaker, std::move(APage), ASince);
  }

private:
  std::shared_ptr<const THttpRequest> FRequest;
  void* FTaker;
  TTake FTake;
  TUpgrade FUpgrade;
};

} // namespace orvista::platform::host
