// Decodes one encoded polyline file repeatedly into a fresh polyline's path (and, for
// comparison, into a reused std::vector) and prints the best rates in points per
// second: the native side of apps/bench/polyline-compare.
//   polyline_compare_decoder FILE [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvista/IWOrvistaPolylines.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [ROUNDS]\n", argv[0]);
    return 2;
  }
  std::ifstream In(argv[1], std::ios::binary);
  std::stringstream Buffer;
  Buffer << In.rdbuf();
  const std::string Encoded = Buffer.str();
  const int Rounds = argc > 2 ? std::atoi(argv[2]) : 20;

  using Clock = std::chrono::steady_clock;
  std::vector<orvista::TPolylinePoint> Points;
  double BestDecode = 0, BestPath = 0;
  size_t Count = 0;
  double PathSum = 0;
  for (int Round = 0; Round < Rounds; ++Round) {
    Points.clear();
    auto Start = Clock::now();
    Count = orvista::DecodePolyline(Encoded, Points);
    double Seconds = std::chrono::duration<double>(Clock::now() - Start).count();
    BestDecode = std::max(BestDecode, static_cast<double>(Count) / Seconds);

    orvista::TPolyline Line(nullptr, orvista::TPolyline::TUncounted{});
    Start = Clock::now();
    Line.DecodeValues(Encoded);
    Seconds = std::chrono::duration<double>(Clock::now() - Start).count();
    BestPath = std::max(BestPath, static_cast<double>(Line.Path()->Count()) / Seconds);
    if (Round + 1 == Rounds) {
      // The points as the path's public face gives them.
      const orvista::TPath* Path = Line.Path();
      if (static_cast<size_t>(Path->Count()) != Count) return 1;
      for (int I = 0; I < Path->Count(); ++I)
        PathSum += Path->GetItem(I)->Latitude() - Path->GetItem(I)->Longitude();
    }
  }
  // A checksum that the script compares with the JavaScript decoder's.
  double Sum = 0;
  for (const auto& P : Points)
    Sum += P.Latitude - P.Longitude;
  if (PathSum != Sum) return 1; // the path holds other points than the plain decoding
  std::printf("{\"points\": %zu, \"pointsPerSecond\": %.0f, \"pathPointsPerSecond\": %.0f, "
              "\"checksum\": %.6f}\n",
              Count, BestDecode, BestPath, Sum);
  return 0;
}
