// One client connection, plain or over TLS: reads requests within the size limits,
// hands them to the router and writes the responses back in order (HTTP/1.1
// keep-alive). Its loop owns the socket; the thread that makes an answer may send
// it, under the rules of TConnectionHandOff.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "platform/host/ConnectionHandOff.h"
#include "platform/host/ConnectionShared.h"
#include "platform/host/HandlerMemory.h"
#include "platform/host/HttpMessage.h"
#include "platform/host/RequestRouter.h"

namespace orvista::platform::host {

// TStream: a TCP socket, or a TLS stream over one (whose handshake comes first).
template <class TStream>
class TBasicHttpConnection : public TConnectionEnd,
                             public std::enable_shared_from_this<TBasicHttpConnection<TStream>> {
public:
  // ATls: the server's TLS context when TStream is a TLS stream (else unused).
  TBasicHttpConnection(TLoopSocket&& ASocket, TConnectionShared& AShared,
                       boost::asio::ssl::context* ATls = nullptr);
  ~TBasicHttpConnection() override;
  void Start();
  void CloseWhenIdle() override;

private:
  static constexpr bool IsTls = !std::is_same_v<TStream, TLoopSocket>;
  TLoopSocket& Socket() { return boost::beast::get_lowest_layer(FStream); }
  // Reads the next request: armed by the loop, or by the answerer once its answer
  // is out and before it hands the socket back.
  void ReadRequest();
  void OnHeader(boost::beast::error_code AError);
  void OnRead(boost::beast::error_code AError);
  // Loop, with no answer being made: acts on what the last read brought.
  void TakeRead();
  // Refuses what cannot be read safely before its body is read.
  bool FramingIsSafe() const;
  // Takes a request's answer on the thread that made it: the loop for what it
  // answers itself, a worker for session work.
  void Answer(THttpResponse&& AResponse);
  // The request was a page's live connection, which takes over the socket.
  void Upgrade(std::shared_ptr<TLivePage> APage, uint64_t ASince);
  // Plain TCP only: sends the whole answer at once without blocking. False when
  // the socket took nothing (it is full, or failed): the loop then writes it.
  bool SendFromHere(THttpResponse& AResponse);
  // The answerer is done with the socket: what waited for it runs on the loop.
  void FinishAnswer();
  void Resume(uint8_t AWaiting);
  void Write(std::shared_ptr<THttpResponse> AResponse, bool ACloseAfter, bool AAnswersRequest);
  // The rest of an answer whose first bytes a worker sent, written by the loop.
  void WriteRest(std::shared_ptr<std::string> ARest);
  void WriteRefusal(boost::beast::http::status AStatus, std::string_view AText);
  // One timer per connection, armed once per period, instead of one per read and
  // write: it closes a connection that has been idle (or slow to send or take a
  // response, or to finish its TLS handshake) for the whole period, but never
  // while an answer is being made.
  void WatchIdle();
  // How long the connection may go without progress in its present state.
  std::chrono::seconds Deadline() const;
  // Between requests, with no byte of the next one seen yet.
  bool AwaitingNextRequest() const;
  void Close();

  TStream FStream;
  TLoopTimer FIdleTimer;
  // Also read by the idle timer on the loop while a worker answers.
  std::atomic<std::chrono::steady_clock::time_point> FLastActivity;
  TConnectionHandOff FHandOff;
  bool FClosed = false;
  TPeer FPeer;
  boost::beast::flat_buffer FBuffer;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> FParser;
  boost::beast::error_code FReadError; // what the last read ended with
  // The last header cannot be taken (its framing, its Host, its Expect): the
  // refusal to write, with status 0 when there is none.
  boost::beast::http::status FRefusal{};
  std::string_view FRefusalText;
  bool FAnyRequestRead = false; // a request has been read whole
  bool FHeaderBegun = false;    // the next request's first bytes have been seen
  std::string FAddressGroup;    // counted in FShared.PerAddress; "" when not counted
  bool FAdmitted = true;        // within its address's share of connections
  // The request being answered, kept until the next one is taken up: it is freed
  // on this connection's loop, which allocated it.
  THttpRequest FRequest;
  // For the read and the write in flight, each with its own block.
  THandlerMemory FReadMemory;
  THandlerMemory FWriteMemory;
  TConnectionShared& FShared;
};

using THttpConnection = TBasicHttpConnection<TLoopSocket>;
using THttpsConnection = TBasicHttpConnection<boost::asio::ssl::stream<TLoopSocket>>;

} // namespace orvista::platform::host
