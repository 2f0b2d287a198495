#include "orvista/platform/HttpServer.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include "orvista/platform/HttpClient.h"
#include "platform/host/ClientAddress.h"
#include "platform/host/FreedMemory.h"
#include "platform/host/HttpConnection.h"
#include "platform/host/RequestRouter.h"
#include "platform/host/SessionStore.h"
#include "platform/host/WorkerPool.h"
#include "tiles/ServedTiles.h"

namespace orvista::platform {

namespace asio = boost::asio;
using asio::ip::tcp;
using namespace std::chrono_literals;

namespace {
// The cores this process may run on (a process pinned to some cores counts those).
unsigned Cores() {
  cpu_set_t Allowed;
  if (sched_getaffinity(0, sizeof Allowed, &Allowed) == 0) return std::max(1, CPU_COUNT(&Allowed));
  return std::max(1u, std::thread::hardware_concurrency());
}

// A loop only reads and parses requests (the workers send most answers), which
// is a small part of a request's cost: one loop keeps four cores of workers busy.
// More loops would only compete with the workers for the cores, and a loop that
// waits for a core holds up every connection it serves.
unsigned LoopCount(const TSettings& Settings) {
  return Settings.HostThreads != 0 ? Settings.HostThreads : std::max(1u, Cores() / 4);
}

unsigned WorkerCount(const TSettings& Settings) {
  return Settings.WorkerThreads != 0 ? Settings.WorkerThreads : std::max(8u, 2 * Cores());
}

unsigned MaxWorkerCount(const TSettings& Settings) {
  return Settings.MaxWorkerThreads != 0 ? Settings.MaxWorkerThreads : WorkerCount(Settings) + 256;
}

// The workers that run at once: the cores the loops leave (half the cores at
// least, however many loops were asked for). The other workers stand in for
// those whose handlers wait on something.
unsigned ActiveWorkerCount(const TSettings& Settings) {
  unsigned Loops = std::min(LoopCount(Settings), Cores());
  return std::max({1u, Cores() - Loops, Cores() / 2});
}

// Room for every connection within the descriptor limit, keeping some for the
// listening sockets, files and the web-service requests of the handlers.
std::size_t ConnectionCap(const TSettings& Settings) {
  if (Settings.MaxConnections != 0) return Settings.MaxConnections;
  rlimit Limit{};
  if (getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY) return 10000;
  auto Descriptors = static_cast<std::size_t>(Limit.rlim_cur);
  std::size_t Reserve = std::max<std::size_t>(32, Descriptors / 8);
  return Descriptors > Reserve + 8 ? Descriptors - Reserve : 8;
}

// The server's threads never take SIGINT or SIGTERM (nor SIGPIPE): Run waits for
// them, and a program of its own may too.
class TSignalsBlocked {
public:
  TSignalsBlocked() {
    sigset_t Signals;
    sigemptyset(&Signals);
    sigaddset(&Signals, SIGINT);
    sigaddset(&Signals, SIGTERM);
    sigaddset(&Signals, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &Signals, &FSaved);
  }
  ~TSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &FSaved, nullptr); }
  TSignalsBlocked(const TSignalsBlocked&) = delete;
  TSignalsBlocked& operator=(const TSignalsBlocked&) = delete;

private:
  sigset_t FSaved;
};

// The settings, once the folders the host serves from are known to be there: a
// missing Leaflet folder would otherwise show as a blank page explained only in
// the browser's console.
std::shared_ptr<const TSettings> WithServedFolders(std::shared_ptr<const TSettings> Settings) {
  CheckSettingsFolders(*Settings);
  return Settings;
}

// "ADDRESS:PORT" as a URL writes it: an IPv6 address in brackets.
std::string AddressText(const TSettings& Settings) {
  bool V6 = Settings.HostAddress.find(':') != std::string::npos;
  return (V6 ? "[" + Settings.HostAddress + "]" : Settings.HostAddress) + ":" +
         std::to_string(Settings.HostPort);
}

// The mount point, checked once: a bad one would write broken URLs into every page.
std::string CheckedBasePath(const TSettings& Settings) {
  if (!IsValidBasePath(Settings.BasePath))
    throw std::invalid_argument("ORVISTA_BASE_PATH \"" + Settings.BasePath +
                                "\" is not a path like /maps-app (segments of letters, digits "
                                "and -._~ after a leading slash)");
  return std::string(BasePathOf(Settings));
}

constexpr const char* kTls12Ciphers = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                      "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                      "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";

