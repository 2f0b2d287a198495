// orvista-demo [--port N]
// Serves the demo page on the loopback address (port 8080 unless told otherwise)
// and prints the address to open; stops on Ctrl-C.
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>

#include "DemoPage.h"
#include "orvista/platform/HttpServer.h"

using namespace orvista::platform;

int main(int Argc, char** Argv) {
  TSettings Options = *Settings();
  for (int I = 1; I < Argc; ++I) {
    if (std::strcmp(Argv[I], "--port") == 0 && I + 1 < Argc) {
      Options.HostPort = static_cast<uint16_t>(std::stoul(Argv[++I]));
    } else {
      std::cerr << "usage: orvista-demo [--port N]\n";
      return 2;
    }
  }

  sigset_t Signals;
  sigemptyset(&Signals);
  sigaddset(&Signals, SIGINT);
  sigaddset(&Signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &Signals, nullptr); // the server's threads inherit the mask
  std::signal(SIGPIPE, SIG_IGN);

  THttpServer Server(demo::BuildDemoPage, std::make_shared<const TSettings>(Options));
  try {
    Server.Start();
  } catch (const std::exception& Error) {
    std::cerr << "orvista-demo: cannot listen on " << Options.HostAddress << ":" << Options.HostPort
              << ": " << Error.what() << '\n';
    return 1;
  }
  std::cout << "Orvista demo: open " << Server.Url() << " in a browser (Ctrl-C stops it)"
            << std::endl;
  int Received = 0;
  sigwait(&Signals, &Received);
  Server.Stop();
  return 0;
}
