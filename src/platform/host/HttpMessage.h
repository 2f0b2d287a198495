// The HTTP vocabulary that the host's parts share: a request, its response, the
// other end of the connection, and the handle through which a request's answer
// goes back to its connection.
#pragma once

#include <memory>
#include <string>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

namespace orvista::platform::host {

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
  // ARequest lives inside ATaker (an aliasing pointer of the taker's ownership).
  TRespond(std::shared_ptr<const THttpRequest> ARequest, void* ATaker, TTake ATake)
      : FRequest(std::move(ARequest)), FTaker(ATaker), FTake(ATake) {}
  const THttpRequest& Request() const { return *FRequest; }
  void operator()(THttpResponse&& AResponse) const { FTake(FTaker, std::move(AResponse)); }

private:
  std::shared_ptr<const THttpRequest> FRequest;
  void* FTaker;
  TTake FTake;
};

} // namespace orvista::platform::host
