// The native side of apps/bench/points-compare.
//   points_compare_native write FILE COUNT   writes the demo's spread of COUNT points
//                                            (longitude, latitude as little-endian doubles)
//   points_compare_native time FILE ROUNDS   builds a point set of them (Add and Build)
//                                            and answers the three viewports, printing
//                                            the best times, counts and memory as JSON
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "PointSpread.h"
#include "orvista/IWOrvistaPointSet.h"

namespace {
using Clock = std::chrono::steady_clock;

// A named query for the timing loop in main: the map's centre and zoom, and the box in degrees
// that goes to Clusters. Viewport fills it by position, so the order of the fields must match the
// list it returns.
struct TViewport {
  const char* Name;
  double Latitude, Longitude;
  int Zoom;
  double South, West, North, East;
};

// The box that a 1280 x 800 pixel map shows around a centre at a zoom.
TViewport Viewport(const char* Name, double Latitude, double Longitude, int Zoom) {
  // The width of the whole world in pixels: 256 at zoom 0, doubled at each step, so 1,048,576 at
  // zoom 12.
  const double World = 256.0 * std::ldexp(1.0, Zoom);
  double S = std::sin(Latitude * std::numbers::pi / 180);
  // Web Mercator, counted in pixels from the top of the world. The equator gives S = 0, so the
  // logarithm is 0 and Y is half of World.
  double Y = (0.5 - 0.25 * std::log((1 + S) / (1 - S)) / std::numbers::pi) * World;
  auto LatitudeAt = [World](double Pixel) {
    // The inverse of the projection above. Clamping keeps a box that reaches past the top or
    // bottom of the world at its edge, near 85.05 degrees.
    double Y = std::clamp(Pixel / World, 0.0, 1.0);
    return 360.0 * std::atan(std::exp((180.0 - Y * 360.0) * std::numbers::pi / 180.0)) /
               std::numbers::pi -
           90.0;
  };
  // Half of 1280 pixels, in degrees. At zoom 2 World is 1024, so 640 pixels would be 225 degrees;
  // the cap of 180 makes that box cover every longitude once.
  double HalfWidth = std::min(640.0 / World * 360.0, 180.0);
  // Pixels grow southwards, so the south edge is at Y + 400 and the north edge at Y - 400. A box
  // that crosses 180 degrees is cut there, not wrapped.
  return {Name,
          Latitude,
          Longitude,
          Zoom,
          LatitudeAt(Y + 400),
          std::max(-180.0, Longitude - HalfWidth),
          LatitudeAt(Y - 400),
          std::min(180.0, Longitude + HalfWidth)};
}

std::vector<double> ReadPoints(const char* Path) {
  // Opened at the end, so that tellg gives the file's size; seekg then goes back to the start for
  // reading.
  std::ifstream In(Path, std::ios::binary | std::ios::ate);
  std::vector<double> Values(static_cast<size_t>(In.tellg()) / sizeof(double));
  In.seekg(0);
  In.read(reinterpret_cast<char*>(Values.data()),
          static_cast<std::streamsize>(Values.size() * sizeof(double)));
  return Values;
}
} // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s write FILE COUNT | time FILE ROUNDS\n", argv[0]);
    return 2;
  }
  const std::string Mode = argv[1];
  if (Mode == "write") {
    auto Points = orvista::apps::SpreadPoints(std::strtoull(argv[3], nullptr, 10));
    std::ofstream Out(argv[2], std::ios::binary);
    for (const auto& P : Points) {
      // Longitude goes first, the order in which the build loop below reads the pairs back.
      Out.write(reinterpret_cast<const char*>(&P.Longitude), sizeof(double));
      Out.write(reinterpret_cast<const char*>(&P.Latitude), sizeof(double));
    }
    return 0;
  }
  const std::vector<double> Values = ReadPoints(argv[2]);
  // Text that is no number gives 0, which becomes one round, so Set is always filled before the
  // queries.
  const int Rounds = std::max(1, std::atoi(argv[3]));
  const size_t Count = Values.size() / 2;

  double BestBuild = 1e9;
  orvista::TMapPointSet Set;
  for (int Round = 0; Round < Rounds; ++Round) {
    auto Start = Clock::now();
    // A new set every round, so each time covers reserving, adding and building from nothing. The
    // clock is read before the move, which keeps the release of the previous set out of the
    // figure.
    orvista::TMapPointSet Fresh;
    Fresh.Reserve(Count);
    for (size_t I = 0; I < Count; ++I)
      Fresh.Add(Values[2 * I + 1], Values[2 * I], static_cast<uint32_t>(I));
    Fresh.Build();
    BestBuild = std::min(BestBuild, std::chrono::duration<double>(Clock::now() - Start).count());
    Set = std::move(Fresh);
  }

  const TViewport Views[] = {Viewport("city", 48.8566, 2.3522, 12),
                             Viewport("country", 46.6, 2.4, 6), Viewport("world", 20, 0, 2)};
  std::string Queries;
  std::vector<orvista::TMapCluster> Out;
  for (const auto& V : Views) {
    double Best = 1e9;
    size_t Elements = 0;
    uint64_t Points = 0;
    // ROUNDS 3 asks each viewport 150 times and keeps the fastest. Clearing Out stays outside the
    // timing and leaves its capacity for the next repeat.
    for (int Repeat = 0; Repeat < 50 * Rounds; ++Repeat) {
      Out.clear();
      auto Start = Clock::now();
      Set.Clusters(V.South, V.West, V.North, V.East, V.Zoom, Out);
      Best = std::min(Best, std::chrono::duration<double>(Clock::now() - Start).count());
      Elements = Out.size();
    }
    // Out still holds the last repeat's answer, and its counts add up to the points that the
    // elements stand for.
    for (const auto& C : Out)
      Points += C.Count;
    char Text[400];
    // The box is printed as west, south, east, north, unlike the argument order of Clusters. The
    // comma comes first for every entry but the first.
    std::snprintf(Text, sizeof Text,
                  "%s{\"name\": \"%s\", \"zoom\": %d, \"box\": [%.9f, %.9f, %.9f, %.9f], "
                  "\"elements\": %zu, \"points\": %llu, \"seconds\": %.9f}",
                  Queries.empty() ? "" : ", ", V.Name, V.Zoom, V.West, V.South, V.East, V.North,
                  Elements, static_cast<unsigned long long>(Points), Best);
    Queries += Text;
  }
  auto Memory = Set.Memory();
  std::printf("{\"points\": %zu, \"buildSeconds\": %.6f, \"memory\": {\"points\": %zu, \"index\": "
              "%zu, \"hierarchy\": %zu}, \"queries\": [%s]}\n",
              Count, BestBuild, Memory.Points, Memory.Index, Memory.Hierarchy, Queries.c_str());
  return 0;
}
