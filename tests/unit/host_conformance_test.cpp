// HTTP/1.1 as the standard has it, and what one client address may hold of the
// connections: over real HTTP on loopback, with requests written byte by byte.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host_TestClient.h"
#include "host_TestHost.h"

namespace orvista::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A connection of its own, for requests sent in pieces.
class TRawConnection {
public:
  explicit TRawConnection(uint16_t Port) {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(Port);
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The result is only stored here, since a constructor has no return value to report it with; a
    // test that depends on the connection asks Connected().
    FConnected = ::connect(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0;
  }
  // The object owns its socket, so a copy would close the same descriptor a second time.
  ~TRawConnection() { ::close(FSocket); }
  // MSG_NOSIGNAL turns a write to a connection the host has already closed into an error result;
  // without it SIGPIPE would end the whole test process.
  void Send(const std::string& Text) { ::send(FSocket, Text.data(), Text.size(), MSG_NOSIGNAL); }
  // What arrives within AWait; "closed" once the host has closed the connection.
  std::string Receive(std::chrono::milliseconds AWait) {
    std::string Received;
    pollfd Poll{FSocket, POLLIN, 0};
    // The deadline is fixed once, so an answer that trickles in piece by piece cannot stretch the
    // wait beyond AWait.
    auto Deadline = std::chrono::steady_clock::now() + AWait;
    while (std::chrono::steady_clock::now() < Deadline) {
      auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
          Deadline - std::chrono::steady_clock::now());
      if (::poll(&Poll, 1, static_cast<int>(Left.count())) <= 0) break;
      char Buffer[4096];
      ssize_t Got = ::recv(FSocket, Buffer, sizeof Buffer, 0);
      // An orderly close (0) and an error such as a reset (-1) both count as closed. Bytes that
      // came before stay in front, so a result of exactly "closed" means the host sent nothing at
      // all.
      if (Got <= 0) return Received + "closed";
      Received.append(Buffer, static_cast<std::size_t>(Got));
      // A blank line ends a header, so an answer returns without using up the wait. Body bytes not
      // read by then stay in the socket for the next call.
      if (Received.find("\r\n\r\n") != std::string::npos) break;
    }
    return Received;
  }
  bool Connected() const { return FConnected; }

private:
  int FSocket = -1;
  bool FConnected = false;
};

TEST_F(HostTest, RequestsAreTakenAsHttp11Defines) {
  struct TCase {
    const char* Name;
    std::string Request;
    int Status;
  } Cases[] = {
      {"no Host", "GET /host.js HTTP/1.1\r\nConnection: close\r\n\r\n", 400},
      {"two Host headers",
       "GET /host.js HTTP/1.1\r\nHost: a\r\nHost: b\r\nConnection: close\r\n\r\n", 400},
      {"HTTP/1.0 without Host", "GET /host.js HTTP/1.0\r\n\r\n", 200},
      {"absolute form",
       "GET http://127.0.0.1/host.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 200},
      {"absolute form, any case, with a port and a query",
       "GET HTTP://Example.org:8080/maps/api/js?v=3 HTTP/1.1\r\nHost: x\r\nConnection: "
       "close\r\n\r\n",
       200},
      {"absolute form without a path",
       "GET http://127.0.0.1 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 200},
      {"an expectation the host cannot meet",
       "POST /callback HTTP/1.1\r\nHost: h\r\nExpect: 200-ok\r\nContent-Length: 3\r\n\r\nabc", 417},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(SendRaw(Port(), C.Request).Status, C.Status) << C.Name;
}

TEST_F(HostTest, AClientThatExpects100ContinueIsAskedForItsBody) {
  TRawConnection Connection(Port());
  // The header announces three bytes but holds them back, and the odd case of 100-Continue checks
  // that the expectation is matched in any case.
  Connection.Send("POST /nothing HTTP/1.1\r\nHost: h\r\nExpect: 100-Continue\r\n"
                  "Content-Length: 3\r\nConnection: close\r\n\r\n");
  // The whole text is compared, so a final status sent along with the interim answer would fail
  // here. The 405 may follow only once the body is in.
  EXPECT_EQ(Connection.Receive(std::chrono::milliseconds(500)), "HTTP/1.1 100 Continue\r\n\r\n");
  Connection.Send("abc");
  EXPECT_THAT(Connection.Receive(std::chrono::seconds(2)), StartsWith("HTTP/1.1 405"));
}

TEST_F(HostTest, MediaTypesAreComparedWithoutRegardToCase) {
  TTestBrowser Browser(Port());
  ASSERT_EQ(Browser.LoadPage().Status, 200);
  // The same valid callback goes out each time, so the status depends on the media type alone.
  auto Post = [&](const std::string& Type) {
    return Browser
        .Post("/callback",
              {{"ov-callback", "R1.Record"},
               {"ov-token", Browser.Token},
               {"ov-event", "onTest"},
               {"ov-changed", ""}},
              Type)
        .Status;
  };
  EXPECT_EQ(Post("Application/X-WWW-Form-URLEncoded"), 200);
  // The space before the semicolon and the charset parameter are not part of the type that is
  // compared.
  EXPECT_EQ(Post("application/x-www-form-urlencoded ; charset=UTF-8"), 200);
  EXPECT_EQ(Post("text/plain"), 415);
}

TEST_F(HostTest, OneAddressHoldsItsShareOfConnectionsAndAStalledHeaderIsDropped) {
  platform::TSettings Limits;
  Limits.MaxConnectionsPerAddress = 4;
  Limits.HeaderTimeoutSeconds = 1;
  StartHost(Limits);
  // Held by pointer, because a growing vector would copy the connections themselves, and
  // destroying the old ones would close sockets still in use.
  std::vector<std::unique_ptr<TRawConnection>> Held;
  for (int I = 0; I < 4; ++I) {
    Held.push_back(std::make_unique<TRawConnection>(Port()));
    Held.back()->Send("GET / HTTP/1.1\r\nHost: h\r\n"); // a header that never ends
  }
  TRawConnection Fifth(Port());
  // The kernel completes the handshake before the host accepts, so even a connection over the
  // limit of 4 connects; the refusal shows only as a close without an answer.
  ASSERT_TRUE(Fifth.Connected());
  EXPECT_EQ(Fifth.Receive(std::chrono::seconds(1)), "closed");
  // The stalled headers are dropped after the header time, and the address may
  // connect again.
  for (auto& Connection : Held)
    EXPECT_EQ(Connection->Receive(std::chrono::seconds(3)), "closed");
  Held.clear();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(SendRaw(Port(), "GET /host.js HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n").Status,
            200);

  // Between requests a connection may wait longer than the header time.
  TRawConnection KeptAlive(Port());
  KeptAlive.Send("GET /host.js HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_THAT(KeptAlive.Receive(std::chrono::seconds(1)), StartsWith("HTTP/1.1 200"));
  // 2.5 seconds is well over the 1 second header time, so a header timer left running between
  // requests would have closed the connection before the second one.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  KeptAlive.Send("GET /host.js HTTP/1.1\r\nHost: h\r\n\r\n");
  EXPECT_THAT(KeptAlive.Receive(std::chrono::seconds(1)), StartsWith("HTTP/1.1 200"));
}

} // namespace
} // namespace orvista::test
