// orvista-bench-host [--port N] [--threads N]
// The load benchmark's host: every session gets a form with one default map control
// (MAP1) whose OnAsyncMapClick pans the map to the clicked point, as a page that
// follows the user's clicks does. Prints the page's URL as its first line; stops on
// SIGINT or SIGTERM, and when the process that started it ends.
#include <cstring>
#include <iostream>
#include <string>

#include "ServeUntilSignal.h"
#include "orvista/IWOrvista.h"

using namespace orvista;
using namespace orvista::platform;

namespace {
std::unique_ptr<TIWForm> BuildForm(TIWApplication*) {
  auto Form = std::make_unique<TIWForm>();
  Form->SetTitle("Orvista load benchmark");
  auto* Map = new TOrvista(Form.get()); // owned by the form
  Map->SetName("MAP1");
  Map->OnAsyncMapClick = [Map](TObject*, TStrings*, double Latitude, double Longitude, int32_t,
                               int32_t, TMouseButton) { Map->MapPanTo(Latitude, Longitude); };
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
      std::cerr << "usage: orvista-bench-host [--port N] [--threads N]\n";
      return 2;
    }
  }
  return apps::ServeUntilSignal(BuildForm, {Options, true},
                                [](const std::string& Url) { std::cout << Url << std::endl; });
}
