// A web service that never answers, over real HTTP: the handlers that wait on it
// hold their own sessions only, the other visitors are served as before, and the
// health check says when the host can take no new work.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "fixtures/FixtureServer.h"
#include "host_TestClient.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaGeocoding.h"
#include "orvista/platform/HttpServer.h"
#include "support/StateRecord.h"

using namespace orvista;

namespace {

// A loopback port that takes connections into its backlog and never reads them:
// a request sent there waits for an answer that never comes.
class THungService {
public:
  THungService() {
    FSocket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(FSocket, reinterpret_cast<sockaddr*>(&Address), sizeof Address);
    ::listen(FSocket, 256);
    socklen_t Size = sizeof Address;
    ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&Address), &Size);
    FPort = ntohs(Address.sin_port);
  }
  ~THungService() { Close(); }
  // Every connection waiting on it is reset, and new ones are refused.
  void Close() {
    if (FSocket >= 0) ::close(FSocket);
    FSocket = -1;
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(FPort); }

private:
  int FSocket = -1;
  uint16_t FPort = 0;
};

// Each session's map: a click answers at once, a double click looks an address up.
class HungServiceTest : public ::testing::Test {
protected:
  void StartHost(unsigned AWorkers, unsigned AMaxWorkers) {
    platform::TSettings Host = *platform::Settings();
    Host.HostPort = 0;
    Host.HostThreads = 1;
    Host.WorkerThreads = AWorkers;
    Host.MaxWorkerThreads = AMaxWorkers;
    Host.NewSessionsPerMinute = 0;
    Host.ShutdownGraceMs = 100;
    FServer = std::make_unique<platform::THttpServer>(
        [](platform::TIWApplication*) {
          auto Form = std::make_unique<platform::TIWForm>();
          auto* Map = new TOrvista(Form.get());
          Map->SetName("MAP1");
          Map->OnAsyncMapClick = [](TObject*, TStrings*, double, double, int32_t, int32_t,
                                    TMouseButton) {};
          Map->OnAsyncMapDblClick = [](TObject*, TStrings*, double, double, int32_t, int32_t) {
            TOrvistaGeocoding Lookup(nullptr);
            Lookup.SetAddress("Musterstraße 5");
            Lookup.LaunchGeocoding();
          };
          return Form;
        },
        std::make_shared<const platform::TSettings>(Host));
    FServer->Start();
  }
  void TearDown() override {
    FServer.reset(); // breaks off the lookups still waiting
    for (std::thread& Finder : FFinders)
      Finder.join();
  }

  test::THttpReply Click(test::TTestBrowser& Browser, const std::string& Event) {
    return Browser.CallBack("MAP1.DoOnAsync" + Event, {{"MAP1", test::StateRecord({})}});
  }
  // A visitor that double-clicks: its lookup waits on the service.
  void StartFinder() {
    FFinders.emplace_back([this] {
      test::TTestBrowser Finder(FServer->Port());
      Finder.LoadPage();
      Click(Finder, "MapDblClick");
    });
  }
  // The 99th percentile of APings clicks spread over the visitors, in ms.
  double ClickP99(std::vector<test::TTestBrowser>& AVisitors, int APings) {
    std::vector<double> Times;
    for (int I = 0; I < APings; ++I) {
      auto Started = std::chrono::steady_clock::now();
      EXPECT_EQ(Click(AVisitors[I % AVisitors.size()], "MapClick").Status, 200);
      Times.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Started)
              .count());
    }
    std::sort(Times.begin(), Times.end());
    return Times[Times.size() * 99 / 100];
  }
  test::THttpReply Health() { return test::TTestBrowser(FServer->Port()).Get("/healthz"); }

  THungService Hung;
  test::ScopedSettings Use{[this](platform::TSettings& S) {
    S.GeocodingEndpoint = Hung.Url();
    S.HttpTotalTimeoutMs = 60000;
  }};
  std::unique_ptr<platform::THttpServer> FServer;
  std::vector<std::thread> FFinders;
};

TEST_F(HungServiceTest, LookupsThatHangHoldOnlyTheirOwnSessions) {
  StartHost(4, 0);
  std::vector<test::TTestBrowser> Visitors;
  for (int I = 0; I < 4; ++I) {
    Visitors.emplace_back(FServer->Port());
    ASSERT_EQ(Visitors.back().LoadPage().Status, 200);
  }
  const double Before = ClickP99(Visitors, 200);
  // Four times as many lookups hang as the pool has workers.
  for (int I = 0; I < 16; ++I)
    StartFinder();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const double During = ClickP99(Visitors, 200);
  EXPECT_LE(During, 10 * Before + 20) << "p99 " << Before << " ms before the hang";
  auto Started = std::chrono::steady_clock::now();
  test::TTestBrowser Newcomer(FServer->Port());
  EXPECT_EQ(Newcomer.LoadPage().Status, 200);
  EXPECT_LT(std::chrono::steady_clock::now() - Started, std::chrono::seconds(1));
  EXPECT_EQ(Health().Status, 200);
}

TEST_F(HungServiceTest, TheHealthCheckFailsWhileNoWorkerCanTakeNewWork) {
  StartHost(2, 2); // no room to grow
  for (int I = 0; I < 4; ++I)
    StartFinder(); // two wait on the service, two wait for a worker
  test::THttpReply Stalled;
  for (int Tries = 0; Tries < 40 && Stalled.Status != 503; ++Tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Stalled = Health();
  }
  EXPECT_EQ(Stalled.Status, 503);
  EXPECT_EQ(Stalled.Body, "no new work is taken\n");
  // The service goes away: the lookups fail at once and the queue moves again.
  Hung.Close();
  test::THttpReply Recovered;
  for (int Tries = 0; Tries < 40 && Recovered.Status != 200; ++Tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Recovered = Health();
  }
  EXPECT_EQ(Recovered.Status, 200);
}

} // namespace
