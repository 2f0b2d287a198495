// A hostile client over real HTTP: framing that could smuggle a second request,
// floods of page loads that never come back, many sessions from one address.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host_TestClient.h"
#include "host_TestHost.h"

namespace orvista::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Sends AText on one connection and reads everything until the server closes it.
std::string Exchange(uint16_t Port, const std::string& AText) {
  int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_port = htons(Port);
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval Timeout{5, 0};
  ::setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof Timeout);
  if (::connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0) {
    ::close(Socket);
    return {};
  }
  ::send(Socket, AText.data(), AText.size(), MSG_NOSIGNAL);
  std::string Received;
  char Buffer[4096];
  for (ssize_t Got; (Got = ::recv(Socket, Buffer, sizeof Buffer, 0)) > 0;)
    Received.append(Buffer, static_cast<std::size_t>(Got));
  ::close(Socket);
  return Received;
}

std::size_t Count(const std::string& Text, const std::string& What) {
  std::size_t N = 0;
  for (std::size_t At = Text.find(What); At != std::string::npos; At = Text.find(What, At + 1))
    ++N;
  return N;
}

struct TFraming {
  const char* Name;
  const char* Encoding;
};

class HostFramingTest : public HostTest, public ::testing::WithParamInterface<TFraming> {};

// Any Transfer-Encoding but a lone "chunked" leaves the body's end unknown: the
// request is refused and the connection closed, so the bytes behind it are never
// served as a request of their own.
TEST_P(HostFramingTest, IsRefusedAndNothingBehindItIsServed) {
  std::string Smuggled = "GET /host.js HTTP/1.1\r\nHost: h\r\n\r\n";
  std::string Request = "POST /callback HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: " +
                        std::string(GetParam().Encoding) +
                        "\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n" + Smuggled;
  std::string Answer = Exchange(Port(), Request);
  EXPECT_THAT(Answer, StartsWith("HTTP/1.1 400")) << Answer;
  EXPECT_EQ(Count(Answer, "HTTP/1.1 "), 1u) << Answer;
}

INSTANTIATE_TEST_SUITE_P(Encodings, HostFramingTest,
                         ::testing::Values(TFraming{"identity", "identity"},
                                           TFraming{"chunked_then_identity", "chunked, identity"},
                                           TFraming{"xchunked", "xchunked"},
                                           TFraming{"gzip", "gzip"},
                                           TFraming{"gzip_then_chunked", "gzip, chunked"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(HostTest, AChunkedBodyIsStillRead) {
  std::string Answer = Exchange(Port(), "POST /nothing HTTP/1.1\r\nHost: h\r\nConnection: close\r\n"
                                        "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
  EXPECT_THAT(Answer, StartsWith("HTTP/1.1 405")) << Answer;
}

TEST_F(HostTest, AFloodOfPageLoadsThatNeverComeBackLocksNoVisitorOut) {
  platform::TSettings Limits;
  Limits.MaxSessions = 20;
  Limits.NewSessionsPerMinute = 0;
  StartHost(Limits);
  TTestBrowser Regular(Port());
  ASSERT_EQ(Regular.LoadPage().Status, 200);
  ASSERT_EQ(Regular.CallBack("R1.Record").Status, 200);
  for (int I = 0; I < 200; ++I) {
    TTestBrowser Flood(Port());
    ASSERT_EQ(Flood.LoadPage().Status, 200) << "page load " << I;
  }
  // The flood pushed out only its own sessions.
  EXPECT_EQ(Regular.CallBack("R1.Record").Status, 200);
  TTestBrowser Newcomer(Port());
  EXPECT_EQ(Newcomer.LoadPage().Status, 200);
  EXPECT_EQ(Newcomer.CallBack("R1.Record").Status, 200);
  EXPECT_EQ(Regular.CallBack("R1.Record").Status, 200);
}

TEST_F(HostTest, NewSessionsPerAddressAreCapped) {
  platform::TSettings Limits;
  Limits.NewSessionsPerMinute = 3;
  Limits.TrustedProxy = "127.0.0.1";
  StartHost(Limits);
  auto LoadFrom = [this](const std::string& Client) {
    return SendRaw(Port(), "GET / HTTP/1.1\r\nHost: h\r\nConnection: close\r\nX-Forwarded-For: " +
                               Client + "\r\n\r\n");
  };
  for (int I = 0; I < 3; ++I)
    EXPECT_EQ(LoadFrom("198.51.100.7").Status, 200);
  THttpReply Refused = LoadFrom("198.51.100.7");
  EXPECT_EQ(Refused.Status, 503);
  EXPECT_THAT(Refused.Body, HasSubstr("too many new sessions"));
  // Only the address named last by the trusted proxy counts.
  EXPECT_EQ(LoadFrom("198.51.100.7, 203.0.113.9").Status, 200);
  // A visitor that already has its session is not counted at all.
  TTestBrowser Known(Port());
  Known.Cookie = "ovsid=" + LoadFrom("192.0.2.1").Header("set-cookie").substr(6, 32);
  for (int I = 0; I < 5; ++I)
    EXPECT_EQ(Known.LoadPage().Status, 200);
}

} // namespace
} // namespace orvista::test
