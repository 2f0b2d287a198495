/*
 * Sends real HTTP requests over loopback sockets and checks what HttpGet and HttpPost put in their
 * THttpResult. A test first registers answers by path on a fixture server, or writes the raw bytes
 * itself, then makes the call and compares the result, sometimes also with the requests the server
 * recorded. Reached tells whether the exchange completed, Succeeded whether its status was good as
 * well, and ErrorCode is nonzero when it broke off. Limits and the services key come from shared
 * settings, which ScopedSettings changes for one test, so it has to be in place before the
 * request.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <atomic>

#include "fixtures/FixtureServer.h"
#include "fixtures/RawServer.h"
#include "orvista/IWOrvistaConst.h"
#include "orvista/platform/HttpClient.h"
#include "orvista/platform/SysUtils.h"

using namespace orvista::platform;
using orvista::test::FixtureRequest;
using orvista::test::FixtureResponse;
using orvista::test::FixtureServer;
using orvista::test::ScopedSettings;

namespace {
std::string BinaryBody() {
  // 2500 bytes with NULs and every byte value: nothing may be decoded or cut.
  std::string Body;
  // 2499 is 9 * 256 + 195, so the values wrap nine times and the last byte is 195; a body cut at
  // the first NUL would be empty.
  for (int I = 0; I < 2500; ++I)
    Body.push_back(static_cast<char>(I % 256));
  return Body;
}
} // namespace

TEST(HttpClient, ReturnsBodyStatusAndTypeExactly) {
  FixtureServer Server;
  Server.Answer("/data", FixtureResponse{200, "application/octet-stream", BinaryBody(), {}});
  Server.Answer("/missing", FixtureResponse{404, "text/html", "<h1>not here</h1>", {}});

  // The answer was registered for "/data" alone: the query takes no part in finding it.
  THttpResult Ok = HttpGet(Server.BaseUrl() + "/data?x=1");
  EXPECT_TRUE(Ok.Reached);
  EXPECT_TRUE(Ok.Succeeded());
  EXPECT_EQ(Ok.Status, 200);
  EXPECT_EQ(Ok.Body, BinaryBody());
  EXPECT_EQ(Ok.ContentType, "application/octet-stream");

  // An error status still delivers its page; deciding what it means is the caller's job.
  THttpResult Missing = HttpGet(Server.BaseUrl() + "/missing");
  EXPECT_TRUE(Missing.Reached);
  EXPECT_FALSE(Missing.Succeeded());
  EXPECT_EQ(Missing.Status, 404);
  EXPECT_EQ(Missing.Body, "<h1>not here</h1>");
}

TEST(HttpClient, SendsNoCacheUserAgentAndCleanExtraHeaders) {
  FixtureServer Server;
  Server.Answer("/h", FixtureResponse{200, "text/plain", "ok", {}});

  THttpGetOptions Options;
  Options.UserAgent = "Probe/1.0";
  // The third entry would become two header lines on the wire. The checks below expect the whole
  // entry to be dropped, not just the part after the line break, and the empty entry to do no harm
  // to its neighbours.
  Options.Headers = {"X-One: 1", "", "X-Two: a\r\nX-Injected: yes"};
  ASSERT_TRUE(HttpGet(Server.BaseUrl() + "/h?q=a%20b", Options).Succeeded());
  ASSERT_TRUE(HttpGet(Server.BaseUrl() + "/h").Succeeded());

  // The two calls ran one after the other, so index 0 is the request with options and index 1 the
  // plain one.
  auto Requests = Server.Requests();
  ASSERT_EQ(Requests.size(), 2u);
  const FixtureRequest& First = Requests[0];
  EXPECT_EQ(First.Method, "GET");
  // The target is compared undecoded: "%20" must reach the server as it was written in the URL.
  EXPECT_EQ(First.Target, "/h?q=a%20b");
  EXPECT_EQ(First.Header("Cache-Control"), "no-cache");
  EXPECT_EQ(First.Header("Pragma"), "no-cache");
  EXPECT_EQ(First.Header("User-Agent"), "Probe/1.0");
  EXPECT_EQ(First.Header("X-One"), "1");
  EXPECT_FALSE(First.HasHeader("X-Two"));
  EXPECT_FALSE(First.HasHeader("X-Injected"));
  // Without a user agent none is sent; the cache headers always are.
  EXPECT_FALSE(Requests[1].HasHeader("User-Agent"));
  EXPECT_EQ(Requests[1].Header("Pragma"), "no-cache");
}

TEST(HttpClient, FollowsRedirectsOverHttpOnly) {
  FixtureServer Server;
  Server.Answer("/old", FixtureResponse{302, "text/plain", "", {{"Location", "/new"}}});
  Server.Answer("/new", FixtureResponse{200, "text/plain", "moved here", {}});
  Server.Answer("/to-file",
                FixtureResponse{302, "text/plain", "", {{"Location", "file:///etc/passwd"}}});

  THttpResult Moved = HttpGet(Server.BaseUrl() + "/old");
  EXPECT_TRUE(Moved.Succeeded());
  EXPECT_EQ(Moved.Body, "moved here");
  EXPECT_EQ(Moved.EffectiveUrl, Server.BaseUrl() + "/new");

  THttpResult ToFile = HttpGet(Server.BaseUrl() + "/to-file");
  // The server did answer with a 302, yet the result counts as not reached, because the redirect's
  // target was refused.
  EXPECT_FALSE(ToFile.Reached);
  EXPECT_NE(ToFile.ErrorCode, 0);
  EXPECT_EQ(ToFile.Body.find("root:"), std::string::npos);
}

TEST(HttpClient, APostStaysAPostOnEveryRedirect) {
  FixtureServer Server, Other;
  // Sends the method and body back, so a redirect that turned the POST into a GET or lost its body
  // shows in the answer's text.
  auto Echo = [](const FixtureRequest& R) {
    return FixtureResponse{200, "text/plain", R.Method + " " + R.Body, {}};
  };
  Server.Answer("/to", Echo);
  Other.Answer("/to", Echo);
  // Clients commonly turn a POST into a GET on 301, 302 and 303, while 307 and 308 keep the method
  // by definition. Each code is tried within one server and across to a second one, ten
  // combinations in all.
  for (const int Code : {301, 302, 303, 307, 308})
    for (const FixtureServer* Target : {&Server, &Other}) {
      Server.Answer(
          "/from",
          FixtureResponse{Code, "text/plain", "moved", {{"Location", Target->BaseUrl() + "/to"}}});
      THttpGetOptions Options;
      Options.Headers = {"Content-Type: application/json"};
      THttpResult Result = HttpPost(Server.BaseUrl() + "/from", "{\"a\":1}", Options);
      EXPECT_TRUE(Result.Succeeded()) << Code;
      EXPECT_EQ(Result.Body, "POST {\"a\":1}") << Code;
    }
}

TEST(HttpClient, TheServicesKeyNeverFollowsARedirectToAnotherHost) {
  // '/', '+' and '&' change under percent-encoding, so the key has two spellings in a URL:
  // "k3y/+&" and "k3y%2F%2B%26".
  constexpr const char* Key = "k3y/+&";
  FixtureServer Endpoint, Other;
  // Answers whatever path it is asked for, so a request that slips through shows both as this body
  // and in the request count.
  Other.AnswerPrefix("/", [](const FixtureRequest&) {
    return FixtureResponse{200, "text/plain", "stolen", {}};
  });
  // The other host's address, keeping the path and query: a key in the query
  // would travel along.
  Endpoint.AnswerPrefix("/away", [&](const FixtureRequest& R) {
    return FixtureResponse{302, "text/plain", "moved", {{"Location", Other.BaseUrl() + R.Target}}};
  });
  Endpoint.AnswerPrefix("/near", [](const FixtureRequest& R) {
    // Query comes without its '?', which is put back here. For the header cases it is empty and
    // the target becomes "/here?".
    return FixtureResponse{307, "text/plain", "moved", {{"Location", "/here?" + R.Query}}};
  });
  Endpoint.Answer("/here", [](const FixtureRequest& R) {
    // Echoes the method and the key header, which proves that both survive a redirect on the same
    // host.
    return FixtureResponse{200, "text/plain", R.Method + " " + R.Header("X-Goog-Api-Key"), {}};
  });
  Endpoint.Answer("/loop", FixtureResponse{302, "text/plain", "", {{"Location", "/loop?key=k3y"}}});
  ScopedSettings Use([&](TSettings& S) { S.ServicesApiKey = Key; });

  // The raw spelling ends in '&', which is also the separator of parameters: splitting the query
  // there would yield only "k3y/+". The "%zz" case checks that a broken escape earlier in the
  // query does not hide the key after it.
  struct Case {
    const char* Name;
    std::string Query;
    std::vector<std::string> Headers;
    bool Post;
  } Cases[] = {
      {"key in a header", "", {std::string("X-Goog-Api-Key: ") + Key}, false},
      {"key in a header of a POST", "", {std::string("X-Goog-Api-Key: ") + Key}, true},
      {"key in the query, encoded", "?a=1&key=k3y%2F%2B%26", {}, false},
      {"key in the query, as it is", "?key=k3y/+&", {}, false},
      {"key after a malformed escape", "?q=%zz&key=k3y%2F%2B%26", {}, false},
  };
  for (const Case& C : Cases) {
    THttpGetOptions Options;
    Options.Headers = C.Headers;
    auto Send = [&](const std::string& Path) {
      const std::string Url = Endpoint.BaseUrl() + Path + C.Query;
      return C.Post ? HttpPost(Url, "{}", Options) : HttpGet(Url, Options);
    };
    // Not followed: the redirect comes back as it was sent.
    THttpResult Away = Send("/away");
    EXPECT_TRUE(Away.Reached) << C.Name;
    EXPECT_EQ(Away.Status, 302) << C.Name;
    EXPECT_EQ(Away.Body, "moved") << C.Name;
    // On the endpoint's own host it is followed, with the same method.
    THttpResult Near = Send("/near");
    EXPECT_TRUE(Near.Succeeded()) << C.Name;
    // With the key in the query there is no key header to echo, so the expected body is just "GET
    // " with its trailing space.
    EXPECT_EQ(Near.Body, std::string(C.Post ? "POST " : "GET ") + (C.Headers.empty() ? "" : Key))
        << C.Name;
    // rfind from position 0 is a prefix test; the query that follows differs from case to case.
    EXPECT_EQ(Near.EffectiveUrl.rfind(Endpoint.BaseUrl() + "/here", 0), 0u) << C.Name;
  }
  // One count covers both requests of all the cases. It must come before the keyless request
  // below, which does reach the other host.
  EXPECT_EQ(Other.RequestCount(), 0u);

  // The path redirects to itself, so only the limit on the number of redirects can end this call.
  THttpResult Loop = HttpGet(Endpoint.BaseUrl() + "/loop?key=k3y/+%26");
  EXPECT_FALSE(Loop.Reached);
  EXPECT_EQ(Loop.ErrorCode, 47); // CURLE_TOO_MANY_REDIRECTS, as when the library follows
  // A request without the key follows a redirect anywhere, as before.
  THttpResult Keyless = HttpGet(Endpoint.BaseUrl() + "/away?q=1");
  EXPECT_EQ(Keyless.Body, "stolen");
  EXPECT_EQ(Other.RequestCount(), 1u);
}

TEST(HttpClient, ReportsFailuresWithoutRaising) {
  FixtureServer Server;
  Server.Answer("/drop", FixtureResponse{200, "text/plain", "", {}, /*Disconnect=*/true});
  // The cases fail at different stages: connecting, choosing the protocol, parsing the URL (the
  // bracket is never closed) and waiting for the answer. Each must come back as a result with a
  // code and a message, not as an exception.
  struct Case {
    const char* Name;
    std::string Url;
  } Cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(orvista::test::UnusedLoopbackPort()) + "/"},
      {"other scheme", "file:///etc/passwd"},
      {"malformed", "http://[bad"},
      {"dropped connection", Server.BaseUrl() + "/drop"},
  };
  for (const Case& C : Cases) {
    THttpResult Result = HttpGet(C.Url);
    EXPECT_FALSE(Result.Reached) << C.Name;
    EXPECT_FALSE(Result.Succeeded()) << C.Name;
    EXPECT_NE(Result.ErrorCode, 0) << C.Name;
    EXPECT_FALSE(Result.ErrorMessage.empty()) << C.Name;
    EXPECT_TRUE(Result.Body.empty()) << C.Name;
  }
}