// The TLS context when both the certificate and the key file are set; nothing when
// neither is. Modern protocol versions only (TLS 1.2 and later).
std::unique_ptr<asio::ssl::context> TlsContext(const TSettings& Settings) {
  bool HasCertificate = !Settings.TlsCertificateFile.empty();
  bool HasKey = !Settings.TlsKeyFile.empty();
  if (!HasCertificate && !HasKey) return nullptr;
  if (HasCertificate != HasKey)
    throw std::invalid_argument(
        "HTTPS needs both ORVISTA_TLS_CERT_FILE and ORVISTA_TLS_KEY_FILE; only one is set");
  auto Context = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
  Context->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                       asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                       asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
  // Loaded through OpenSSL itself, so that a refusal says why in OpenSSL's words
  // (asio's text for them is only "asio.ssl error"); a file that cannot be read
  // says why in the system's.
  auto Load = [](const std::string& What, const std::string& File, auto&& Use) {
    if (std::FILE* Probe = std::fopen(File.c_str(), "rb"))
      std::fclose(Probe);
    else
      throw std::runtime_error("cannot read the TLS " + What + " file \"" + File +
                               "\": " + std::strerror(errno));
    ERR_clear_error();
    if (Use() == 1) return;
    char Reason[256] = "unknown reason";
    if (unsigned long Code = ERR_peek_error()) ERR_error_string_n(Code, Reason, sizeof Reason);
    ERR_clear_error();
    throw std::runtime_error("cannot use the TLS " + What + " file \"" + File + "\": " + Reason);
  };
  SSL_CTX* Native = Context->native_handle();
  Load("certificate", Settings.TlsCertificateFile, [&] {
    return SSL_CTX_use_certificate_chain_file(Native, Settings.TlsCertificateFile.c_str());
  });
  Load("key", Settings.TlsKeyFile, [&] {
    return SSL_CTX_use_PrivateKey_file(Native, Settings.TlsKeyFile.c_str(), SSL_FILETYPE_PEM);
  });
  Load("key", Settings.TlsKeyFile, [&] { return SSL_CTX_check_private_key(Native); });
  // TLS 1.2 offers forward-secret key exchange with authenticated encryption only:
  // no static RSA, no CBC. TLS 1.3's own suites are all of that kind.
  if (SSL_CTX_set_cipher_list(Native, kTls12Ciphers) != 1)
    throw std::runtime_error("the TLS 1.2 cipher suites cannot be set");
  return Context;
}

// One network loop with its own acceptor on the shared listening socket, so that
// any loop can take a new connection, and none waits on another.
struct TLoop {
  asio::io_context Context{1};
  tcp::acceptor Acceptor{Context};
  asio::steady_timer Pause{Context};
};
} // namespace

struct THttpServer::TImpl {
  TImpl(TIWFormFactory AMainForm, std::shared_ptr<const TSettings> ASettings)
      : Settings(WithServedFolders(std::move(ASettings))),
        Pool(WorkerCount(*Settings), ActiveWorkerCount(*Settings),
             host::TWorkerPool::DefaultBlockedAfter, MaxWorkerCount(*Settings)),
        Sessions(std::move(AMainForm), Settings->MaxSessions,
                 std::chrono::seconds(Settings->SessionIdleSeconds), Settings->MaxPagesPerSession,
                 Pool, Settings->MaxSessionsPerAddress),
        Router(Sessions, Pool,
               host::TRouterOptions{CheckedBasePath(*Settings), Settings->WebDir,
                                    Settings->LeafletDir, Settings->NewSessionsPerMinute,
                                    Settings->TrustedProxy, Settings->MarkerClustererDir,
                                    tiles::OpenServedTiles(*Settings)}),
        Shared{Router,
               host::TConnectionLimits{Settings->MaxBodyBytes, Settings->MaxHeaderBytes,
                                       std::chrono::seconds(Settings->HeaderTimeoutSeconds)},
               {},
               {},
               {},
               {},
               {},
               host::TConnectionsPerAddress(Settings->MaxConnectionsPerAddress),
               host::ParseAddressList(Settings->TrustedProxy),
               Settings->Hsts},
        MaxConnections(ConnectionCap(*Settings)), Tls(TlsContext(*Settings)) {
    for (unsigned N = 0; N < LoopCount(*Settings); ++N)
      Loops.push_back(std::make_unique<TLoop>());
  }
  // The workers end first: their jobs refer to the sessions and the loops.
  ~TImpl() { Pool.Stop(); }

