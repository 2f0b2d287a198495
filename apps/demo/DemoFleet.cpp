#include "DemoFleet.h"

#include <array>
#include <chrono>
#include <cmath>
#include <string>

#include "orvista/IWOrvistaMarkers.h"

namespace demo {

namespace {
constexpr int VehicleCount = 200;

// Loops along real streets of Paris, as corner points (latitude, longitude).
struct TLoop {
  std::array<std::array<double, 2>, 5> Corners;
};
constexpr std::array<TLoop, 4> Loops{{
    // Champs-Elysees, Concorde, rue de Rivoli, Opera, boulevard Haussmann
    {{{{48.87380, 2.29500},
       {48.86560, 2.32120},
       {48.86060, 2.34120},
       {48.87100, 2.33190},
       {48.87380, 2.29500}}}},
    // the Seine's quays from the Eiffel Tower to the Louvre and back by Saint-Germain
    {{{{48.85840, 2.29450},
       {48.86330, 2.31300},
       {48.85930, 2.33900},
       {48.85390, 2.33390},
       {48.85840, 2.29450}}}},
    // boulevard Saint-Michel, Montparnasse, Invalides
    {{{{48.85320, 2.34380},
       {48.84240, 2.33780},
       {48.84230, 2.32100},
       {48.85470, 2.31270},
       {48.85320, 2.34380}}}},
    // Republique, Bastille, Hotel de Ville
    {{{{48.86740, 2.36340},
       {48.85320, 2.36910},
       {48.85640, 2.35230},
       {48.86200, 2.35100},
       {48.86740, 2.36340}}}},
}};

// The point at fraction T (0..1) of a loop's way round.
std::array<double, 2> AlongLoop(const TLoop& Loop, double T) {
  double Scaled = (T - std::floor(T)) * (Loop.Corners.size() - 1);
  auto Leg = static_cast<std::size_t>(Scaled);
  double F = Scaled - static_cast<double>(Leg);
  const auto& A = Loop.Corners[Leg];
  const auto& B = Loop.Corners[Leg + 1];
  return {A[0] + (B[0] - A[0]) * F, A[1] + (B[1] - A[1]) * F};
}

std::array<double, 2> VehicleAt(int Vehicle, long Tick) {
  const TLoop& Loop = Loops[static_cast<std::size_t>(Vehicle) % Loops.size()];
  // Spread round the loop; each goes its own pace, about a full loop in 5 to 8 minutes.
  double Start = static_cast<double>(Vehicle) / VehicleCount;
  double Pace = (1.0 / 300.0) * (1.0 + static_cast<double>(Vehicle % 7) / 10.0);
  return AlongLoop(Loop, Start + Pace * static_cast<double>(Tick));
}
} // namespace

void TDemoFleet::Start(orvista::TOrvista* AMap) {
  if (Running()) return;
  FMap = AMap;
  if (FFirst < 0) {
    FFirst = FMap->Markers()->Count();
    for (int I = 0; I < VehicleCount; ++I) {
      auto Where = VehicleAt(I, FTick);
      FMap->Markers()->Add(Where[0], Where[1], "Vehicle " + std::to_string(I + 1));
    }
  }
  FStopping = false;
  FThread = std::thread([this] {
    while (!FStopping) {
      for (int Slice = 0; Slice < 20 && !FStopping; ++Slice)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // One coalesced post: a page that falls behind gets the newest positions only.
      if (FStopping || !FHandle.Post("fleet", [this] { Step(); })) return;
    }
  });
}

void TDemoFleet::Stop() {
  FStopping = true;
  if (FThread.joinable()) FThread.join();
}

void TDemoFleet::Step() {
  if (FStopping || FMap == nullptr) return;
  ++FTick;
  for (int I = 0; I < VehicleCount && FFirst + I < FMap->Markers()->Count(); ++I) {
    auto Where = VehicleAt(I, FTick);
    orvista::TMarker* Marker = FMap->Markers()->GetItem(FFirst + I);
    Marker->SetLatitude(Where[0]);
    Marker->SetLongitude(Where[1]);
  }
}

} // namespace demo
