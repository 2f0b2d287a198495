// Where session code runs and how long things live, over real HTTP: a blocked
// handler holds its own session only, failures of any kind are contained and
// still deliver what was queued, a destroyed control's callbacks are refused,
// per-session state stays per session, and a stop answers what it took in.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "fixtures/FixtureServer.h"
#include "host_TestClient.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPolylines.h"
#include "orvista/platform/HttpClient.h"
#include "orvista/platform/HttpServer.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWRenderContext.h"
#include "support/StateRecord.h"

namespace orvista::test {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What the form's controls share with the test.
struct TShared {
  std::string StallUrl;            // a web service that does not answer for a while
  std::atomic<int> HandlerRuns{0}; // ACT.Count handlers that ran
  std::atomic<int> SetValues{0};   // ACT.SetValue calls
  std::atomic<int> Naps{0};        // ACT.Nap handlers that ran
};

// A control whose callbacks do what the tests need of a user's handler.
class TActor : public platform::TIWControl {
public:
  TActor(TComponent* AOwner, std::shared_ptr<TShared> AShared)
      : TIWControl(AOwner), FShared(std::move(AShared)) {}
  std::string ClassName() const override { return "TActor"; }
  void SetValue(const std::string&) override { ++FShared->SetValues; }
  std::unique_ptr<platform::TIWHTMLTag>
  RenderHTML(platform::TIWBaseHTMLComponentContext* AContext) override {
    platform::TIWApplication* App = AContext->WebApplication();
    auto Say = [App](const std::string& Script) {
      App->CallBackResponse()->AddJavaScriptToExecute(Script);
    };
    KeepCallBack(App->RegisterCallBack("ACT.Ping", [Say](TStrings*) { Say("pong();"); }));
    KeepCallBack(App->RegisterCallBack("ACT.Count", [this, Say](TStrings*) {
      ++FShared->HandlerRuns;
      Say("counted();");
    }));
    KeepCallBack(App->RegisterCallBack("ACT.Stall", [this, Say](TStrings*) {
      platform::HttpGet(FShared->StallUrl); // a web service that takes its time
      Say("stalled();");
    }));
    KeepCallBack(App->RegisterCallBack("ACT.Throw42", [](TStrings*) { throw 42; }));
    KeepCallBack(App->RegisterCallBack("ACT.Nap", [this, Say](TStrings*) {
      // 10 to 30 ms: the answers of a stop's last handlers straddle its grace's end.
      std::this_thread::sleep_for(std::chrono::milliseconds(10 + ++FShared->Naps % 21));
      Say("napped();");
    }));
    KeepCallBack(App->RegisterCallBack(
        "ACT.DeleteMap", [App](TStrings*) { delete App->ActiveForm()->FindControl("MAP1"); }));
    KeepCallBack(App->RegisterCallBack("ACT.MarkerThenThrow", [App](TStrings*) {
      auto* Map = static_cast<TOrvista*>(App->ActiveForm()->FindControl("MAP1"));
      Map->Markers()->Add(48.85837, 2.294481, "Eiffel Tower");
      throw std::runtime_error("after the marker");
    }));
    KeepCallBack(App->RegisterCallBack("ACT.Polyline", [App, Say](TStrings*) {
      auto* Map = static_cast<TOrvista*>(App->ActiveForm()->FindControl("MAP1"));
      Say("index(" + std::to_string(Map->Polylines()->Add()->Polyline()->ItemIndex()) + ");");
    }));
    auto Tag = platform::TIWHTMLTag::CreateTag("INPUT");
    Tag->AddStringParam("NAME", "ACT");
    return Tag;
  }

private:
  std::shared_ptr<TShared> FShared;
};

// A web service that takes connections and never answers, until it is destroyed.
class TStalledService {
public:
  TStalledService() {
    FListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FListener, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
    ::listen(FListener, 64);
    socklen_t Size = sizeof Address;
    ::getsockname(FListener, reinterpret_cast<sockaddr*>(&Address), &Size);
    FPort = ntohs(Address.sin_port);
    FAcceptor = std::thread([this] {
      for (;;) {
        int Connection = ::accept(FListener, nullptr, nullptr);
        if (Connection < 0) return;
        std::lock_guard Lock(FMutex);
        FHeld.push_back(Connection);
      }
    });
  }
  ~TStalledService() {
    ::shutdown(FListener, SHUT_RDWR);
    ::close(FListener);
    FAcceptor.join();
    for (int Connection : FHeld)
      ::close(Connection);
  }
  uint16_t Port() const { return FPort; }
  int Held() {
    std::lock_guard Lock(FMutex);
    return static_cast<int>(FHeld.size());
  }

private:
  int FListener;
  uint16_t FPort;
  std::thread FAcceptor;
  std::mutex FMutex;
  std::vector<int> FHeld;
};

class HostExecutionTest : public ::testing::Test {
protected:
  void Start(platform::TSettings Settings = {}) {
    Server.reset();
    Settings.HostAddress = "127.0.0.1";
    Settings.HostPort = 0;
    Settings.HostThreads = 2;
    Settings.NewSessionsPerMinute = 0;
    Shared->StallUrl = "http://127.0.0.1:" + std::to_string(Stall->Port()) + "/stall";
    Server = std::make_unique<platform::THttpServer>(
        [S = Shared](platform::TIWApplication*) {
          auto Form = std::make_unique<platform::TIWForm>();
          (new TOrvista(Form.get()))->SetName("MAP1");
          (new TActor(Form.get(), S))->SetName("ACT");
          return Form;
        },
        std::make_shared<const platform::TSettings>(std::move(Settings)));
    Server->Start();
  }
  void TearDown() override {
    Stall.reset();
    Server.reset();
  }
  void WaitForStalls(int Count) {
    for (int I = 0; I < 500 && Stall->Held() < Count; ++I)
      std::this_thread::sleep_for(10ms);
    ASSERT_GE(Stall->Held(), Count);
  }
  // Loads a page in a new session and raises one of its callbacks in the background.
  std::future<THttpReply> StallInNewSession() {
    TTestBrowser Browser(Server->Port());
    EXPECT_EQ(Browser.LoadPage().Status, 200);
    return std::async(std::launch::async,
                      [Browser]() mutable { return Browser.CallBack("ACT.Stall"); });
  }
  static bool Ready(std::future<THttpReply>& Reply) {
    return Reply.wait_for(0ms) == std::future_status::ready;
  }