  void Accept(TLoop& Loop) {
    if (Shared.Open >= MaxConnections) return PauseAccepting(Loop, 20ms);
    // The socket comes bound to the loop's own executor type (see TLoopSocket).
    Loop.Acceptor.async_accept(Loop.Context, [this, &Loop](boost::system::error_code Error,
                                                           host::TLoopSocket Socket) {
      if (!Loop.Acceptor.is_open() || Error == asio::error::operation_aborted) return;
      if (Error == asio::error::no_descriptors || Error.value() == ENFILE ||
          Error == asio::error::no_buffer_space || Error == asio::error::no_memory) {
        // Out of descriptors: wait for connections to close instead of spinning.
        return PauseAccepting(Loop, 100ms);
      }
      if (!Error) {
        Socket.set_option(tcp::no_delay(true), Error);
        if (Tls)
          std::make_shared<host::THttpsConnection>(std::move(Socket), Shared, Tls.get())->Start();
        else
          std::make_shared<host::THttpConnection>(std::move(Socket), Shared)->Start();
      }
      Accept(Loop);
    });
  }

  void PauseAccepting(TLoop& Loop, std::chrono::milliseconds For) {
    Loop.Pause.expires_after(For);
    Loop.Pause.async_wait([this, &Loop](boost::system::error_code Error) {
      if (!Error && Loop.Acceptor.is_open()) Accept(Loop);
    });
  }

  // Expired sessions are also removed when met; the sweep frees the abandoned
  // ones, on a worker, since their forms' destructors are user code.
  void Sweep() {
    auto Period =
        std::chrono::seconds(std::clamp<unsigned>(Settings->SessionIdleSeconds / 4, 1, 30));
    std::unique_lock Lock(SweepMutex);
    while (!SweepStop) {
      if (SweepWake.wait_for(Lock, Period, [this] { return SweepStop; })) break;
      Pool.Post([this] {
        // Freed sessions leave their memory with the allocator: it goes back.
        if (Sessions.RemoveExpired() > 0) host::ReturnFreedMemory();
      });
    }
  }

  // Runs AStep on every loop and waits until each has run it (2 s at most). Jobs
  // posted to a loop before it run before its step.
  void OnEveryLoop(const std::function<void(TLoop&)>& AStep) {
    std::mutex Mutex;
    std::condition_variable Done;
    std::size_t Finished = 0;
    for (auto& Loop : Loops) {
      asio::post(Loop->Context, [&, L = Loop.get()] {
        AStep(*L);
        std::lock_guard Lock(Mutex);
        ++Finished;
        Done.notify_one();
      });
    }
    std::unique_lock Lock(Mutex);
    Done.wait_for(Lock, 2s, [&] { return Finished == Loops.size(); });
  }

  void StopAccepting() {
    OnEveryLoop([](TLoop& Loop) {
      boost::system::error_code Ignored;
      Loop.Acceptor.close(Ignored);
      Loop.Pause.cancel();
    });
  }

  bool WaitForInFlight(std::chrono::milliseconds Limit) {
    auto Deadline = std::chrono::steady_clock::now() + Limit;
    while (Shared.InFlight > 0 && std::chrono::steady_clock::now() < Deadline)
      std::this_thread::sleep_for(5ms);
    return Shared.InFlight == 0;
  }

  std::shared_ptr<const TSettings> Settings;
  host::TWorkerPool Pool;
  host::TSessionStore Sessions;
  host::TRequestRouter Router;
  host::TConnectionShared Shared;
  std::size_t MaxConnections;
  std::unique_ptr<asio::ssl::context> Tls; // HTTPS when set
  std::vector<std::unique_ptr<TLoop>> Loops;
  std::vector<asio::executor_work_guard<asio::io_context::executor_type>> KeepRunning;
  std::vector<std::thread> Threads;
  std::thread Sweeper;
  std::mutex SweepMutex;
  std::condition_variable SweepWake;
  bool SweepStop = false;
  uint16_t BoundPort = 0;
  bool Running = false;
};

EHostStartError::EHostStartError(std::string Address, std::string Reason)
    : Exception("cannot listen on " + Address + ": " + Reason), FAddress(std::move(Address)),
      FReason(std::move(Reason)) {}

THttpServer::THttpServer(TIWFormFactory AMainForm, std::shared_ptr<const TSettings> ASettings)
    : FImpl(std::make_unique<TImpl>(std::move(AMainForm), std::move(ASettings))) {}

THttpServer::~THttpServer() {
  Stop();
}

