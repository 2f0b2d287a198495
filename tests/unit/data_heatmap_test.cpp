// Heatmap sets: every viewport's grid read from the pyramid equals one plain pass
// of all points into the same grid, across zooms, cell sizes, the antimeridian and
// views wider than the world.
#include <gtest/gtest.h>

#include <cmath>

#include "orvista/IWOrvistaHeatmap.h"

namespace orvista {
namespace {

// Mixes a wide, a country-sized and a city-sized cloud around one centre, so a view at any zoom in
// the cases meets cells from crowded to empty. The seed is fixed, so each run checks the same
// points.
TMapHeatmapSet Spread() {
  TMapHeatmapSet Set;
  uint64_t Seed = 42;
  // The shift drops the low bits, which repeat quickly in such a generator, and leaves 53, as many
  // as a double holds exactly. The result lies in [0, 1).
  auto Random = [&Seed] {
    Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(Seed >> 11) * 0x1.0p-53;
  };
  for (int I = 0; I < 20000; ++I) {
    double Spread = I % 3 == 0 ? 80 : I % 3 == 1 ? 2 : 0.02; // land, a country, a city
    double Latitude = std::clamp(48.85 + (Random() - 0.5) * Spread, -89.0, 89.0);
    double Longitude = std::remainder(2.35 + (Random() - 0.5) * Spread * 2, 360.0);
    Set.Add(Latitude, Longitude, static_cast<float>(1 + (I % 5)));
  }
  // The random points stay between about -78 and 82 degrees east, so the antimeridian case depends
  // on these two, 0.02 degrees apart across it.
  Set.Add(10, 179.99);
  Set.Add(10, -179.99, 3);
  Set.Add(85.2, 0, 2); // beyond the Mercator limit: on its edge
  Set.Build({12});
  return Set;
}

TEST(HeatmapGrid, PyramidAnswersEqualOnePlainPass) {
  const TMapHeatmapSet Set = Spread();
  struct TCase {
    const char* Name;
    double South, West, North, East;
    int Zoom, Cell, Padding;
  };
  const TCase Cases[] = {
      {"world wider than 360", -85, -250, 85, 250, 1, 8, 0},
      {"world", -70, -180, 80, 180, 2, 8, 2},
      {"country", 45, -3, 52, 8, 6, 8, 3},
      {"city beyond the deepest level", 48.8, 2.3, 48.9, 2.4, 12, 8, 2},
      {"city, one-pixel cells", 48.84, 2.34, 48.86, 2.36, 15, 1, 0},
      {"antimeridian", 0, 170, 20, -170, 5, 16, 1},
      {"large cells", -60, -100, 60, 100, 3, 256, 0},
      {"empty sea", -50, -130, -40, -120, 7, 4, 0},
  };
  for (const auto& C : Cases) {
    TMapHeatmapGrid Fast, Plain;
    Set.Grid(C.South, C.West, C.North, C.East, C.Zoom, C.Cell, C.Padding, Fast);
    Set.GridByScan(C.South, C.West, C.North, C.East, C.Zoom, C.Cell, C.Padding, Plain);
    // Both sizes must match before the loop below, which indexes Plain.Weights by the size of
    // Fast.Weights.
    ASSERT_EQ(Fast.Columns, Plain.Columns) << C.Name;
    ASSERT_EQ(Fast.Rows, Plain.Rows) << C.Name;
    EXPECT_EQ(Fast.Column, Plain.Column) << C.Name;
    double Total = 0;
    for (size_t I = 0; I < Fast.Weights.size(); ++I) {
      // The tolerance is relative above a weight of 1 and absolute below it: a cell of 5000 may
      // differ by 5, an empty one by 0.001.
      ASSERT_NEAR(Fast.Weights[I], Plain.Weights[I], 1e-3 * std::max(1.0f, Plain.Weights[I]))
          << C.Name << " cell " << I;
      Total += Fast.Weights[I];
    }
    EXPECT_NEAR(Fast.Max, Plain.Max, 1e-3 * Plain.Max) << C.Name;
    // The random points lie north of 8 degrees and the three fixed ones north too, so the view
    // from -50 to -40 has nothing to sum.
    EXPECT_EQ(Total > 0, std::string(C.Name) != "empty sea") << C.Name;
    EXPECT_LT(Fast.CellsRead, Plain.CellsRead / 2) << C.Name << ": reads what the view needs";
  }
}

TEST(HeatmapGrid, FramesAndRefusals) {
  TMapHeatmapSet Set;
  TMapHeatmapGrid Grid;
  // The refusals of bad values come before Build, since Add then fails with EAssertionFailed
  // whatever it is given.
  EXPECT_THROW(Set.Add(91, 0), EConvertError);
  EXPECT_THROW(Set.Add(0, 0, 0), EConvertError);
  EXPECT_THROW(Set.Add(0, 0, NAN), EConvertError);
  Set.Add(0, 0);
  EXPECT_THROW(Set.Grid(-1, -1, 1, 1, 3, 8, 0, Grid), EAssertionFailed) << "before Build";
  Set.Build();
  EXPECT_THROW(Set.Add(0, 0), EAssertionFailed);
  EXPECT_THROW(Set.Grid(-1, -1, 1, 1, 3, 6, 0, Grid), EAssertionFailed) << "not a power of two";
  // At zoom 12 the world is 256 * 4096 = 1,048,576 pixels wide, so one-pixel cells would need over
  // a million columns.
  EXPECT_THROW(Set.Grid(-80, -180, 80, 180, 12, 1, 0, Grid), EAssertionFailed) << "too many cells";
  // The world at zoom 0 in cells of 8 pixels: 32 x 32, the point in the middle.
  Set.Grid(-85.06, -180, 85.06, 180, 0, 8, 0, Grid);
  EXPECT_EQ(Grid.Column, 0);
  EXPECT_EQ(Grid.Columns, 32);
  EXPECT_EQ(Grid.Rows, 32);
  // Weights are stored row by row. The point is at pixel 128 of 256 both ways, and 128 / 8 = 16:
  // on the border of cells 15 and 16 it belongs to the higher one.
  EXPECT_EQ(Grid.Weights[16 * 32 + 16], 1.0f);
  EXPECT_EQ(Grid.Max, 1.0f);
}

} // namespace
} // namespace orvista
