// orvista-demo [--port N]
// Serves the demo page on the loopback address (port 8080 unless told otherwise)
// and prints the address to open; stops on Ctrl-C.
#include <cstring>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "DemoPage.h"
#include "ServeUntilSignal.h"

using namespace orvista::platform;

int main(int Argc, char** Argv) {
  TSettings Options = *Settings();
  for (int I = 1; I < Argc; ++I) {
    if (std::strcmp(Argv[I], "--port") == 0 && I + 1 < Argc) {
      std::optional<uint16_t> Port = apps::ParsePort(Argv[++I], true);
      if (!Port) {
        std::cerr << "orvista-demo: --port wants a number from 1 to 65535 (0: any free port), not '"
                  << Argv[I] << "'\n";
        return 2;
      }
      Options.HostPort = *Port;
    } else {
      std::cerr << "usage: orvista-demo [--port N]\n";
      return 2;
    }
  }

  return apps::ServeUntilSignal(demo::BuildDemoPage, {Options}, [](const std::string& Url) {
    std::cout << "Orvista demo: open " << Url << " in a browser (Ctrl-C stops it)" << std::endl;
  });
}
