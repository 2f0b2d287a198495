// Live pages over a real WebSocket on 127.0.0.1: the upgrade is refused without
// the page's own origin, session and token; a post's scripts arrive numbered in
// the page's one sequence with the callbacks' answers; a reconnect is brought up
// to date; a coalesced post replaces one that has not run; a post to an ended
// session is refused.
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host_TestClient.h"
#include "orvista/platform/HttpServer.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWControl.h"
#include "orvista/platform/IWRenderContext.h"

namespace orvista::test {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
using boost::asio::ip::tcp;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The handle its page took while its form was built, and the scripts to post.
struct TLiveShared {
  std::mutex Mutex;
  platform::TSessionHandle Handle;
  std::atomic<int> Runs{0};
};

class TSayer : public platform::TIWControl {
public:
  using TIWControl::TIWControl;
  std::string ClassName() const override { return "TSayer"; }
  std::unique_ptr<platform::TIWHTMLTag>
  RenderHTML(platform::TIWBaseHTMLComponentContext* AContext) override {
    platform::TIWApplication* App = AContext->WebApplication();
    KeepCallBack(App->RegisterCallBack("SAY.Hello", [App](platform::TStrings*) {
      App->CallBackResponse()->AddJavaScriptToExecute("hello();");
    }));
    return platform::TIWHTMLTag::CreateTag("DIV");
  }
};

struct TLiveHost {
  std::shared_ptr<TLiveShared> Shared = std::make_shared<TLiveShared>();
  std::unique_ptr<platform::THttpServer> Server;
  explicit TLiveHost(platform::TSettings Settings = {}) {
    Settings.HostPort = 0;
    Settings.ContentSecurityPolicy = false;
    auto Share = Shared;
    Server = std::make_unique<platform::THttpServer>(
        [Share](platform::TIWApplication* App) {
          auto Form = std::make_unique<platform::TIWForm>();
          (new TSayer(Form.get()))->SetName("SAY");
          std::lock_guard Lock(Share->Mutex);
          Share->Handle = App->SessionHandle();
          return Form;
        },
        std::make_shared<platform::TSettings>(Settings));
    Server->Start();
  }
  platform::TSessionHandle Handle() {
    std::lock_guard Lock(Shared->Mutex);
    return Shared->Handle;
  }
};

// The page id that the page's live script names.
std::string LivePageId(const std::string& Page) {
  std::size_t At = Page.find("data-page=\"");
  if (At == std::string::npos) return {};
  At += 11;
  return Page.substr(At, Page.find('"', At) - At);
}

struct TLiveClient {
  boost::asio::io_context Context;
  websocket::stream<tcp::socket> Socket{Context};
  // Opens /live with the browser's cookie; the error of the handshake, if any.
  beast::error_code Open(uint16_t Port, const TTestBrowser& Browser, const std::string& PageId,
                         const std::string& Token, const std::string& Origin, uint64_t Since = 0) {
    tcp::resolver Resolver(Context);
    boost::asio::connect(Socket.next_layer(), Resolver.resolve("127.0.0.1", std::to_string(Port)));
    std::string Host = "127.0.0.1:" + std::to_string(Port);
    Socket.set_option(websocket::stream_base::decorator([&](websocket::request_type& Request) {
      Request.set(beast::http::field::cookie, Browser.Cookie);
      if (!Origin.empty()) Request.set(beast::http::field::origin, Origin);
    }));
    // A read that would wait for ever fails the test instead.
    timeval Limit{10, 0};
    ::setsockopt(Socket.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &Limit,
                 sizeof Limit);
    beast::error_code Error;
    Socket.handshake(Host,
                     "/live?page=" + PageId + "&token=" + Token + "&since=" + std::to_string(Since),
                     Error);
    return Error;
  }
  std::string Next() {
    beast::flat_buffer Buffer;
    Socket.read(Buffer);
    return beast::buffers_to_string(Buffer.data());
  }
};

std::string OwnOrigin(uint16_t Port) {
  return "http://127.0.0.1:" + std::to_string(Port);
}

TEST(HostLive, TheUpgradeNeedsThePagesOwnOriginSessionAndToken) {
  TLiveHost Host;
  uint16_t Port = Host.Server->Port();
  TTestBrowser Browser(Port);
  std::string Id = LivePageId(Browser.LoadPage().Body);
  ASSERT_FALSE(Id.empty());
  TTestBrowser Stranger(Port);
  Stranger.LoadPage();
  struct TCase {
    const char* What;
    const TTestBrowser* Who;
    std::string Token;
    std::string Origin;
  } Cases[] = {
      {"a foreign origin", &Browser, Browser.Token, "http://evil.example"},
      {"no origin", &Browser, Browser.Token, ""},
      {"a wrong token", &Browser, std::string(32, 'a'), OwnOrigin(Port)},
      {"another session's cookie", &Stranger, Browser.Token, OwnOrigin(Port)},
  };
  for (const TCase& Case : Cases) {
    TLiveClient Client;
    EXPECT_TRUE(Client.Open(Port, *Case.Who, Id, Case.Token, Case.Origin)) << Case.What;
  }
  TLiveClient Client;
  EXPECT_FALSE(Client.Open(Port, Browser, Id, Browser.Token, OwnOrigin(Port)));
}

TEST(HostLive, PostsAndCallbackAnswersShareThePagesSequenceAndAReconnectCatchesUp) {
  TLiveHost Host;
  uint16_t Port = Host.Server->Port();
  TTestBrowser Browser(Port);
  std::string Id = LivePageId(Browser.LoadPage().Body);
  platform::TSessionHandle Handle = Host.Handle();
  auto Say = [](const std::string& Script) {
    return [Script] {
      platform::GGetWebApplicationThreadVar()->CallBackResponse()->AddJavaScriptToExecute(Script);
    };
  };
  {
    TLiveClient Client;
    ASSERT_FALSE(Client.Open(Port, Browser, Id, Browser.Token, OwnOrigin(Port)));
    ASSERT_TRUE(Handle.Post(Say("one();")));
    EXPECT_THAT(Client.Next(), StartsWith("1\n"));
    THttpReply Reply = Browser.CallBack("SAY.Hello");
    EXPECT_EQ(Reply.Header("x-orvista-seq"), "2");
    ASSERT_TRUE(Handle.Post(Say("three();")));
    std::string Third = Client.Next();
    EXPECT_THAT(Third, StartsWith("3\n"));
    EXPECT_THAT(Third, HasSubstr("three();"));
  }
  // Made while no connection was open: sent when the page comes back.
  ASSERT_TRUE(Handle.Post(Say("four();")));
  std::this_thread::sleep_for(50ms);
  TLiveClient Again;
  ASSERT_FALSE(Again.Open(Port, Browser, Id, Browser.Token, OwnOrigin(Port), 3));
  std::string Fourth = Again.Next();
  EXPECT_THAT(Fourth, StartsWith("4\n"));
  EXPECT_THAT(Fourth, HasSubstr("four();"));
}

TEST(HostLive, ACoalescedPostReplacesOneThatHasNotRun) {
  TLiveHost Host;
  uint16_t Port = Host.Server->Port();
  TTestBrowser Browser(Port);
  Browser.LoadPage();
  platform::TSessionHandle Handle = Host.Handle();
  std::atomic<bool> Release{false};
  std::atomic<int> Ran{0};
  std::string LastSeen;
  std::mutex SeenMutex;
  // The first post holds the session's queue, so the next three wait behind it.
  ASSERT_TRUE(Handle.Post([&] {
    while (!Release)
      std::this_thread::sleep_for(1ms);
  }));
  for (const char* Where : {"a", "b", "c"})
    ASSERT_TRUE(Handle.Post("marker-1", [&, Where] {
      ++Ran;
      std::lock_guard Lock(SeenMutex);
      LastSeen = Where;
    }));
  Release = true;
  for (int I = 0; I < 2000 && Ran == 0; ++I)
    std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(Ran.load(), 1);
  std::lock_guard Lock(SeenMutex);
  EXPECT_EQ(LastSeen, "c");
}

TEST(HostLive, APostToAnEndedSessionIsRefusedAndTouchesNothing) {
  platform::TSessionHandle Handle;
  {
    TLiveHost Host;
    TTestBrowser Browser(Host.Server->Port());
    Browser.LoadPage();
    Handle = Host.Handle();
    EXPECT_TRUE(Handle.Alive());
  } // the server stops: its sessions end
  EXPECT_FALSE(Handle.Alive());
  EXPECT_FALSE(Handle.Post([] { ADD_FAILURE() << "ran after its session ended"; }));
  EXPECT_FALSE(platform::TSessionHandle().Post([] {}));
}

TEST(HostLive, AStopTellsOpenPagesTheHostIsGoing) {
  TLiveHost Host;
  uint16_t Port = Host.Server->Port();
  TTestBrowser Browser(Port);
  std::string Id = LivePageId(Browser.LoadPage().Body);
  TLiveClient Client;
  ASSERT_FALSE(Client.Open(Port, Browser, Id, Browser.Token, OwnOrigin(Port)));
  std::thread Stopper([&] { Host.Server->Stop(); });
  beast::flat_buffer Buffer;
  beast::error_code Error;
  Client.Socket.read(Buffer, Error);
  Stopper.join();
  // Told the host is going, or (a stop before the upgrade's last step) just closed:
  // either way at once, never left waiting.
  EXPECT_TRUE(Error == websocket::error::closed || Error == beast::http::error::end_of_stream ||
              Error == boost::asio::error::eof || Error == boost::asio::error::connection_reset)
      << Error.message();
  if (Error == websocket::error::closed) {
    EXPECT_EQ(Client.Socket.reason().code, websocket::close_code::going_away);
  }
}

} // namespace
} // namespace orvista::test
