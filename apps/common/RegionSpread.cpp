/*
 * Builds the text of a GeoJSON collection from a grid of cells with shaken corners and swaying
 * borders. RegionsGeoJSON sizes the grid, walks the four borders of each cell into a ring and
 * writes it out with made-up properties. No random state is kept: every shift comes from Noise,
 * keyed by seed and grid position, so two neighbours work out the same shared border
 * independently.
 */
#include "RegionSpread.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace orvista::apps {

namespace {
constexpr double kSouth = -60, kNorth = 75;

// A number from 0 to 1 that depends only on its inputs.
double Noise(uint64_t A, uint64_t B, uint64_t C) {
  // The products wrap around as unsigned numbers, which is well defined and the same everywhere.
  uint64_t X = A * 0x9E3779B97F4A7C15ull ^ (B + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full ^ C;
  X ^= X >> 31;
  X *= 0xBF58476D1CE4E5B9ull;
  X ^= X >> 27;
  // The top 53 bits, as many as a double holds exactly, are scaled by 2 to the power -53, so the
  // result can be 0 but never 1.
  return static_cast<double>(X >> 11) * 0x1.0p-53;
}

// Writes six decimals whatever the locale, as to_chars always uses a point. A coordinate such as
// -180.000000 takes 11 of the 32 characters.
void AppendNumber(std::string& Out, double Value) {
  char Text[32];
  auto End = std::to_chars(Text, Text + sizeof Text, Value, std::chars_format::fixed, 6).ptr;
  Out.append(Text, End);
}

struct TGrid {
  size_t Columns, Rows;
  double Width, Height;
  int EdgeVertices;
  uint64_t Seed;

  // A corner of the grid, moved a little except on the world's east and west edges.
  void Corner(size_t I, size_t J, double& Lon, double& Lat) const {
    Lon = -180 + static_cast<double>(I) * Width;
    Lat = kSouth + static_cast<double>(J) * Height;
    // At most 15 percent of a cell either way. J * 2 here and J * 2 + 1 below give the two
    // directions separate draws.
    if (I > 0 && I < Columns) Lon += (Noise(Seed, I, J * 2) - 0.5) * 0.3 * Width;
    if (J > 0 && J < Rows) Lat += (Noise(Seed, I, J * 2 + 1) - 0.5) * 0.3 * Height;
  }

  // The border from corner A to corner B (one step right or up), its inner vertices
  // pushed sideways by an amount that belongs to the border itself.
  void Border(size_t AI, size_t AJ, size_t BI, size_t BJ, std::vector<double>& Out) const {
    double X0, Y0, X1, Y1;
    Corner(AI, AJ, X0, Y0);
    Corner(BI, BJ, X1, Y1);
    bool Up = BI == AI;
    for (int K = 1; K <= EdgeVertices; ++K) {
      // Both corners are left out: with 12 vertices T runs from 1/13 to 12/13.
      double T = static_cast<double>(K) / (EdgeVertices + 1);
      // The key holds the border's starting corner, its direction and the vertex number. Vertices
      // of neighbouring rows keep separate keys as long as EdgeVertices is at most 64.
      double Side = (Noise(Seed + 7, AI * 2 + Up, AJ * 64 + static_cast<size_t>(K)) - 0.5) * 0.2;
      // The sine fades the push to nothing at the corners, so borders meet there without a jump.
      double Sway = std::sin(T * 3.141592653589793) * Side;
      Out.push_back(std::clamp(X0 + (X1 - X0) * T + (Up ? Sway * Width : 0), -180.0, 180.0));
      Out.push_back(Y0 + (Y1 - Y0) * T + (Up ? 0 : Sway * Height));
    }
  }
};
} // namespace

std::string RegionsGeoJSON(size_t Count, int EdgeVertices, const std::string& Prefix,
                           uint64_t Seed) {
  const double Span = kNorth - kSouth;
  TGrid Grid{};
  // Makes cells roughly square in degrees. For 180 regions the root of 180 * 360 / 135 is about
  // 21.9, giving 22 columns and 9 rows; the last 18 cells stay empty. The minimum of 1 avoids
  // dividing by zero when Count is 0.
  Grid.Columns = std::max<size_t>(
      1, static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(Count) * 360 / Span))));
  Grid.Rows = std::max<size_t>(1, (Count + Grid.Columns - 1) / Grid.Columns);
  Grid.Width = 360.0 / static_cast<double>(Grid.Columns);
  Grid.Height = Span / static_cast<double>(Grid.Rows);
  Grid.EdgeVertices = std::max(0, EdgeVertices);
  Grid.Seed = Seed;
  static const char* const Types[] = {"city", "farm", "forest", "park"};
  std::string Out = "{\"type\":\"FeatureCollection\",\"features\":[\n";
  std::vector<double> Ring, Part;
  for (size_t N = 0; N < Count; ++N) {
    size_t I = N % Grid.Columns, J = N / Grid.Columns;
    Ring.clear();
    // Adds the starting corner and the inner vertices but not the end corner, which the next walk
    // adds. A reverse walk asks for the border in its usual direction and reads the pairs from the
    // back, since Border's noise depends on which corner comes first.
    auto Walk = [&](size_t AI, size_t AJ, size_t BI, size_t BJ, bool Reverse) {
      double X, Y;
      Grid.Corner(AI, AJ, X, Y);
      Ring.push_back(X), Ring.push_back(Y);
      Part.clear();
      if (Reverse)
        Grid.Border(BI, BJ, AI, AJ, Part);
      else
        Grid.Border(AI, AJ, BI, BJ, Part);
      for (size_t K = 0; K < Part.size(); K += 2) {
        size_t At = Reverse ? Part.size() - 2 - K : K;
        Ring.push_back(Part[At]), Ring.push_back(Part[At + 1]);
      }
    };
    Walk(I, J, I + 1, J, false);         // south border, eastwards
    Walk(I + 1, J, I + 1, J + 1, false); // east border, northwards
    Walk(I + 1, J + 1, I, J + 1, true);  // north border, westwards
    Walk(I, J + 1, I, J, true);          // west border, southwards
    // GeoJSON wants a ring to end on its first position.
    Ring.push_back(Ring[0]), Ring.push_back(Ring[1]);
    // Runs from about 2,981 to 8.9 million, with small values far more common than large ones.
    double Population = std::round(std::exp(8 + 8 * Noise(Seed + 3, N, 0)));
    Out += N ? ",\n" : "";
    Out += "{\"type\":\"Feature\",\"id\":" + std::to_string(N) + ",\"properties\":{\"name\":\"" +
           Prefix + " " + std::to_string(N) +
           "\",\"population\":" + std::to_string(static_cast<int64_t>(Population)) +
           ",\"type\":\"" + Types[static_cast<size_t>(Noise(Seed + 5, N, 1) * 4) % 4] +
           "\"},\"geometry\":{\"type\":\"Polygon\",\"coordinates\":[[";
    for (size_t K = 0; K < Ring.size(); K += 2) {
      Out += K ? ",[" : "[";
      AppendNumber(Out, Ring[K]);
      Out += ',';
      AppendNumber(Out, Ring[K + 1]);
      Out += ']';
    }
    Out += "]]}}";
  }
  Out += "\n]}\n";
  return Out;
}

} // namespace orvista::apps
