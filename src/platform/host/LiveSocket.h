// A page's live connection: a WebSocket that the host's connection became once
// the page was authenticated (session cookie, page token, Origin). It sends the
// page's frames in sequence order, one at a time, and reads only to notice the
// browser going (messages from it are ignored, and bounded).
#pragma once

#include <deque>
#include <memory>
#include <string>

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include "platform/host/ConnectionShared.h"
#include "platform/host/HttpMessage.h"
#include "platform/host/LivePage.h"

namespace orvista::platform::host {

template <class TStream>
class TLiveSocket : public TLiveSink,
                    public TConnectionEnd,
                    public std::enable_shared_from_this<TLiveSocket<TStream>> {
public:
  TLiveSocket(TStream&& AStream, THttpRequest&& ARequest, std::shared_ptr<TLivePage> APage,
              uint64_t ASince, TConnectionShared& AShared);
  ~TLiveSocket() override;
  // A stopping server: the page is told the host is going away, and reconnects
  // (to another host, behind a proxy).
  void CloseWhenIdle() override;
  void CloseNow() override;
  // Answers the upgrade and starts sending.
  void Start();
  void FramesAdded() override;

private:
  void Pump();
  void Read();
  void Close();

  boost::beast::websocket::stream<TStream> FSocket;
  THttpRequest FRequest;
  std::shared_ptr<TLivePage> FPage;
  uint64_t FSince;
  bool FOpen = false;
  bool FWriting = false;
  bool FClosed = false;
  std::deque<std::string> FOut;
  boost::beast::flat_buffer FInput;
  TConnectionShared& FShared;
};

// The text a page is sent when it must load itself again.
inline constexpr std::string_view LiveResyncFrame = "resync";

} // namespace orvista::platform::host
