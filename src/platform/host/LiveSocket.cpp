/*
 * Runs one page's WebSocket as chains of completion handlers, each holding a shared pointer that
 * keeps the object alive. Start accepts the upgrade and attaches to the page, then begins a read
 * loop that discards input and a Pump loop that writes the page's frames in turn. FramesAdded
 * wakes Pump through the socket's executor. FOpen, FWriting and FClosed decide whether sending or
 * closing may go ahead.
 */
#include "platform/host/LiveSocket.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace orvista::platform::host {

namespace websocket = boost::beast::websocket;
using boost::beast::error_code;

template <class TStream>
TLiveSocket<TStream>::TLiveSocket(TStream&& AStream, THttpRequest&& ARequest,
                                  std::shared_ptr<TLivePage> APage, uint64_t ASince,
                                  TConnectionShared& AShared)
    : FSocket(std::move(AStream)), FRequest(std::move(ARequest)), FPage(std::move(APage)),
      FSince(ASince), FShared(AShared) {
  {
    std::lock_guard Lock(FShared.ConnectionsMutex);
    FShared.Connections.insert(this);
  }
  FSocket.read_message_max(4096); // the page sends nothing the host reads
  FSocket.set_option(websocket::stream_base::timeout::suggested(boost::beast::role_type::server));
}

template <class TStream> TLiveSocket<TStream>::~TLiveSocket() {
  std::lock_guard Lock(FShared.ConnectionsMutex);
  FShared.Connections.erase(this);
}

// Called with the list locked (see TBasicHttpConnection::CloseWhenIdle).
template <class TStream> void TLiveSocket<TStream>::CloseWhenIdle() {
  // The list holds raw pointers, so no shared pointer may own the object yet, or its destructor
  // may be waiting for the mutex; lock() then gives null.
  auto Self = this->weak_from_this().lock();
  if (!Self) return;
  // Moving Self into the handler keeps the last reference from being dropped here, where the
  // destructor would lock the held mutex again.
  boost::asio::post(FSocket.get_executor(), [Self = std::move(Self)] {
    if (Self->FClosed || !Self->FOpen) return Self->Close();
    Self->FClosed = true;
    Self->FPage->Detach(Self.get());
    Self->FSocket.async_close(websocket::close_code::going_away, [Self](error_code) {});
  });
}

template <class TStream> void TLiveSocket<TStream>::CloseNow() {
  error_code Ignored;
  boost::beast::get_lowest_layer(FSocket).close(Ignored);
}

template <class TStream> void TLiveSocket<TStream>::Start() {
  FSocket.async_accept(FRequest, [Self = this->shared_from_this()](error_code Error) {
    Self->FRequest = {};
    if (Error || !Self->FPage->Attach(Self, Self->FSince)) return Self->Close();
    Self->FOpen = true;
    Self->Read();
    Self->Pump();
  });
}

template <class TStream> void TLiveSocket<TStream>::FramesAdded() {
  boost::asio::post(FSocket.get_executor(), [Self = this->shared_from_this()] { Self->Pump(); });
}

template <class TStream> void TLiveSocket<TStream>::Pump() {
  // A write in progress calls Pump again when it succeeds, so returning here for FWriting loses no
  // frames.
  if (!FOpen || FClosed || FWriting) return;
  if (FOut.empty()) {
    bool Resync = false;
    if (FPage->Ended()) return Close();
    if (!FPage->TakeFrames(this, FOut, Resync)) return;
    // Frames A and B taken with Resync set go out as resync, A, B.
    if (Resync) FOut.emplace_front(LiveResyncFrame);
  }
  if (FOut.empty()) return;
  FWriting = true;
  FSocket.text(true);
  // The buffer only points at the front string, which therefore stays queued until the write
  // completes.
  FSocket.async_write(boost::asio::buffer(FOut.front()),
                      [Self = this->shared_from_this()](error_code Error, std::size_t) {
                        Self->FWriting = false;
                        if (Error) return Self->Close();
                        Self->FOut.pop_front();
                        Self->Pump();
                      });
}

template <class TStream> void TLiveSocket<TStream>::Read() {
  FSocket.async_read(FInput, [Self = this->shared_from_this()](error_code Error, std::size_t) {
    if (Error) return Self->Close();
    Self->FInput.clear();
    Self->Read();
  });
}

template <class TStream> void TLiveSocket<TStream>::Close() {
  // A failed read and a failed write can both arrive here; the first one detaches.
  if (FClosed) return;
  FClosed = true;
  FPage->Detach(this);
  error_code Ignored;
  boost::beast::get_lowest_layer(FSocket).close(Ignored);
}

template class TLiveSocket<TLoopSocket>;
template class TLiveSocket<boost::asio::ssl::stream<TLoopSocket>>;

} // namespace orvista::platform::host