void THttpServer::Start() {
  TImpl& I = *FImpl;
  if (I.Running) return;
  std::signal(SIGPIPE, SIG_IGN); // a peer that closes early must not end the process
  // Every way of failing to listen is one error naming the address and the
  // system's reason; the acceptors are closed again, so Start may be retried.
  auto Refuse = [&I](const std::string& Reason) {
    for (auto& Loop : I.Loops) {
      boost::system::error_code Ignored;
      Loop->Acceptor.close(Ignored);
    }
    throw EHostStartError(AddressText(*I.Settings), Reason);
  };
  boost::system::error_code Ec;
  asio::ip::address Address = asio::ip::make_address(I.Settings->HostAddress, Ec);
  if (Ec) Refuse("not an IP address");
  tcp::endpoint Endpoint(Address, I.Settings->HostPort);
  TLoop& First = *I.Loops.front();
  First.Acceptor.open(Endpoint.protocol(), Ec);
  if (!Ec) First.Acceptor.set_option(asio::socket_base::reuse_address(true), Ec);
  if (!Ec) First.Acceptor.bind(Endpoint, Ec);
  if (!Ec) First.Acceptor.listen(asio::socket_base::max_listen_connections, Ec);
  if (Ec) Refuse(Ec.message());
  I.BoundPort = First.Acceptor.local_endpoint().port();
  // The other loops accept on the same listening socket, through a descriptor of their own.
  for (std::size_t N = 1; N < I.Loops.size(); ++N) {
    int Copy = ::dup(First.Acceptor.native_handle());
    if (Copy < 0) Refuse(std::string("cannot share the listening socket: ") + std::strerror(errno));
    I.Loops[N]->Acceptor.assign(Endpoint.protocol(), Copy);
  }
  I.Shared.Stopping = false;
  AbortHttpRequests(false);
  TSignalsBlocked Blocked; // the threads below inherit the mask
  for (auto& Loop : I.Loops) {
    Loop->Context.restart();
    I.Accept(*Loop);
    I.KeepRunning.push_back(asio::make_work_guard(Loop->Context));
    I.Threads.emplace_back([L = Loop.get()] {
      pthread_setname_np(pthread_self(), "orvista-net"); // tells the threads apart in top, perf
      L->Context.run();
    });
  }
  I.SweepStop = false;
  I.Sweeper = std::thread([&I] { I.Sweep(); });
  I.Running = true;
}

void THttpServer::Stop() {
  TImpl& I = *FImpl;
  if (!I.Running) return;
  I.Running = false;
  // No new connections, no new requests; the requests in flight are finished
  // and answered, for the grace period at most. A handler still waiting on a web
  // service then has its request broken off, so the stop never hangs on one.
  I.StopAccepting();
  I.Shared.Stopping = true;
  if (!I.WaitForInFlight(std::chrono::milliseconds(I.Settings->ShutdownGraceMs))) {
    std::fprintf(stderr, "orvista host: stopping with %zu requests unanswered\n",
                 I.Shared.InFlight.load());
    AbortHttpRequests(true);
    I.WaitForInFlight(2s);
  }
  // Connections waiting for a request are closed before the loops end, so that
  // their clients learn it now rather than when the server is destroyed.
  I.Shared.CloseIdleConnections();
  I.OnEveryLoop([](TLoop&) {});
  {
    std::lock_guard Lock(I.SweepMutex);
    I.SweepStop = true;
  }
  I.SweepWake.notify_all();
  if (I.Sweeper.joinable()) I.Sweeper.join();
  I.KeepRunning.clear();
  for (auto& Loop : I.Loops)
    Loop->Context.stop();
  for (std::thread& Thread : I.Threads)
    Thread.join();
  I.Threads.clear();
  I.Shared.CloseRemainingConnections(); // nothing waits on a page's reply any more
  I.Pool.WaitIdle(std::chrono::milliseconds(I.Settings->ShutdownGraceMs));
  I.Sessions.Clear();
  I.Pool.WaitIdle(2s);
}

void THttpServer::Run() {
  sigset_t Signals;
  sigemptyset(&Signals);
  sigaddset(&Signals, SIGINT);
  sigaddset(&Signals, SIGTERM);
  sigset_t Saved;
  pthread_sigmask(SIG_BLOCK, &Signals, &Saved);
  Start();
  int Received = 0;
  sigwait(&Signals, &Received);
  Stop();
  pthread_sigmask(SIG_SETMASK, &Saved, nullptr);
}

uint16_t THttpServer::Port() const {
  return FImpl->BoundPort;
}

std::string THttpServer::Url() const {
  const TImpl& I = *FImpl;
  std::string Host = I.Settings->HostAddress;
  if (Host.find(':') != std::string::npos) Host = "[" + Host + "]"; // an IPv6 address
  return (I.Tls ? "https://" : "http://") + Host + ":" + std::to_string(I.BoundPort) +
         std::string(BasePathOf(*I.Settings)) + "/";
}

std::size_t THttpServer::SessionCount() const {
  return FImpl->Sessions.Count();
}

} // namespace orvista::platform
