// Simplification for every zoom at once: a Douglas-Peucker pass over each line and
// ring records, per vertex, the largest tolerance at which the pass would still keep
// it. A zoom then shows the vertices whose tolerance lies above its own, which is
// exactly what Douglas-Peucker with that zoom's tolerance keeps, since a vertex's
// tolerance never exceeds that of the vertex whose split produced its segment.
#include <cmath>
#include <limits>

#include "overlays/data/FeatureSetImpl.h"
#include "overlays/points/WebMercator.h"

namespace orvista {

namespace {
constexpr float kAlways = std::numeric_limits<float>::infinity();

struct TXY {
  double X, Y;
};

double SquaredSegmentDistance(const TXY& P, const TXY& A, const TXY& B) {
  double DX = B.X - A.X, DY = B.Y - A.Y, X = A.X, Y = A.Y;
  if (DX != 0 || DY != 0) {
    double T = ((P.X - A.X) * DX + (P.Y - A.Y) * DY) / (DX * DX + DY * DY);
    if (T > 1) {
      X = B.X, Y = B.Y;
    } else if (T > 0) {
      X += DX * T, Y += DY * T;
    }
  }
  return (P.X - X) * (P.X - X) + (P.Y - Y) * (P.Y - Y);
}

struct TSpan {
  uint32_t First, Last;
  float Limit; // the tolerance of the vertex that opened this span
};

// Tolerances of the vertices strictly between First and Last; splits whose
// distance is below Finest (the deepest zoom's tolerance) end the descent there,
// their vertices never shown.
void Descend(const std::vector<TXY>& P, float* Keep, uint32_t First, uint32_t Last, double Finest,
             std::vector<TSpan>& Stack) {
  Stack.push_back({First, Last, kAlways});
  while (!Stack.empty()) {
    TSpan S = Stack.back();
    Stack.pop_back();
    double Farthest = -1;
    uint32_t At = S.First;
    for (uint32_t I = S.First + 1; I < S.Last; ++I) {
      double D = SquaredSegmentDistance(P[I], P[S.First], P[S.Last]);
      if (D > Farthest) Farthest = D, At = I;
    }
    if (At == S.First || Farthest <= Finest) continue; // the rest stays at 0
    float Tolerance = std::min(static_cast<float>(Farthest), S.Limit);
    Keep[At] = Tolerance;
    Stack.push_back({S.First, At, Tolerance});
    Stack.push_back({At, S.Last, Tolerance});
  }
}
} // namespace

void TMapFeatureSet::TImpl::ComputeTolerances() {
  Keep.assign(Vertices.size(), 0.0f);
  double Finest = ZoomTolerance(kMaxZoom);
  std::vector<TXY> Projected;
  std::vector<TSpan> Stack;
  for (const detail::TPartRecord& Part : Parts) {
    float* K = Keep.data() + Part.First;
    uint32_t N = Part.Count;
    K[0] = K[N - 1] = kAlways;
    if (N <= 2) continue;
    Projected.resize(N);
    for (uint32_t I = 0; I < N; ++I) {
      const auto& V = Vertices[Part.First + I];
      Projected[I] = {detail::MercatorX(V.Longitude * 1e-6), detail::MercatorY(V.Latitude * 1e-6)};
    }
    if (Part.Kind == fpLine) {
      Descend(Projected, K, 0, N - 1, Finest, Stack);
      continue;
    }
    // A ring: its start, the corner farthest from it, and the corner farthest from
    // the line through both are always shown, so it keeps an area at every zoom.
    uint32_t Far = 1;
    double FarDistance = -1;
    for (uint32_t I = 1; I + 1 < N; ++I) {
      double DX = Projected[I].X - Projected[0].X, DY = Projected[I].Y - Projected[0].Y;
      if (DX * DX + DY * DY > FarDistance) FarDistance = DX * DX + DY * DY, Far = I;
    }
    uint32_t Third = 0;
    double ThirdDistance = -1;
    for (uint32_t I = 1; I + 1 < N; ++I) {
      double D = SquaredSegmentDistance(Projected[I], Projected[0], Projected[Far]);
      if (I != Far && D > ThirdDistance) ThirdDistance = D, Third = I;
    }
    K[Far] = kAlways;
    if (Third != 0) K[Third] = kAlways;
    uint32_t A = std::min(Far, Third == 0 ? Far : Third), B = std::max(Far, Third);
    Descend(Projected, K, 0, A, Finest, Stack);
    if (B != A) Descend(Projected, K, A, B, Finest, Stack);
    Descend(Projected, K, B, N - 1, Finest, Stack);
  }
}

} // namespace orvista
