// What a server's connections (HTTP and live) share with it: their limits, the
// counts a stop waits on, and the list a stop closes them through; and the socket
// and timer types bound to a loop's own executor.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "platform/host/ConnectionsPerAddress.h"

namespace orvista::platform::host {

class TRequestRouter;

struct TConnectionLimits {
  std::size_t MaxBodyBytes;
  std::size_t MaxHeaderBytes;
  // How long a connection may wait for its first request's header, or take to send
  // the rest of a header it has begun; the idle limit applies between requests.
  std::chrono::seconds HeaderTimeout{10};
};

// A socket and timer bound to their loop's own executor type rather than the
// type-erased one: each step of a composed read or write then calls the loop
// directly instead of through a polymorphic executor.
using TLoopSocket =
    boost::asio::ip::tcp::socket::rebind_executor<boost::asio::io_context::executor_type>::other;
using TLoopTimer =
    boost::asio::steady_timer::rebind_executor<boost::asio::io_context::executor_type>::other;

// What a stopping server asks of each open connection.
class TConnectionEnd {
public:
  virtual ~TConnectionEnd() = default;
  // Closes the connection on its own loop, unless a request of it is being handled.
  virtual void CloseWhenIdle() = 0;
  // Once the loops have stopped: closes what a graceful close left open (a live
  // connection waiting for the page's reply to its close).
  virtual void CloseNow() {}
};

// What the connections of one server share with it.
struct TConnectionShared {
  TRequestRouter& Router;
  TConnectionLimits Limits;
  std::atomic<std::size_t> Open{0};     // connections open now
  std::atomic<std::size_t> InFlight{0}; // requests read and not yet answered
  std::atomic<bool> Stopping{false};    // requests read from now on are refused
  // Every open connection, so that a stop can close the ones waiting for a request:
  // ending the loops alone would leave their sockets open, and their clients waiting.
  std::mutex ConnectionsMutex{};
  std::unordered_set<TConnectionEnd*> Connections{};
  // The connections each client address holds (trusted proxies are not counted).
  TConnectionsPerAddress PerAddress{0};
  std::vector<std::string> TrustedProxies{}; // canonical addresses
  // Answers over TLS carry Strict-Transport-Security.
  bool Hsts = true;

  void CloseIdleConnections() {
    std::lock_guard Lock(ConnectionsMutex);
    for (TConnectionEnd* Connection : Connections)
      Connection->CloseWhenIdle();
  }
  // Only while no loop runs.
  void CloseRemainingConnections() {
    std::lock_guard Lock(ConnectionsMutex);
    for (TConnectionEnd* Connection : Connections)
      Connection->CloseNow();
  }
};

} // namespace orvista::platform::host
