// One client connection: reads requests within the size limits, hands them to
// the router and writes the responses back in order (HTTP/1.1 keep-alive).
#pragma once

#include <memory>
#include <optional>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "platform/host/RequestRouter.h"

namespace orvista::platform::host {

struct TConnectionLimits {
  std::size_t MaxBodyBytes;
  std::size_t MaxHeaderBytes;
};

class THttpConnection : public std::enable_shared_from_this<THttpConnection> {
public:
  THttpConnection(boost::asio::ip::tcp::socket&& ASocket, TRequestRouter& ARouter,
                  TConnectionLimits ALimits);
  void Start();

private:
  void ReadRequest();
  void OnRead(boost::beast::error_code AError);
  void Write(THttpResponse&& AResponse, bool ACloseAfter);
  void Close();

  boost::beast::tcp_stream FStream;
  boost::beast::flat_buffer FBuffer;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> FParser;
  std::shared_ptr<THttpResponse> FResponse;
  TRequestRouter& FRouter;
  TConnectionLimits FLimits;
};

} // namespace orvista::platform::host
