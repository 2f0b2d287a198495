// "live": the page is live (the form takes a session handle while it is built). A
// map click starts a server thread that knows nothing of callbacks: it posts five
// markers through the handle, 20 ms apart, and logs how each post was taken.
#include <chrono>
#include <thread>

#include "Scenario.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/platform/IWApplication.h"

namespace {
maphost::TScenarioRegistrar Live("live", [](maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  orvista::platform::TSessionHandle Handle =
      orvista::platform::GGetWebApplicationThreadVar()->SessionHandle();
  orvista::TOrvista* Map = C.Map;
  const maphost::TScenarioContext* Context = &C;
  C.Map->OnAsyncMapClick = [Handle, Map, Context](orvista::TObject*, orvista::TStrings*, double Lat,
                                                  double Lon, int32_t, int32_t,
                                                  orvista::TMouseButton) {
    std::thread([Handle, Map, Context, Lat, Lon] {
      for (int I = 0; I < 5; ++I) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bool Taken = Handle.Post([Map, Lat, Lon, I] {
          Map->Markers()->Add(Lat + 0.001 * I, Lon, "Live " + std::to_string(I));
        });
        Context->Log("Posted", {{"Taken", Taken}});
      }
    }).detach();
  };
});
} // namespace
