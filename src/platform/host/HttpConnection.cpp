#include "platform/host/HttpConnection.h"

#include <boost/asio/dispatch.hpp>

namespace orvista::platform::host {

namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

namespace {
// How long a connection may stay idle, or take to send one request or receive one response.
constexpr std::chrono::seconds IdleTimeout{60};
} // namespace

THttpConnection::THttpConnection(boost::asio::ip::tcp::socket&& ASocket, TRequestRouter& ARouter,
                                 TConnectionLimits ALimits)
    : FSocket(std::move(ASocket)), FIdleTimer(FSocket.get_executor()), FRouter(ARouter),
      FLimits(ALimits) {}

void THttpConnection::Start() {
  boost::asio::dispatch(FSocket.get_executor(), [Self = shared_from_this()] {
    Self->FLastActivity = Clock::now();
    Self->WatchIdle();
    Self->ReadRequest();
  });
}

void THttpConnection::WatchIdle() {
  FIdleTimer.expires_at(FLastActivity + IdleTimeout);
  FIdleTimer.async_wait([Self = shared_from_this()](beast::error_code Error) {
    if (Error || Self->FClosed) return;
    if (Self->FHandling) Self->FLastActivity = Clock::now();
    if (Clock::now() - Self->FLastActivity >= IdleTimeout) return Self->Close();
    Self->WatchIdle();
  });
}

void THttpConnection::ReadRequest() {
  FParser.emplace();
  FParser->header_limit(static_cast<std::uint32_t>(FLimits.MaxHeaderBytes));
  FParser->body_limit(FLimits.MaxBodyBytes);
  http::async_read(
      FSocket, FBuffer, *FParser,
      [Self = shared_from_this()](beast::error_code Error, std::size_t) { Self->OnRead(Error); });
}

void THttpConnection::WriteRefusal(http::status AStatus, std::string_view AText) {
  // The request was not read whole, so the answer ends the connection.
  THttpRequest Stand(http::verb::get, "/", 11);
  auto Response =
      std::make_shared<THttpResponse>(TRequestRouter::TextResponse(Stand, AStatus, AText));
  Response->keep_alive(false);
  Write(std::move(Response), true);
}

void THttpConnection::OnRead(beast::error_code AError) {
  if (FClosed) return;
  FLastActivity = Clock::now();
  if (AError == http::error::end_of_stream) return Close();
  if (AError == http::error::header_limit)
    return WriteRefusal(http::status::request_header_fields_too_large, "request header too large");
  if (AError == http::error::body_limit)
    return WriteRefusal(http::status::payload_too_large, "request body too large");
  if (AError == boost::asio::error::operation_aborted || AError == boost::asio::error::eof ||
      AError == boost::asio::error::connection_reset)
    return Close();
  if (AError) return WriteRefusal(http::status::bad_request, "malformed request");

  THttpRequest Request = FParser->release();
  bool KeepAlive = Request.keep_alive();
  FHandling = true;
  FRouter.Route(std::move(Request),
                [Self = shared_from_this(), KeepAlive](THttpResponse&& Response) {
                  auto Shared = std::make_shared<THttpResponse>(std::move(Response));
                  // Runs at once when the session answered on this connection's own loop.
                  boost::asio::dispatch(Self->FSocket.get_executor(), [Self, Shared, KeepAlive] {
                    Self->FHandling = false;
                    Self->FLastActivity = Clock::now();
                    bool CloseAfter = !KeepAlive || !Shared->keep_alive();
                    Self->Write(Shared, CloseAfter);
                  });
                });
}

void THttpConnection::Write(std::shared_ptr<THttpResponse> AResponse, bool ACloseAfter) {
  if (FClosed) return;
  THttpResponse& Message = *AResponse;
  http::async_write(FSocket, Message,
                    [Self = shared_from_this(), AResponse = std::move(AResponse),
                     ACloseAfter](beast::error_code Error, std::size_t) {
                      Self->FLastActivity = Clock::now();
                      if (Error || ACloseAfter) return Self->Close();
                      Self->ReadRequest();
                    });
}

void THttpConnection::Close() {
  if (FClosed) return;
  FClosed = true;
  beast::error_code Ignored;
  FIdleTimer.cancel();
  FSocket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, Ignored);
  FSocket.close(Ignored);
}

} // namespace orvista::platform::host
