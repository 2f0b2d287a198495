// orvista-testhost [--port N] [--threads N]
// Serves a form of two probe controls on the loopback address and prints the
// page's URL as its first line of output; stops on SIGINT or SIGTERM, and when the
// process that started it ends.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "ProbeControl.h"
#include "ServeUntilSignal.h"

using namespace orvista::platform;

namespace {
std::unique_ptr<TIWForm> BuildForm(TIWApplication*) {
  auto Form = std::make_unique<TIWForm>();
  Form->SetTitle("Orvista test host");
  const char* Names[] = {"PROBE1", "PROBE2"};
  for (int I = 0; I < 2; ++I) {
    auto* Probe = new orvista::testhost::TIWProbe(Form.get()); // owned by the form
    Probe->SetName(Names[I]);
    Probe->SetLeft(10);
    Probe->SetTop(10 + 70 * I);
  }
  return Form;
}

bool ReadNumberFlag(int& I, int Argc, char** Argv, const char* Flag, unsigned long& Value) {
  if (std::strcmp(Argv[I], Flag) != 0 || I + 1 >= Argc) return false;
  Value = std::stoul(Argv[++I]);
  return true;
}
} // namespace

int main(int Argc, char** Argv) {
  TSettings Options = *Settings();
  for (int I = 1; I < Argc; ++I) {
    unsigned long Value = 0;
    if (ReadNumberFlag(I, Argc, Argv, "--port", Value)) {
      Options.HostPort = static_cast<uint16_t>(Value);
    } else if (ReadNumberFlag(I, Argc, Argv, "--threads", Value)) {
      Options.HostThreads = static_cast<unsigned>(Value);
    } else {
      std::cerr << "usage: orvista-testhost [--port N] [--threads N]\n";
      return 2;
    }
  }

  return apps::ServeUntilSignal(BuildForm, {Options, true},
                                [](const std::string& Url) { std::cout << Url << std::endl; });
}
