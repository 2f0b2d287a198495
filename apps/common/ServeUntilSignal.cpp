#include "ServeUntilSignal.h"

#include <sys/prctl.h>

#include <csignal>
#include <iostream>

namespace apps {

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

  orvista::platform::THttpServer Server(
      MainForm, std::make_shared<const orvista::platform::TSettings>(Options.Settings));
  try {
    Server.Start();
  } catch (const std::exception& Error) {
    std::cerr << "cannot listen on " << Options.Settings.HostAddress << ":"
              << Options.Settings.HostPort << ": " << Error.what() << '\n';
    return 1;
  }
  Announce(Server.Url());
  Server.Run(); // until SIGINT or SIGTERM; answers the callbacks in flight first
  return 0;
}

} // namespace apps