TEST(HttpClient, StopsAtTheTotalTimeoutFromSettings) {
  FixtureServer Server;
  Server.Answer("/slow", [](const FixtureRequest&) {
    // Ten times the timeout set below, so the client gives up long before the answer is ready.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return FixtureResponse{200, "text/plain", "late", {}};
  });
  ScopedSettings Use([](TSettings& S) { S.HttpTotalTimeoutMs = 50; });
  THttpResult Result = HttpGet(Server.BaseUrl() + "/slow");
  EXPECT_FALSE(Result.Reached);
  EXPECT_NE(Result.ErrorCode, 0);
}

TEST(HttpClient, AnswerSizeLimitFromSettings) {
  EXPECT_EQ(SettingsFromEnvironment().HttpMaxAnswerBytes, 32u << 20);
  constexpr size_t Limit = 1000;
  ScopedSettings Use([](TSettings& S) { S.HttpMaxAnswerBytes = Limit; });
  // A length declared up front, and a body that just runs until the connection closes.
  orvista::test::RawServer Server([](orvista::test::RawConnection& C) {
    // The limit is inclusive: 1000 bytes pass and 1001 fail.
    size_t Size = C.Head.find("/over") != std::string::npos ? Limit + 1 : Limit;
    bool Declared = C.Head.find("/declared") != std::string::npos;
    C.Write(std::string("HTTP/1.1 200 OK\r\nConnection: close\r\n") +
            (Declared ? "Content-Length: " + std::to_string(Size) + "\r\n" : "") + "\r\n" +
            std::string(Size, 'x'));
  });
  for (const char* Path : {"/declared/at", "/declared/over", "/close/at", "/close/over"}) {
    THttpResult Result = HttpGet(Server.BaseUrl() + Path);
    if (std::string_view(Path).ends_with("/at")) {
      EXPECT_TRUE(Result.Succeeded()) << Path << ": " << Result.ErrorMessage;
      EXPECT_EQ(Result.Body.size(), Limit) << Path;
    } else {
      EXPECT_FALSE(Result.Reached) << Path;
      EXPECT_EQ(Result.ErrorCode, 63) << Path; // CURLE_FILESIZE_EXCEEDED
      EXPECT_EQ(Result.ErrorMessage,
                "answer larger than the limit of 1000 bytes (ORVISTA_HTTP_MAX_ANSWER_BYTES)");
      // The result may keep what arrived before the failure, but no more than the limit.
      EXPECT_LE(Result.Body.size(), Limit) << Path;
    }
  }
}

