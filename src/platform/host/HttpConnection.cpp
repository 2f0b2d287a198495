#include "platform/host/HttpConnection.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/ssl/error.hpp>

#include "platform/text/AsciiText.h"

namespace orvista::platform::host {

namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

using boost::asio::ip::tcp;
namespace ssl = boost::asio::ssl;

namespace {
// How long a connection may stay idle, or take to send one request or receive one response.
constexpr std::chrono::seconds IdleTimeout{60};

template <class TStream> TStream MakeStream(tcp::socket&& Socket, ssl::context* Tls) {
  if constexpr (std::is_same_v<TStream, tcp::socket>) {
    (void)Tls;
    return std::move(Socket);
  } else {
    return TStream(std::move(Socket), *Tls);
  }
}

} // namespace

template <class TStream>
TBasicHttpConnection<TStream>::TBasicHttpConnection(tcp::socket&& ASocket,
                                                    TConnectionShared& AShared, ssl::context* ATls)
    : FStream(MakeStream<TStream>(std::move(ASocket), ATls)), FIdleTimer(FStream.get_executor()),
      FShared(AShared) {
  ++FShared.Open;
  beast::error_code Ignored;
  auto Peer = Socket().remote_endpoint(Ignored);
  if (!Ignored) FPeer.Address = Peer.address().to_string();
  FPeer.Tls = IsTls;
}

template <class TStream> TBasicHttpConnection<TStream>::~TBasicHttpConnection() {
  --FShared.Open;
}

template <class TStream> void TBasicHttpConnection<TStream>::Start() {
  boost::asio::dispatch(FStream.get_executor(), [Self = this->shared_from_this()] {
    Self->FLastActivity = Clock::now();
    Self->WatchIdle();
    if constexpr (IsTls) {
      Self->FStream.async_handshake(ssl::stream_base::server, [Self](beast::error_code Error) {
        if (Self->FClosed) return;
        if (Error) return Self->Close(); // not TLS, or no certificate it accepts
        Self->FLastActivity = Clock::now();
        Self->ReadRequest();
      });
    } else {
      Self->ReadRequest();
    }
  });
}

template <class TStream> void TBasicHttpConnection<TStream>::WatchIdle() {
  FIdleTimer.expires_at(FLastActivity + IdleTimeout);
  FIdleTimer.async_wait([Self = this->shared_from_this()](beast::error_code Error) {
    if (Error || Self->FClosed) return;
    if (Self->FHandling) Self->FLastActivity = Clock::now();
    if (Clock::now() - Self->FLastActivity >= IdleTimeout) return Self->Close();
    Self->WatchIdle();
  });
}

template <class TStream> void TBasicHttpConnection<TStream>::ReadRequest() {
  FParser.emplace();
  FParser->header_limit(static_cast<std::uint32_t>(FShared.Limits.MaxHeaderBytes));
  FParser->body_limit(FShared.Limits.MaxBodyBytes);
  // The header first: its framing is checked before any byte of a body is read.
  http::async_read_header(FStream, FBuffer, *FParser,
                          [Self = this->shared_from_this()](beast::error_code Error, std::size_t) {
                            Self->OnHeader(Error);
                          });
}

template <class TStream>
void TBasicHttpConnection<TStream>::WriteRefusal(http::status AStatus, std::string_view AText) {
  // The request was not read whole, so the answer ends the connection.
  THttpRequest Stand(http::verb::get, "/", 11);
  auto Response =
      std::make_shared<THttpResponse>(TRequestRouter::TextResponse(Stand, AStatus, AText));
  Response->keep_alive(false);
  Write(std::move(Response), true, false);
}

template <class TStream> bool TBasicHttpConnection<TStream>::CheckFraming() {
  const auto& Header = FParser->get();
  auto Encoding = Header.find(http::field::transfer_encoding);
  if (Encoding == Header.end()) return true;
  // Only "chunked" can be read; any other coding would leave the body's end
  // unknown, and what follows could be taken for another request.
  bool Single = Header.count(http::field::transfer_encoding) == 1;
  std::string_view Value(Encoding->value().data(), Encoding->value().size());
  if (Single && EqualsNoCase(TrimBlanks(Value), "chunked") &&
      Header.find(http::field::content_length) == Header.end())
    return true;
  WriteRefusal(http::status::bad_request, "unsupported transfer encoding");
  return false;
}

template <class TStream> void TBasicHttpConnection<TStream>::OnHeader(beast::error_code AError) {
  if (FClosed) return;
  FLastActivity = Clock::now();
  if (!AError) {
    if (!CheckFraming()) return;
    if (FParser->is_done()) return OnRead({});
    http::async_read(FStream, FBuffer, *FParser,
                     [Self = this->shared_from_this()](beast::error_code Error, std::size_t) {
                       Self->OnRead(Error);
                     });
    return;
  }
  OnRead(AError);
}

template <class TStream> void TBasicHttpConnection<TStream>::OnRead(beast::error_code AError) {
  if (FClosed) return;
  FLastActivity = Clock::now();
  if (AError == http::error::end_of_stream) return Close();
  if (AError == http::error::header_limit)
    return WriteRefusal(http::status::request_header_fields_too_large, "request header too large");
  if (AError == http::error::body_limit)
    return WriteRefusal(http::status::payload_too_large, "request body too large");
  if (AError == boost::asio::error::operation_aborted || AError == boost::asio::error::eof ||
      AError == boost::asio::error::connection_reset || AError == ssl::error::stream_truncated)
    return Close();
  if (AError) return WriteRefusal(http::status::bad_request, "malformed request");

  THttpRequest Request = FParser->release();
  if (FShared.Stopping) {
    auto Response = std::make_shared<THttpResponse>(TRequestRouter::TextResponse(
        Request, http::status::service_unavailable, "the server is stopping"));
    Response->keep_alive(false);
    return Write(std::move(Response), true, false);
  }
  bool KeepAlive = Request.keep_alive();
  FHandling = true;
  ++FShared.InFlight;
  FShared.Router.Route(
      std::move(Request), FPeer,
      [Self = this->shared_from_this(), KeepAlive](THttpResponse&& Response) {
        auto Shared = std::make_shared<THttpResponse>(std::move(Response));
        // Session work answers from a worker: the write goes back
        // to the connection's own loop.
        boost::asio::dispatch(Self->FStream.get_executor(), [Self, Shared, KeepAlive] {
          Self->FHandling = false;
          Self->FLastActivity = Clock::now();
          bool CloseAfter = !KeepAlive || !Shared->keep_alive() || Self->FShared.Stopping;
          Self->Write(Shared, CloseAfter, true);
        });
      });
}

template <class TStream>
void TBasicHttpConnection<TStream>::Write(std::shared_ptr<THttpResponse> AResponse,
                                          bool ACloseAfter, bool AAnswersRequest) {
  if (FClosed) {
    if (AAnswersRequest) --FShared.InFlight;
    return;
  }
  if (ACloseAfter) AResponse->keep_alive(false);
  THttpResponse& Message = *AResponse;
  http::async_write(FStream, Message,
                    [Self = this->shared_from_this(), AResponse = std::move(AResponse), ACloseAfter,
                     AAnswersRequest](beast::error_code Error, std::size_t) {
                      Self->FLastActivity = Clock::now();
                      if (AAnswersRequest) --Self->FShared.InFlight;
                      if (Error || ACloseAfter) return Self->Close();
                      Self->ReadRequest();
                    });
}

template <class TStream> void TBasicHttpConnection<TStream>::Close() {
  if (FClosed) return;
  FClosed = true;
  beast::error_code Ignored;
  FIdleTimer.cancel();
  // A TLS connection ends without close_notify: every answer says its length,
  // so the peer has read all of it.
  Socket().shutdown(tcp::socket::shutdown_send, Ignored);
  Socket().close(Ignored);
}

template class TBasicHttpConnection<tcp::socket>;
template class TBasicHttpConnection<ssl::stream<tcp::socket>>;

} // namespace orvista::platform::host
