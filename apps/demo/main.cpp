// orvista-demo [--port N] [--points [COUNT]] [--countries] [--heatmap [COUNT]]
// Serves the demo page on the loopback address (port 8080 unless told otherwise)
// and prints the address to open; stops on Ctrl-C. --points adds a layer of COUNT
// generated points (1,000,000 unless told otherwise), built in the background: pages
// opened once it is ready show it. --countries adds a choropleth of generated
// countries (a click logs the country's properties), --heatmap a heatmap of COUNT
// generated points (the same spread; 1,000,000 unless told otherwise), built the same way.
#include <cstring>
#include <iostream>
#include <string>

#include "CommandLine.h"
#include "DemoData.h"
#include "DemoPage.h"
#include "DemoPoints.h"
#include "ServeUntilSignal.h"

using namespace orvista::platform;

int main(int Argc, char** Argv) {
  std::optional<TSettings> Started = apps::StartSettings();
  if (!Started) return 2;
  TSettings& Options = *Started;
  unsigned Points = 0, Heatmap = 0;
  bool Countries = false;
  // A count after a flag: Default unless the next argument is one.
  auto Count = [&](int& I, unsigned Default, const char* Flag, unsigned& Out) {
    Out = Default;
    if (I + 1 < Argc && Argv[I + 1][0] != '-') {
      std::optional<unsigned> Given = apps::ParseCount(Argv[++I], 50000000);
      if (!Given) {
        std::cerr << "orvista-demo: " << Flag << " wants a count from 1 to 50000000, not '"
                  << Argv[I] << "'\n";
        return false;
      }
      Out = *Given;
    }
    return true;
  };
  for (int I = 1; I < Argc; ++I) {
    if (std::strcmp(Argv[I], "--port") == 0 && I + 1 < Argc) {
      std::optional<uint16_t> Port = apps::ParsePort(Argv[++I], true);
      if (!Port) {
        std::cerr << "orvista-demo: --port wants a number from 1 to 65535 (0: any free port), not '"
                  << Argv[I] << "'\n";
        return 2;
      }
      Options.HostPort = *Port;
    } else if (std::strcmp(Argv[I], "--points") == 0) {
      if (!Count(I, 1000000, "--points", Points)) return 2;
    } else if (std::strcmp(Argv[I], "--heatmap") == 0) {
      if (!Count(I, 1000000, "--heatmap", Heatmap)) return 2;
    } else if (std::strcmp(Argv[I], "--countries") == 0) {
      Countries = true;
    } else {
      std::cerr << "usage: orvista-demo [--port N] [--points [COUNT]] [--countries] [--heatmap "
                   "[COUNT]]\n";
      return 2;
    }
  }

  return apps::ServeUntilSignal(demo::BuildDemoPage, {Options}, [=](const std::string& Url) {
    std::cout << "Orvista demo: open " << Url << " in a browser (Ctrl-C stops it)" << std::endl;
    // After the address line, which the tests read first.
    if (Points > 0)
      demo::StartDemoPoints(Points, [](size_t Count, double Seconds) {
        std::cout << "Orvista demo: " << Count << " points ready after " << Seconds
                  << " s; pages opened from now on show them" << std::endl;
      });
    if (Countries || Heatmap > 0)
      demo::StartDemoData(Countries, Heatmap, [](const std::string& Line) {
        std::cout << "Orvista demo: " << Line << "; pages opened from now on show them"
                  << std::endl;
      });
  });
}