TEST(HttpClient, EndlessAnswerStopsAtTheLimitAndRaisesInTheDirectionsFetch) {
  constexpr size_t Limit = 1 << 20;
  ScopedSettings Use([](TSettings& S) { S.HttpMaxAnswerBytes = Limit; });
  // Atomic because the server's handler adds to it while the test reads it. Both requests below go
  // through that handler, so the final bound covers their sum.
  std::atomic<size_t> Sent{0};
  orvista::test::RawServer Server([&Sent](orvista::test::RawConnection& C) {
    C.Write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
    // 64 KiB, offered up to 8192 times; the loop ends earlier once a write fails because the
    // client has closed the connection.
    const std::string Piece(64 << 10, '{');
    // 512 MiB on offer: far more than the client may take or the sockets buffer.
    for (int I = 0; I < 8192 && C.Write(Piece); ++I)
      Sent += Piece.size();
  });
  THttpResult Result = HttpGet(Server.BaseUrl() + "/endless");
  EXPECT_EQ(Result.ErrorCode, 63);
  EXPECT_LE(Result.Body.size(), Limit);
  // The body that directions read fails as itself instead of arriving cut short.
  try {
    // HttpGet reports the failure in its result, whereas this call throws, with the URL put in
    // front of the same message.
    orvista::HttpsGet(Server.BaseUrl() + "/endless", "");
    ADD_FAILURE() << "no error";
  } catch (const Exception& Error) {
    EXPECT_EQ(std::string(Error.what()), "Cannot read URL " + Server.BaseUrl() +
                                             "/endless: answer larger than the limit of 1048576 "
                                             "bytes (ORVISTA_HTTP_MAX_ANSWER_BYTES)");
  }
  // Reading stopped at the limit: the server got rid of little more than the
  // limit plus what the sockets hold, nowhere near what it offered.
  EXPECT_LT(Sent.load(), size_t{64} << 20);
}

