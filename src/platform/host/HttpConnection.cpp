#include "platform/host/HttpConnection.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/error.hpp>
#include <boost/asio/write.hpp>

#include "platform/host/ClientAddress.h"
#include "platform/host/CoarseClock.h"
#include "platform/host/LiveSocket.h"
#include "platform/host/RequestConformance.h"
#include "platform/text/AsciiText.h"

namespace orvista::platform::host {

namespace beast = boost::beast;
namespace http = beast::http;
using Clock = TCoarseClock; // idle times are counted in seconds

using boost::asio::ip::tcp;
namespace ssl = boost::asio::ssl;

namespace {
// How long a connection may stay idle, or take to send one request or receive one response.
constexpr std::chrono::seconds IdleTimeout{60};
// Answers up to this size are sent by the thread that made them.
constexpr std::size_t SendFromHereMaxBytes = 256 * 1024;

template <class TStream> TStream MakeStream(TLoopSocket&& Socket, ssl::context* Tls) {
  if constexpr (std::is_same_v<TStream, TLoopSocket>) {
    (void)Tls;
    return std::move(Socket);
  } else {
    return TStream(std::move(Socket), *Tls);
  }
}

} // namespace

template <class TStream>
TBasicHttpConnection<TStream>::TBasicHttpConnection(TLoopSocket&& ASocket,
                                                    TConnectionShared& AShared, ssl::context* ATls)
    : FStream(MakeStream<TStream>(std::move(ASocket), ATls)), FIdleTimer(FStream.get_executor()),
      FHandOff(AShared.InFlight), FShared(AShared) {
  ++FShared.Open;
  beast::error_code Ignored;
  auto Peer = Socket().remote_endpoint(Ignored);
  if (!Ignored) FPeer.Address = Peer.address().to_string();
  FPeer.Tls = IsTls;
  const std::string Canonical = CanonicalAddress(FPeer.Address);
  const auto& Trusted = FShared.TrustedProxies;
  if (std::find(Trusted.begin(), Trusted.end(), Canonical) == Trusted.end()) {
    FAddressGroup = AddressGroup(Canonical);
    FAdmitted = FShared.PerAddress.Enter(FAddressGroup);
    if (!FAdmitted) FAddressGroup.clear();
  }
  std::lock_guard Lock(FShared.ConnectionsMutex);
  FShared.Connections.insert(this);
}

template <class TStream> TBasicHttpConnection<TStream>::~TBasicHttpConnection() {
  {
    std::lock_guard Lock(FShared.ConnectionsMutex);
    FShared.Connections.erase(this);
  }
  if (!FAddressGroup.empty()) FShared.PerAddress.Leave(FAddressGroup);
  --FShared.Open;
}

// Called with the list locked: a connection that is being destroyed cannot be
// locked, and the reference taken here travels into the posted job (moved, so
// that the last one is never dropped under the list's lock).
template <class TStream> void TBasicHttpConnection<TStream>::CloseWhenIdle() {
  auto Self = this->weak_from_this().lock();
  if (!Self) return;
  boost::asio::post(FStream.get_executor(), [Self = std::move(Self)] {
    if (!Self->FHandOff.ParkClose()) Self->Close();
  });
}

template <class TStream> void TBasicHttpConnection<TStream>::Start() {
  boost::asio::dispatch(FStream.get_executor(), [Self = this->shared_from_this()] {
    // An address that holds its share of connections gets no more.
    if (!Self->FAdmitted) return Self->Close();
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

template <class TStream> bool TBasicHttpConnection<TStream>::AwaitingNextRequest() const {
  return FParser && !FParser->is_header_done() && FAnyRequestRead && !FHeaderBegun;
}

template <class TStream> std::chrono::seconds TBasicHttpConnection<TStream>::Deadline() const {
  // Between requests the connection may wait the idle time; the first request's
  // header, and one whose first bytes have come, must be whole within the header time.
  // (Before the first read starts, a TLS handshake counts as part of the header.)
  const bool InHeader = !FParser || !FParser->is_header_done();
  if (InHeader && (!FAnyRequestRead || FHeaderBegun))
    return std::min(FShared.Limits.HeaderTimeout, IdleTimeout);
  return IdleTimeout;
}

template <class TStream> void TBasicHttpConnection<TStream>::WatchIdle() {
  auto Expiry = FLastActivity.load() + Deadline();
  // Waiting for the next request, the timer also looks, once per header time,
  // whether one has begun.
  if (AwaitingNextRequest())
    Expiry = std::min(Expiry, std::chrono::steady_clock::now() + FShared.Limits.HeaderTimeout);
  FIdleTimer.expires_at(Expiry);
  FIdleTimer.async_wait([Self = this->shared_from_this()](beast::error_code Error) {
    if (Error || Self->FClosed) return;
    if (Self->FHandOff.IsAnswering()) Self->FLastActivity = Clock::now();
    if (Self->AwaitingNextRequest() && Self->FBuffer.size() > 0) {
      // The next request's first bytes came since the last look: its header
      // time runs from here.
      Self->FHeaderBegun = true;
      Self->FLastActivity = Clock::now();
    }
    // Compared on the timer's own clock, which has passed the deadline: the coarse
    // one may lag it by a tick, and the timer would be armed again and again until
    // it caught up.
    if (std::chrono::steady_clock::now() - Self->FLastActivity.load() >= Self->Deadline() &&
        !Self->FHandOff.ParkClose())
      return Self->Close();
    Self->WatchIdle();
  });
}

template <class TStream> void TBasicHttpConnection<TStream>::ReadRequest() {
  if (FClosed) return;
  FParser.emplace();
  FParser->header_limit(static_cast<std::uint32_t>(FShared.Limits.MaxHeaderBytes));
  FParser->body_limit(FShared.Limits.MaxBodyBytes);
  FRefusal = {};
  FHeaderBegun = false;
  // The header first: its framing is checked before any byte of a body is read.
  http::async_read_header(FStream, FBuffer, *FParser,
                          WithHandlerMemory(FReadMemory, [Self = this->shared_from_this()](
                                                             beast::error_code Error, std::size_t) {
                            Self->OnHeader(Error);
                          }));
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

template <class TStream> bool TBasicHttpConnection<TStream>::FramingIsSafe() const {
  const auto& Header = FParser->get();
  auto Encoding = Header.find(http::field::transfer_encoding);
  if (Encoding == Header.end()) return true;
  // Only "chunked" can be read; any other coding would leave the body's end
  // unknown, and what follows could be taken for another request.
  bool Single = Header.count(http::field::transfer_encoding) == 1;
  std::string_view Value(Encoding->value().data(), Encoding->value().size());
  return Single && EqualsNoCase(TrimBlanks(Value), "chunked") &&
         Header.find(http::field::content_length) == Header.end();
}

template <class TStream> void TBasicHttpConnection<TStream>::OnHeader(beast::error_code AError) {
  if (FClosed) return;
  FLastActivity = Clock::now();
  if (AError) return OnRead(AError);
  const auto& Header = FParser->get();
  auto Refuse = [this](http::status Status, std::string_view Text) {
    FRefusal = Status;
    FRefusalText = Text;
    OnRead({});
  };
  if (!FramingIsSafe()) return Refuse(http::status::bad_request, "unsupported transfer encoding");
  if (!HasValidHost(Header, Header.version()))
    return Refuse(http::status::bad_request, "a request needs exactly one Host header");
  const TExpectation Expectation = ExpectationOf(Header);
  if (Expectation == TExpectation::Unknown)
    return Refuse(http::status::expectation_failed, "unsupported expectation");
  if (FParser->is_done()) return OnRead({});
  auto ReadBody = [Self = this->shared_from_this()] {
    http::async_read(
        Self->FStream, Self->FBuffer, *Self->FParser,
        WithHandlerMemory(Self->FReadMemory,
                          [Self](beast::error_code Error, std::size_t) { Self->OnRead(Error); }));
  };
  // A client that waits to be asked for its body is asked, unless an answer is
  // being sent meanwhile (it then sends the body after its own wait).
  if (Expectation != TExpectation::Continue || FHandOff.IsAnswering() || Header.version() < 11 ||
      FBuffer.size() > 0)
    return ReadBody();
  static constexpr std::string_view Continue = "HTTP/1.1 100 Continue\r\n\r\n";
  boost::asio::async_write(
      FStream, boost::asio::buffer(Continue.data(), Continue.size()),
      WithHandlerMemory(FWriteMemory, [Self = this->shared_from_this(),
                                       ReadBody](beast::error_code Error, std::size_t) {
        if (Self->FClosed) return;
        if (Error) return Self->Close();
        ReadBody();
      }));
}

template <class TStream> void TBasicHttpConnection<TStream>::OnRead(beast::error_code AError) {
  if (FClosed) return;
  FLastActivity = Clock::now();
  FReadError = AError;
  // While the answer before is being made, the read waits: whatever it brought
  // (a request, an error, a refusal) is acted on once that answer is out.
  if (FHandOff.ParkRead()) return;
  TakeRead();
}

template <class TStream> void TBasicHttpConnection<TStream>::TakeRead() {
  beast::error_code Error = FReadError;
  if (FRefusal != http::status{}) return WriteRefusal(FRefusal, FRefusalText);
  if (Error == http::error::end_of_stream) return Close();
  if (Error == http::error::header_limit)
    return WriteRefusal(http::status::request_header_fields_too_large, "request header too large");
  if (Error == http::error::body_limit)
    return WriteRefusal(http::status::payload_too_large, "request body too large");
  if (Error == boost::asio::error::operation_aborted || Error == boost::asio::error::eof ||
      Error == boost::asio::error::connection_reset || Error == ssl::error::stream_truncated)
    return Close();
  if (Error) return WriteRefusal(http::status::bad_request, "malformed request");

  FRequest = FParser->release();
  FAnyRequestRead = true;
  // An absolute-form target ("http://host/path") is served as its path.
  if (std::string_view Target(FRequest.target().data(), FRequest.target().size());
      !Target.empty() && Target.front() != '/')
    FRequest.target(OriginForm(Target));
  if (FShared.Stopping) {
    auto Response = std::make_shared<THttpResponse>(TRequestRouter::TextResponse(
        FRequest, http::status::service_unavailable, "the server is stopping"));
    Response->keep_alive(false);
    return Write(std::move(Response), true, false);
  }
  FHandOff.Begin();
  auto Self = this->shared_from_this();
  FShared.Router.Route(
      FPeer, TRespond(
                 std::shared_ptr<const THttpRequest>(Self, &FRequest), this,
                 [](void* Taker, THttpResponse&& Response) {
                   static_cast<TBasicHttpConnection*>(Taker)->Answer(std::move(Response));
                 },
                 [](void* Taker, std::shared_ptr<TLivePage> Page, uint64_t Since) {
                   static_cast<TBasicHttpConnection*>(Taker)->Upgrade(std::move(Page), Since);
                 }));
}

template <class TStream> void TBasicHttpConnection<TStream>::Answer(THttpResponse&& AResponse) {
  bool CloseAfter = !FRequest.keep_alive() || !AResponse.keep_alive() || FShared.Stopping;
  // While an answer is being made the loop leaves the socket to its answerer, so
  // the thread with the answer may send it itself: no hand-back to the loop,
  // which is woken only by the network.
  if constexpr (!IsTls) {
    if (!CloseAfter && SendFromHere(AResponse)) return;
  }
  auto Shared = std::make_shared<THttpResponse>(std::move(AResponse));
  boost::asio::dispatch(FStream.get_executor(),
                        [Self = this->shared_from_this(), Shared, CloseAfter] {
                          Self->FLastActivity = Clock::now();
                          Self->Write(Shared, CloseAfter, true);
                        });
}

template <class TStream>
void TBasicHttpConnection<TStream>::Upgrade(std::shared_ptr<TLivePage> APage, uint64_t ASince) {
  boost::asio::dispatch(FStream.get_executor(), [Self = this->shared_from_this(),
                                                 APage = std::move(APage), ASince]() mutable {
    if (!Self->FClosed) {
      Self->FClosed = true; // the socket is the live connection's from here on
      Self->FIdleTimer.cancel();
      std::make_shared<TLiveSocket<TStream>>(std::move(Self->FStream), std::move(Self->FRequest),
                                             std::move(APage), ASince, Self->FShared)
          ->Start();
    }
    Self->FinishAnswer();
  });
}

template <class TStream>
bool TBasicHttpConnection<TStream>::SendFromHere(THttpResponse& AResponse) {
  // The header and the body as one gather list, sent without blocking: a client
  // slow to read never holds the sending thread.
  http::serializer<false, http::string_body> Serializer(AResponse);
  std::array<iovec, 16> Parts{};
  std::size_t PartCount = 0;
  std::size_t Total = 0;
  bool Fits = true;
  beast::error_code Error;
  Serializer.next(Error, [&](beast::error_code&, const auto& Buffers) {
    for (boost::asio::const_buffer Buffer : beast::buffers_range_ref(Buffers)) {
      if (PartCount == Parts.size()) {
        Fits = false;
        return;
      }
      Parts[PartCount++] = {const_cast<void*>(Buffer.data()), Buffer.size()};
      Total += Buffer.size();
    }
  });
  // Large answers (static files) go to the loop's write at once rather than
  // being copied when the socket takes only part of them.
  if (Error || !Fits || Total > SendFromHereMaxBytes) return false;
  Serializer.consume(Total);
  if (!Serializer.is_done()) return false; // more than one round of buffers
  msghdr Message{};
  Message.msg_iov = Parts.data();
  Message.msg_iovlen = PartCount;
  ssize_t Sent = ::sendmsg(Socket().native_handle(), &Message, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (Sent <= 0) return false;
  auto Written = static_cast<std::size_t>(Sent);
  FLastActivity = Clock::now();
  if (Written < Total) {
    // The socket took part of it: the loop writes the rest when it can.
    auto Rest = std::make_shared<std::string>();
    Rest->reserve(Total - Written);
    for (std::size_t I = 0, Offset = 0; I < PartCount; Offset += Parts[I].iov_len, ++I) {
      if (Offset + Parts[I].iov_len <= Written) continue;
      std::size_t Skip = Written > Offset ? Written - Offset : 0;
      Rest->append(static_cast<const char*>(Parts[I].iov_base) + Skip, Parts[I].iov_len - Skip);
    }
    boost::asio::dispatch(FStream.get_executor(),
                          [Self = this->shared_from_this(), Rest] { Self->WriteRest(Rest); });
    return true;
  }
  // The next read is armed by the answerer while it still holds the socket, so
  // that the loop is woken by the network alone; should the read finish before
  // the socket is handed back, the loop parks it until then.
  ReadRequest();
  FinishAnswer();
  return true;
}

template <class TStream> void TBasicHttpConnection<TStream>::FinishAnswer() {
  // Taken before Finish: once it returns, the answerer leaves the connection alone.
  auto Self = this->shared_from_this();
  auto Executor = FStream.get_executor();
  if (uint8_t Waiting = FHandOff.Finish())
    boost::asio::dispatch(Executor, [Self = std::move(Self), Waiting] { Self->Resume(Waiting); });
}

template <class TStream> void TBasicHttpConnection<TStream>::Resume(uint8_t AWaiting) {
  if (FClosed) return;
  // A close asked for meanwhile is asked again: another answer may have begun.
  if ((AWaiting & TConnectionHandOff::CloseWaiting) != 0) {
    if (!FHandOff.ParkClose()) Close();
    return;
  }
  if ((AWaiting & TConnectionHandOff::ReadWaiting) != 0) TakeRead();
}

template <class TStream>
void TBasicHttpConnection<TStream>::WriteRest(std::shared_ptr<std::string> ARest) {
  if (FClosed) return FinishAnswer();
  boost::asio::const_buffer Buffer(ARest->data(), ARest->size());
  boost::asio::async_write(
      FStream, Buffer,
      WithHandlerMemory(FWriteMemory, [Self = this->shared_from_this(), ARest = std::move(ARest)](
                                          beast::error_code Error, std::size_t) {
        Self->FLastActivity = Clock::now();
        if (Error)
          Self->Close();
        else
          Self->ReadRequest();
        Self->FinishAnswer();
      }));
}

template <class TStream>
void TBasicHttpConnection<TStream>::Write(std::shared_ptr<THttpResponse> AResponse,
                                          bool ACloseAfter, bool AAnswersRequest) {
  if (FClosed) {
    if (AAnswersRequest) FinishAnswer();
    return;
  }
  if (ACloseAfter) AResponse->keep_alive(false);
  // Browsers that have reached the host over HTTPS keep to it.
  if constexpr (IsTls) {
    if (FShared.Hsts) AResponse->set(http::field::strict_transport_security, "max-age=31536000");
  }
  THttpResponse& Message = *AResponse;
  http::async_write(
      FStream, Message,
      WithHandlerMemory(FWriteMemory,
                        [Self = this->shared_from_this(), AResponse = std::move(AResponse),
                         ACloseAfter, AAnswersRequest](beast::error_code Error, std::size_t) {
                          Self->FLastActivity = Clock::now();
                          if (Error || ACloseAfter)
                            Self->Close();
                          else
                            Self->ReadRequest();
                          if (AAnswersRequest) Self->FinishAnswer();
                        }));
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

template class TBasicHttpConnection<TLoopSocket>;
template class TBasicHttpConnection<ssl::stream<TLoopSocket>>;

} // namespace orvista::platform::host