  std::shared_ptr<TShared> Shared = std::make_shared<TShared>();
  std::unique_ptr<TStalledService> Stall = std::make_unique<TStalledService>();
  std::unique_ptr<platform::THttpServer> Server;
};

TEST_F(HostExecutionTest, AStalledWebServiceHoldsOnlyItsOwnSession) {
  Start();
  std::future<THttpReply> Waiting = StallInNewSession();
  WaitForStalls(1);
  // Thirty other visitors get their page and a callback answered meanwhile, and
  // so do static files and the stalled visitor's own later page load is queued.
  std::vector<std::future<bool>> Visitors;
  for (int I = 0; I < 30; ++I)
    Visitors.push_back(std::async(std::launch::async, [this] {
      TTestBrowser Browser(Server->Port());
      return Browser.LoadPage().Status == 200 &&
             Scripts(Browser.CallBack("ACT.Ping").Body) == std::vector<std::string>{"pong();"};
    }));
  for (auto& Visitor : Visitors)
    EXPECT_TRUE(Visitor.get());
  EXPECT_FALSE(Ready(Waiting)) << "the stalled callback was answered before the service";
  Stall.reset(); // the service goes away: the handler gets its failure and answers
  EXPECT_EQ(Waiting.get().Status, 200);
}

TEST_F(HostExecutionTest, ANewVisitorIsServedWhileEveryWorkerButOneIsBlocked) {
  platform::TSettings Settings;
  Settings.WorkerThreads = 4;
  Start(Settings);
  std::vector<std::future<THttpReply>> Blocked;
  for (int I = 0; I < 3; ++I)
    Blocked.push_back(StallInNewSession());
  WaitForStalls(3);
  TTestBrowser Newcomer(Server->Port());
  EXPECT_EQ(Newcomer.LoadPage().Status, 200);
  EXPECT_EQ(Newcomer.CallBack("ACT.Ping").Status, 200);
  for (auto& Reply : Blocked)
    EXPECT_FALSE(Ready(Reply));
  Stall.reset();
  for (auto& Reply : Blocked)
    EXPECT_EQ(Reply.get().Status, 200);
}

TEST_F(HostExecutionTest, ACallbackOfADestroyedControlIsRefusedAndTheSessionGoesOn) {
  Start();
  TTestBrowser Browser(Server->Port());
  Browser.LoadPage();
  ASSERT_EQ(Browser.CallBack("ACT.DeleteMap").Status, 200);
  // The map's registrations went with it: never a call into freed memory.
  THttpReply Click = Browser.CallBack("MAP1.DoOnAsyncMapClick", {{"MAP1", StateRecord({})}});
  EXPECT_EQ(Click.Status, 404) << Click.Body;
  EXPECT_EQ(Browser.CallBack("ACT.Ping").Status, 200);
}

TEST_F(HostExecutionTest, AHandlerThatThrowsAnythingAnswersAnErrorAndTheSessionGoesOn) {
  Start();
  TTestBrowser Browser(Server->Port());
  Browser.LoadPage();
  THttpReply Failed = Browser.CallBack("ACT.Throw42");
  EXPECT_EQ(Failed.Status, 500);
  EXPECT_THAT(Failed.Body, HasSubstr("<error>handler failed</error>"));
  EXPECT_THAT(Scripts(Browser.CallBack("ACT.Ping").Body), ElementsAre("pong();"));
}

TEST_F(HostExecutionTest, WhatAFailingHandlerQueuedStillReachesTheBrowser) {
  Start();
  TTestBrowser Browser(Server->Port());
  Browser.LoadPage();
  THttpReply Failed = Browser.CallBack("ACT.MarkerThenThrow");
  EXPECT_EQ(Failed.Status, 500);
  std::vector<std::string> Sent = Scripts(Failed.Body);
  ASSERT_EQ(Sent.size(), 1u) << Failed.Body;
  // The model holds the marker, so the browser must create it too.
  EXPECT_THAT(Sent[0], HasSubstr("createMapMarker(\"48.85837\", \"2.294481\", \"Eiffel Tower\""));
  EXPECT_LT(Failed.Body.find("createMapMarker"), Failed.Body.find("<error>"));
}

TEST_F(HostExecutionTest, ANewMapOfAnotherSessionDoesNotRenumberThisSessionsOverlays) {
  Start();
  TTestBrowser Alice(Server->Port());
  Alice.LoadPage();
  EXPECT_THAT(Scripts(Alice.CallBack("ACT.Polyline").Body), ElementsAre("index(1);"));
  EXPECT_THAT(Scripts(Alice.CallBack("ACT.Polyline").Body), ElementsAre("index(2);"));
  TTestBrowser Bob(Server->Port());
  Bob.LoadPage(); // Bob's new map starts Bob's counters afresh
  EXPECT_THAT(Scripts(Bob.CallBack("ACT.Polyline").Body), ElementsAre("index(1);"));
  EXPECT_THAT(Scripts(Alice.CallBack("ACT.Polyline").Body), ElementsAre("index(3);"));
}

TEST_F(HostExecutionTest, AStopAnswersEveryCallbackWhoseHandlerRan) {
  Start();
  std::atomic<bool> Going{true};
  std::atomic<int> Answered{0};
  std::vector<std::thread> Clients;
  for (int I = 0; I < 8; ++I)
    Clients.emplace_back([&, Port = Server->Port()] {
      try {
        TTestBrowser Browser(Port);
        if (Browser.LoadPage().Status != 200) return;
        while (Going) {
          THttpReply Reply = Browser.CallBack("ACT.Count");
          if (Reply.Status == 200 && Scripts(Reply.Body) == std::vector<std::string>{"counted();"})
            ++Answered;
          else if (Reply.Status == 503)
            return; // refused before its handler ran: the server is stopping
        }
      } catch (const std::exception&) {
        // refused at connect or cut: the server has stopped
      }
    });
  for (int I = 0; I < 5000 && Shared->HandlerRuns < 200; ++I)
    std::this_thread::sleep_for(1ms);
  Server->Stop();
  Going = false;
  for (std::thread& Client : Clients)
    Client.join();
  EXPECT_EQ(Answered.load(), Shared->HandlerRuns.load());
}

TEST_F(HostExecutionTest, AStopWhoseGraceEndsWhileAnswersGoOutLeavesEveryConnectionSound) {
  // The grace ends while handlers finish and send their answers: the loops close
  // the connections waiting for a request then, and never one whose answer is
  // still being sent (the thread sanitizer build checks the hand-over).
  for (int Round = 0; Round < 4; ++Round) {
    platform::TSettings Settings;
    Settings.ShutdownGraceMs = 20;
    Start(Settings);
    std::atomic<bool> Going{true};
    std::atomic<int> Wrong{0};
    std::vector<std::thread> Clients;
    for (int I = 0; I < 12; ++I)
      Clients.emplace_back([&, Port = Server->Port()] {
        try {
          TTestBrowser Browser(Port);
          if (Browser.LoadPage().Status != 200) return;
          while (Going) {
            THttpReply Reply = Browser.CallBack("ACT.Nap");
            // Refused (stopping), or cut: its handler outlived the grace.
            if (Reply.Status == 503 || Reply.Status == 0) return;
            if (Reply.Status != 200 || Scripts(Reply.Body) != std::vector<std::string>{"napped();"})
              ++Wrong;
          }
        } catch (const std::exception&) {
          // cut by the stop, or refused at connect: the server has stopped
        }
      });
    for (int I = 0; I < 5000 && Shared->Naps < 24 * (Round + 1); ++I)
      std::this_thread::sleep_for(1ms);
    Server->Stop();
    Going = false;
    for (std::thread& Client : Clients)
      Client.join();
    EXPECT_EQ(Wrong.load(), 0) << "round " << Round;
  }
}

TEST_F(HostExecutionTest, AStopDoesNotWaitForAStalledWebServiceBeyondItsGrace) {
  platform::TSettings Settings;
  Settings.ShutdownGraceMs = 200;
  Start(Settings);
  std::future<THttpReply> Waiting = StallInNewSession();
  WaitForStalls(1);
  // The stalled request is broken off after the grace period: the handler goes
  // on with its failure, and its answer still reaches the browser.
  Server->Stop();
  ASSERT_EQ(Waiting.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(Waiting.get().Status, 200);
}

TEST_F(HostExecutionTest, HealthAndHeadTouchNoSession) {
  Start();
  TTestBrowser Probe(Server->Port());
  THttpReply Health = Probe.Get("/healthz");
  EXPECT_EQ(Health.Status, 200);
  EXPECT_EQ(Health.Body, "ok\n");
  THttpReply Head =
      SendRaw(Server->Port(), "HEAD / HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(Head.Status, 200);
  EXPECT_EQ(Head.Header("set-cookie"), "");
  EXPECT_EQ(Server->SessionCount(), 0u);
}

TEST_F(HostExecutionTest, RepeatedNamesInTheChangedListAreSetOnce) {
  Start();
  TTestBrowser Browser(Server->Port());
  Browser.LoadPage();
  Shared->SetValues = 0;
  std::string Changed;
  for (int I = 0; I < 100000; ++I)
    Changed += "ACT,";
  THttpReply Reply = Browser.Post("/callback", {{"ov-callback", "ACT.Ping"},
                                                {"ov-token", Browser.Token},
                                                {"ov-changed", Changed},
                                                {"ACT", "v"}});
  EXPECT_EQ(Reply.Status, 200);
  EXPECT_EQ(Shared->SetValues.load(), 1);
}

// A form holds any number of maps; two of them under one HTML name would write
// one page script twice, and are refused naming both.
TEST(HostTwoMaps, TwoMapsRenderAndTwoUnderOneHTMLNameAreRefusedNamingBoth) {
  platform::TIWApplication Two("s", [](platform::TIWApplication*) {
    auto Form = std::make_unique<platform::TIWForm>();
    (new TOrvista(Form.get()))->SetName("MAP1");
    (new TOrvista(Form.get()))->SetName("MAP2");
    return Form;
  });
  std::string Page = Two.RenderPage();
  EXPECT_THAT(Page, HasSubstr("MAP1initializeZAver();"));
  EXPECT_THAT(Page, HasSubstr("MAP2initializeZAver();"));
  EXPECT_TRUE(Two.HasCallBack("MAP2.DoOnAsyncMapClick"));

  // The control's own setters keep the names of a form apart; the component's
  // plain setter passes that check by.
  platform::TIWApplication Same("s", [](platform::TIWApplication*) {
    auto Form = std::make_unique<platform::TIWForm>();
    (new TOrvista(Form.get()))->SetName("OVERVIEW");
    new platform::TIWForm(Form.get()); // not a control: no part of the count
    static_cast<TComponent*>(new TOrvista(Form.get()))->TComponent::SetName("OVERVIEW");
    return Form;
  });
  try {
    Same.RenderPage();
    FAIL() << "the page rendered";
  } catch (const Exception& Error) {
    EXPECT_EQ(Error.Message(),
              "two maps of one form have the HTML name OVERVIEW: control 1 ('OVERVIEW') and "
              "control 2 ('OVERVIEW'); each map needs its own, which names its page script and "
              "its callbacks");
  }
}

} // namespace
} // namespace orvista::test
