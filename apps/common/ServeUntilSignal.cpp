#include "ServeUntilSignal.h"

#include <sys/prctl.h>

#include <csignal>
#include <iostream>

namespace apps {

int ServeUntilSignal(const orvista::platform::TIWFormFactory& MainForm,
                     const TServeOptions& Options,
                     const std::function<void(const std::string& Url)>& Announce) {
  sigset_t Signals;
  sigemptyset(&Signals);
  sigaddset(&Signals, SIGINT);
  sigaddset(&Signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &Signals, nullptr); // the server's threads inherit the mask
  if (Options.StopWithParent) prctl(PR_SET_PDEATHSIG, SIGTERM);
  std::signal(SIGPIPE, SIG_IGN);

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
  int Received = 0;
  sigwait(&Signals, &Received);
  Server.Stop();
  return 0;
}

} // namespace apps