TEST(HttpClient, TrickleFailsAtTheLowSpeedLimitWithoutAnyTimeout) {
  EXPECT_EQ(SettingsFromEnvironment().HttpLowSpeedBytes, 1);
  EXPECT_EQ(SettingsFromEnvironment().HttpLowSpeedSeconds, 30);
  ScopedSettings Use([](TSettings& S) {
    S.HttpTotalTimeoutMs = 0; // none: only the speed limit can end the call
    // Ten times the rate at which the server below sends, so the transfer counts as too slow after
    // one second.
    S.HttpLowSpeedBytes = 100;
    S.HttpLowSpeedSeconds = 1;
  });
  // One byte every 100 ms, 10 bytes a second, for up to a minute.
  orvista::test::RawServer Server([](orvista::test::RawConnection& C) {
    C.Write("HTTP/1.1 200 OK\r\nContent-Length: 600\r\n\r\n");
    // Stops as soon as a write or pause returns false, so the server need not trickle on for the
    // full minute after the client has left.
    for (int I = 0; I < 600 && C.Write("x") && C.Pause(100); ++I) {
    }
  });
  THttpResult Result = HttpGet(Server.BaseUrl() + "/trickle");
  EXPECT_FALSE(Result.Reached);
  EXPECT_EQ(Result.ErrorCode, 28); // CURLE_OPERATION_TIMEDOUT
  // The status line had arrived before the transfer was given up, so a status of 200 alone does
  // not mean that the body is complete; Reached does.
  EXPECT_EQ(Result.Status, 200);
  EXPECT_LT(Result.Body.size(), 600u);
}

