// orvista-maphost --scenario NAME [--port N]
// Serves a page with one map control (HTML name MAP1) set up by the named
// scenario, prints the page's URL as its first line and then one JSON line per
// logged server event; stops on SIGINT or SIGTERM.
#include <cstring>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "ScenarioRegistry.h"
#include "ServeUntilSignal.h"

using namespace orvista;
using namespace orvista::platform;

namespace {
// Keeps a session's scenario context alive as long as its form. It is created
// before the map so that it is destroyed after it (owners free last first), since
// the map's handlers refer to it.
class TContextHolder : public TComponent {
public:
  using TComponent::TComponent;
  maphost::TScenarioContext Context;
};

std::unique_ptr<TIWForm> BuildForm(const maphost::TScenarioSetup& Setup) {
  auto Form = std::make_unique<TIWForm>();
  Form->SetTitle("Orvista map test host");
  auto* Holder = new TContextHolder(Form.get());
  auto* Map = new TOrvista(Form.get());
  Map->SetName("MAP1");
  Map->SetLeft(0);
  Map->SetTop(0);
  Map->SetWidth(800);
  Map->SetHeight(600);
  Holder->Context.Map = Map;
  Holder->Context.Form = Form.get();
  Setup(Holder->Context);
  return Form;
}
} // namespace

int main(int Argc, char** Argv) {
  std::optional<TSettings> Started = apps::StartSettings();
  if (!Started) return 2;
  TSettings& Options = *Started;
  std::string Scenario = "events";
  for (int I = 1; I < Argc; ++I) {
    if (std::strcmp(Argv[I], "--port") == 0 && I + 1 < Argc) {
      std::optional<uint16_t> Port = apps::ParsePort(Argv[++I], true);
      if (!Port) {
        std::cerr << "orvista-maphost: --port wants a number from 0 (any free port) to 65535, "
                     "not '"
                  << Argv[I] << "'\n";
        return 2;
      }
      Options.HostPort = *Port;
    } else if (std::strcmp(Argv[I], "--scenario") == 0 && I + 1 < Argc) {
      Scenario = Argv[++I];
    } else {
      std::cerr << "usage: orvista-maphost --scenario NAME [--port N]\n";
      return 2;
    }
  }
  const maphost::TScenarioSetup* Setup = maphost::FindScenario(Scenario);
  if (Setup == nullptr) {
    std::cerr << "orvista-maphost: no scenario '" << Scenario << "'; known:";
    for (const auto& Name : maphost::ScenarioNames())
      std::cerr << ' ' << Name;
    std::cerr << '\n';
    return 2;
  }

  return apps::ServeUntilSignal([Setup](TIWApplication*) { return BuildForm(*Setup); },
                                {Options, true},
                                [](const std::string& Url) { std::cout << Url << std::endl; });
}
