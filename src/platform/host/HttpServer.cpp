#include "orvista/platform/HttpServer.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "platform/host/HttpConnection.h"
#include "platform/host/RequestRouter.h"
#include "platform/host/SessionStore.h"

namespace orvista::platform {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
unsigned ThreadCount(const TSettings& Settings) {
  if (Settings.HostThreads != 0) return Settings.HostThreads;
  return std::max(1u, std::thread::hardware_concurrency());
}

// One event loop per thread: a connection lives on one loop, so its handlers need
// no strand and the threads share no scheduler lock.
std::vector<std::unique_ptr<asio::io_context>> MakeLoops(unsigned Count) {
  std::vector<std::unique_ptr<asio::io_context>> Loops;
  for (unsigned N = 0; N < Count; ++N)
    Loops.push_back(std::make_unique<asio::io_context>(1));
  return Loops;
}
} // namespace

struct THttpServer::TImpl {
  TImpl(TIWFormFactory AMainForm, std::shared_ptr<const TSettings> ASettings)
      : Settings(std::move(ASettings)),
        Sessions(std::move(AMainForm), Settings->MaxSessions,
                 std::chrono::seconds(Settings->SessionIdleSeconds)),
        Router(Sessions, Settings->WebDir, Settings->LeafletDir),
        Loops(MakeLoops(ThreadCount(*Settings))), Acceptor(*Loops[0]), SweepTimer(*Loops[0]) {}

  // Each accepted connection goes to the next loop in turn.
  void Accept() {
    asio::io_context& Loop = *Loops[NextLoop++ % Loops.size()];
    Acceptor.async_accept(Loop, [this](boost::system::error_code Error, tcp::socket Socket) {
      if (!Acceptor.is_open()) return;
      if (!Error) {
        Socket.set_option(tcp::no_delay(true), Error);
        std::make_shared<host::THttpConnection>(
            std::move(Socket), Router,
            host::TConnectionLimits{Settings->MaxBodyBytes, Settings->MaxHeaderBytes})
            ->Start();
      }
      Accept();
    });
  }

  // Expired sessions are also removed when met; the sweep frees the abandoned ones.
  void ScheduleSweep() {
    auto Period =
        std::chrono::seconds(std::clamp<unsigned>(Settings->SessionIdleSeconds / 4, 1, 30));
    SweepTimer.expires_after(Period);
    SweepTimer.async_wait([this](boost::system::error_code Error) {
      if (Error) return;
      Sessions.RemoveExpired();
      ScheduleSweep();
    });
  }

  std::shared_ptr<const TSettings> Settings;
  host::TSessionStore Sessions;
  host::TRequestRouter Router;
  std::vector<std::unique_ptr<asio::io_context>> Loops;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> KeepRunning;
  std::size_t NextLoop = 0;
  tcp::acceptor Acceptor;
  asio::steady_timer SweepTimer;
  std::vector<std::thread> Threads;
  uint16_t BoundPort = 0;
  bool Running = false;
};

THttpServer::THttpServer(TIWFormFactory AMainForm, std::shared_ptr<const TSettings> ASettings)
    : FImpl(std::make_unique<TImpl>(std::move(AMainForm), std::move(ASettings))) {}

THttpServer::~THttpServer() {
  Stop();
}

void THttpServer::Start() {
  TImpl& I = *FImpl;
  if (I.Running) return;
  tcp::endpoint Endpoint(asio::ip::make_address(I.Settings->HostAddress), I.Settings->HostPort);
  I.Acceptor.open(Endpoint.protocol());
  I.Acceptor.set_option(asio::socket_base::reuse_address(true));
  I.Acceptor.bind(Endpoint);
  I.Acceptor.listen(asio::socket_base::max_listen_connections);
  I.BoundPort = I.Acceptor.local_endpoint().port();
  I.Accept();
  I.ScheduleSweep();
  for (auto& Loop : I.Loops) {
    I.KeepRunning.push_back(asio::make_work_guard(*Loop));
    I.Threads.emplace_back([&Loop] { Loop->run(); });
  }
  I.Running = true;
}

void THttpServer::Stop() {
  TImpl& I = *FImpl;
  if (!I.Running) return;
  I.Running = false;
  I.KeepRunning.clear();
  for (auto& Loop : I.Loops)
    Loop->stop();
  for (std::thread& Thread : I.Threads)
    Thread.join();
  I.Threads.clear();
  boost::system::error_code Ignored;
  I.Acceptor.close(Ignored);
  I.SweepTimer.cancel();
  I.Sessions.Clear();
}

uint16_t THttpServer::Port() const {
  return FImpl->BoundPort;
}

std::string THttpServer::Url() const {
  return "http://" + FImpl->Settings->HostAddress + ":" + std::to_string(FImpl->BoundPort) + "/";
}

std::size_t THttpServer::SessionCount() const {
  return FImpl->Sessions.Count();
}

} // namespace orvista::platform