TEST(HttpClient, ServesSeveralThreadsAtOnce) {
  FixtureServer Server;
  Server.Answer("/echo", [](const FixtureRequest& R) {
    return FixtureResponse{200, "text/plain", R.Query, {}};
  });
  std::vector<std::thread> Threads;
  // Sized before the threads start and never resized: each thread appends only to its own element,
  // so no lock is needed.
  std::vector<std::string> Bodies(8);
  for (int T = 0; T < 8; ++T)
    Threads.emplace_back([&, T] {
      for (int I = 0; I < 5; ++I) {
        THttpResult R = HttpGet(Server.BaseUrl() + "/echo?" + std::to_string(T));
        // A failed request adds nothing, which leaves that thread's string shorter than five
        // characters.
        if (R.Succeeded()) Bodies[T] += R.Body;
      }
    });
  for (auto& Thread : Threads)
    Thread.join();
  // Thread 3, for instance, must have collected "33333"; another digit would mean that answers
  // were mixed up between threads.
  for (int T = 0; T < 8; ++T)
    EXPECT_EQ(Bodies[T], std::string(5, static_cast<char>('0' + T)));
  EXPECT_EQ(Server.RequestCount(), 40u);
}

TEST(HttpClient, HeaderLinesCutsABlockAtAnyLineBreak) {
  EXPECT_TRUE(HeaderLines("").empty());
  EXPECT_EQ(HeaderLines("A: 1"), (std::vector<std::string>{"A: 1"}));
  // "\r\n" counts as one break, not two, and the blank line that ends a header block adds no empty
  // entry.
  EXPECT_EQ(HeaderLines("A: 1\r\nB: 2\nC: 3\rD: 4\r\n\r\n"),
            (std::vector<std::string>{"A: 1", "B: 2", "C: 3", "D: 4"}));
}
