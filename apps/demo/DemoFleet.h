// The demo's live fleet: 200 vehicles driving loops of Paris streets, moved once a
// second by a server thread that knows nothing of callbacks; it only posts to the
// page through its session handle.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "orvista/IWOrvista.h"
#include "orvista/platform/SessionHandle.h"

namespace demo {

class TDemoFleet : public orvista::TComponent {
public:
  TDemoFleet(orvista::TComponent* AOwner, orvista::platform::TSessionHandle AHandle)
      : TComponent(AOwner), FHandle(std::move(AHandle)) {}
  ~TDemoFleet() override { Stop(); }
  // In a callback: adds the vehicles to AMap (once) and starts moving them.
  void Start(orvista::TOrvista* AMap);
  void Stop();
  bool Running() const { return FThread.joinable(); }

private:
  // On the session's queue: every vehicle one step further along its loop.
  void Step();

  orvista::platform::TSessionHandle FHandle;
  orvista::TOrvista* FMap = nullptr;
  int FFirst = -1; // the first vehicle's marker index
  long FTick = 0;
  std::atomic<bool> FStopping{false};
  std::thread FThread;
};

} // namespace demo
