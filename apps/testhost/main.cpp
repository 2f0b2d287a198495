// orvista-testhost [--port N] [--threads N] [--workers N] [--label NAME]
// Serves a form of two probe controls on the loopback address and prints the
// page's URL as its first line of output; stops on SIGINT or SIGTERM, and when the
// process that started it ends. With a label, the probes' echoes start with
// "NAME:", so a test of several hosts behind a proxy sees which host answered.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "ProbeControl.h"
#include "ServeUntilSignal.h"

using namespace orvista::platform;

namespace {
std::unique_ptr<TIWForm> BuildForm(const std::string& HostLabel) {
  auto Form = std::make_unique<TIWForm>();
  Form->SetTitle("Orvista test host");
  const char* Names[] = {"PROBE1", "PROBE2"};
  for (int I = 0; I < 2; ++I) {
    auto* Probe = new orvista::testhost::TIWProbe(Form.get(), HostLabel); // owned by the form
    Probe->SetName(Names[I]);
    Probe->SetLeft(10);
    Probe->SetTop(10 + 70 * I);
  }
  return Form;
}

} // namespace

int main(int Argc, char** Argv) {
  std::optional<TSettings> Started = apps::StartSettings();
  if (!Started) return 2;
  TSettings& Options = *Started;
  std::string HostLabel;
  for (int I = 1; I < Argc; ++I) {
    bool HasValue = I + 1 < Argc;
    if (std::strcmp(Argv[I], "--port") == 0 && HasValue) {
      std::optional<uint16_t> Port = apps::ParsePort(Argv[++I], true);
      if (!Port) {
        std::cerr << "orvista-testhost: --port wants a number from 0 (any free port) to 65535\n";
        return 2;
      }
      Options.HostPort = *Port;
    } else if ((std::strcmp(Argv[I], "--threads") == 0 || std::strcmp(Argv[I], "--workers") == 0) &&
               HasValue) {
      bool Workers = Argv[I][2] == 'w';
      std::optional<unsigned> Count = apps::ParseCount(Argv[++I], 1024);
      if (!Count) {
        std::cerr << "orvista-testhost: " << Argv[I - 1] << " wants a number from 1 to 1024\n";
        return 2;
      }
      (Workers ? Options.WorkerThreads : Options.HostThreads) = *Count;
    } else if (std::strcmp(Argv[I], "--label") == 0 && HasValue) {
      HostLabel = Argv[++I];
    } else {
      std::cerr
          << "usage: orvista-testhost [--port N] [--threads N] [--workers N] [--label NAME]\n";
      return 2;
    }
  }

  return apps::ServeUntilSignal([HostLabel](TIWApplication*) { return BuildForm(HostLabel); },
                                {Options, true},
                                [](const std::string& Url) { std::cout << Url << std::endl; });
}
