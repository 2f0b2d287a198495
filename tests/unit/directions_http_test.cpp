// HttpsGet, the fetch of the directions request, against loopback servers.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "fixtures/FixtureServer.h"
#include "orvista/IWOrvistaConst.h"

namespace orvista {
namespace {

using test::FixtureResponse;
using test::FixtureServer;

// Turns the outcome of a fetch into text, so a test can compare the whole message in one line. The
// body is discarded, and an exception of another type passes through and fails the test.
std::string ErrorOf(const std::string& Url) {
  try {
    HttpsGet(Url, "");
  } catch (const Exception& E) {
    return E.Message();
  }
  return "no error";
}

TEST(HttpsGet, SendsItsUserAgentAndTheGivenHeaderLinesOnly) {
  FixtureServer Server;
  Server.Answer("/h", FixtureResponse{200, "text/plain", "ok", {}});
  EXPECT_EQ(HttpsGet(Server.BaseUrl() + "/h", ""), "ok");
  EXPECT_EQ(HttpsGet(Server.BaseUrl() + "/h", "X-One: 1\r\nX-Two: two words"), "ok");

  // The requests are kept in order of arrival: index 0 is the call without extra headers, index 1
  // the call with two header lines split by CRLF.
  auto Requests = Server.Requests();
  ASSERT_EQ(Requests.size(), 2u);
  for (const auto& Request : Requests) {
    EXPECT_EQ(Request.Header("User-Agent"), kHttpsGetUserAgent);
    // Every request goes to the server, never to a cache.
    EXPECT_EQ(Request.Header("Cache-Control"), "no-cache");
  }
  // Headers given to one call must not show up in another. The first request was sent without any,
  // so X-One has to be absent there.
  EXPECT_FALSE(Requests[0].HasHeader("X-One"));
  EXPECT_EQ(Requests[1].Header("X-One"), "1");
  EXPECT_EQ(Requests[1].Header("X-Two"), "two words");
}

TEST(HttpsGet, ReturnsEveryBodyByteForByteWhateverTheStatus) {
  std::string Binary;
  // 7 and 256 share no factor, so the pattern runs through all 256 byte values, zero, CR and LF
  // included, before it repeats. A fetch that stopped at a zero byte or translated line ends would
  // return a different string.
  for (int I = 0; I < 2500; ++I)
    Binary.push_back(static_cast<char>((I * 7) % 256));
  FixtureServer Server;
  Server.Answer("/bin", FixtureResponse{200, "application/octet-stream", Binary, {}});
  Server.Answer("/missing", FixtureResponse{404, "text/html", "<h1>gone</h1>", {}});
  Server.Answer("/fail", FixtureResponse{500, "application/json", "{\"status\":\"x\"}", {}});
  Server.Answer("/old", FixtureResponse{302, "text/plain", "moved", {{"Location", "/bin"}}});
  EXPECT_EQ(HttpsGet(Server.BaseUrl() + "/bin", ""), Binary);
  EXPECT_EQ(HttpsGet(Server.BaseUrl() + "/missing", ""), "<h1>gone</h1>");
  EXPECT_EQ(HttpsGet(Server.BaseUrl() + "/fail", ""), "{\"status\":\"x\"}");
  // The redirect is followed: the result is the body of /bin, not the "moved" text of the 302
  // answer itself.
  EXPECT_EQ(HttpsGet(Server.BaseUrl() + "/old", ""), Binary);
}

TEST(HttpsGet, AServerThatCannotBeReachedRaisesCannotOpenUrl) {
  const std::string Closed =
      "http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/maps?a=1";
  EXPECT_EQ(ErrorOf(Closed), "Cannot open URL " + Closed);
  FixtureServer Server;
  Server.Answer("/drop", FixtureResponse{200, "", "", {}, true});
  // Here the server is listening, unlike the closed port above, yet the caller sees the same
  // message with its own URL.
  EXPECT_EQ(ErrorOf(Server.BaseUrl() + "/drop"), "Cannot open URL " + Server.BaseUrl() + "/drop");
  EXPECT_EQ(ErrorOf("not a url"), "Cannot open URL not a url");
}

TEST(HttpsGet, AnAnswerThatBreaksOffKeepsTheBytesReceived) {
  // A raw server that promises 5000 bytes, sends 1000 and closes.
  int Listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(Listener, 0);
  // The port stays zero from the value initialization, so bind picks a free one and getsockname
  // below reads back which it was.
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0);
  // Listening starts before the thread does, so a connection made before accept runs waits in the
  // queue and is not refused.
  ASSERT_EQ(listen(Listener, 1), 0);
  socklen_t Length = sizeof Address;
  getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length);
  const std::string Part(1000, 'p');
  // Serves one connection and ends. Part is captured by reference, so the thread has to be joined
  // before Part goes out of scope.
  std::thread Serve([Listener, &Part] {
    int Client = accept(Listener, nullptr, nullptr);
    if (Client < 0) return;
    char Request[4096];
    (void)!read(Client, Request, sizeof Request);
    std::string Answer = "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + Part;
    (void)!write(Client, Answer.data(), Answer.size());
    close(Client);
  });
  const std::string Url = "http://127.0.0.1:" + std::to_string(ntohs(Address.sin_port)) + "/x";
  std::string Body;
  // A non-fatal check on purpose of control flow: a fatal one would leave the test body here and
  // destroy a thread that is still joinable, which terminates the process.
  EXPECT_NO_THROW(Body = HttpsGet(Url, ""));
  EXPECT_EQ(Body, Part);
  Serve.join();
  close(Listener);
}

} // namespace
} // namespace orvista
