#include "ServeUntilSignal.h"

#include <sys/prctl.h>

#include <csignal>
#include <iostream>
#include <memory>

namespace apps {

std::optional<orvista::platform::TSettings> StartSettings() {
  try {
    return *orvista::platform::Settings();
  } catch (const std::exception& Error) {
    std::cerr << "cannot start the host: " << Error.what() << '\n';
    return std::nullopt;
  }
}

int ServeUntilSignal(const orvista::platform::TIWFormFactory& MainForm,
                     const TServeOptions& Options,
                     const std::function<void(const std::string& Url)>& Announce) {
  // Blocked before any thread starts, so that every thread of the program leaves
  // SIGINT and SIGTERM to the server's Run.
  sigset_t Signals;
  sigemptyset(&Signals);
  sigaddset(&Signals, SIGINT);
  sigaddset(&Signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &Signals, nullptr);
  if (Options.StopWithParent) prctl(PR_SET_PDEATHSIG, SIGTERM);

  std::unique_ptr<orvista::platform::THttpServer> Server;
  try {
    // A base path, TLS file or folder that cannot be used is refused here, with the reason.
    Server = std::make_unique<orvista::platform::THttpServer>(
        MainForm, std::make_shared<const orvista::platform::TSettings>(Options.Settings));
  } catch (const std::exception& Error) {
    std::cerr << "cannot start the host: " << Error.what() << '\n';
    return 2;
  }
  try {
    Server->Start();
  } catch (const orvista::platform::EHostStartError& Error) {
    std::cerr << "cannot start the host: " << Error.what() << '\n';
    return 2;
  }
  Announce(Server->Url());
  Server->Run(); // until SIGINT or SIGTERM; answers the callbacks in flight first
  return 0;
}

} // namespace apps
