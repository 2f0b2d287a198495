#include "platform/host/HttpConnection.h"

#include <chrono>

#include <boost/asio/dispatch.hpp>

namespace orvista::platform::host {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {
// How long a connection may take to send one request, and stay idle between two.
constexpr std::chrono::seconds ReadTimeout{60};
} // namespace

THttpConnection::THttpConnection(boost::asio::ip::tcp::socket&& ASocket, TRequestRouter& ARouter,
                                 TConnectionLimits ALimits)
    : FStream(std::move(ASocket)), FRouter(ARouter), FLimits(ALimits) {}

void THttpConnection::Start() {
  boost::asio::dispatch(
      FStream.get_executor(),
      beast::bind_front_handler(&THttpConnection::ReadRequest, shared_from_this()));
}

void THttpConnection::ReadRequest() {
  FParser.emplace();
  FParser->header_limit(static_cast<std::uint32_t>(FLimits.MaxHeaderBytes));
  FParser->body_limit(FLimits.MaxBodyBytes);
  FStream.expires_after(ReadTimeout);
  http::async_read(
      FStream, FBuffer, *FParser,
      [Self = shared_from_this()](beast::error_code Error, std::size_t) { Self->OnRead(Error); });
}

void THttpConnection::OnRead(beast::error_code AError) {
  if (AError == http::error::end_of_stream) return Close();
  if (AError == http::error::header_limit || AError == http::error::body_limit) {
    // Answer with a minimal request stand-in: the real one was not read whole.
    THttpRequest Stand(http::verb::get, "/", 11);
    bool IsHeader = AError == http::error::header_limit;
    THttpResponse Response = TRequestRouter::TextResponse(
        Stand,
        IsHeader ? http::status::request_header_fields_too_large : http::status::payload_too_large,
        IsHeader ? "request header too large" : "request body too large");
    Response.keep_alive(false);
    return Write(std::move(Response), true);
  }
  if (AError) {
    if (AError != beast::error::timeout) {
      THttpRequest Stand(http::verb::get, "/", 11);
      THttpResponse Response =
          TRequestRouter::TextResponse(Stand, http::status::bad_request, "malformed request");
      Response.keep_alive(false);
      return Write(std::move(Response), true);
    }
    return Close();
  }
  FStream.expires_never(); // a handler may take its time; the read timer starts again after
  THttpRequest Request = FParser->release();
  bool KeepAlive = Request.keep_alive();
  FRouter.Route(std::move(Request),
                [Self = shared_from_this(), KeepAlive](THttpResponse&& Response) {
                  auto Shared = std::make_shared<THttpResponse>(std::move(Response));
                  boost::asio::dispatch(Self->FStream.get_executor(), [Self, Shared, KeepAlive] {
                    Self->Write(std::move(*Shared), !KeepAlive || !Shared->keep_alive());
                  });
                });
}

void THttpConnection::Write(THttpResponse&& AResponse, bool ACloseAfter) {
  FResponse = std::make_shared<THttpResponse>(std::move(AResponse));
  FStream.expires_after(ReadTimeout);
  http::async_write(FStream, *FResponse,
                    [Self = shared_from_this(), ACloseAfter](beast::error_code Error, std::size_t) {
                      Self->FResponse.reset();
                      if (Error || ACloseAfter) return Self->Close();
                      Self->ReadRequest();
                    });
}

void THttpConnection::Close() {
  beast::error_code Ignored;
  FStream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, Ignored);
  FStream.close();
}

} // namespace orvista::platform::host
