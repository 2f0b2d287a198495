/// @file
/// A heatmap set: weighted points aggregated ahead into a pyramid of grids, one per
/// level of Web Mercator cells, then immutable and shared by any number of maps and
/// sessions. A viewport's grid for a zoom is read from the level whose cells are as
/// wide as the grid's (or, for views deeper than the pyramid, from the points of
/// its deepest cells in view), so its cost follows the view, not the set. A map
/// shows it through a heatmap layer (IWOrvistaDataLayers.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "orvista/IWOrvistaPointSet.h"

namespace orvista {

struct TMapHeatmapSetOptions {
  // The deepest level of the pyramid: its cells are 2^-DeepestLevel of the
  // world's width. Views needing finer cells bin the points of those cells.
  int32_t DeepestLevel = 16;
};

/// The weights of a viewport's cells. Cell (c, r) of the grid covers, at Zoom, the
/// pixels from ((Column + c) * CellPixels, (Row + r) * CellPixels) on a world of
/// 256 * 2^Zoom pixels, CellPixels wide and high; a column past the world's width
/// stands for the next copy of the world east.
struct TMapHeatmapGrid {
  int32_t Zoom = 0, CellPixels = 8;
  int64_t Column = 0, Row = 0;
  int32_t Columns = 0, Rows = 0;
  std::vector<float> Weights; // row by row, Columns * Rows
  float Max = 0;              // the largest weight in the grid
  size_t CellsRead = 0;       // pyramid cells and points visited (for benchmarks)
};

class TMapHeatmapSet {
public:
  TMapHeatmapSet();
  ~TMapHeatmapSet();
  TMapHeatmapSet(TMapHeatmapSet&&) noexcept;
  TMapHeatmapSet& operator=(TMapHeatmapSet&&) noexcept;

  static constexpr int32_t kMaxZoom = 22;
  static constexpr int32_t kMaxGridCells = 1 << 20;

  // Appends a point (weight: any finite value above 0). Throws EConvertError for
  // positions out of range or a bad weight, EAssertionFailed after Build.
  void Add(double Latitude, double Longitude, float Weight = 1);
  // Every point of a point set, each of weight 1 or, with Weights, its own
  // (Weights[i] for point i; the sizes must match).
  void AddPoints(const TMapPointSet& Points, const std::vector<float>& Weights = {});

  void Build(const TMapHeatmapSetOptions& Options = {});
  bool Built() const;
  size_t Count() const;

  // The grid of the view (degrees; a west edge east of the east edge crosses the
  // antimeridian) at the zoom, with cells of CellPixels (a power of two from 1 to
  // 256), grown by Padding cells on every side. Throws EAssertionFailed before
  // Build, for a cell size that is not a power of two, or a grid of more than
  // kMaxGridCells cells.
  void Grid(double South, double West, double North, double East, int Zoom, int CellPixels,
            int Padding, TMapHeatmapGrid& Out) const;
  // The same grid by one plain pass over every point (the benchmarks' anchor and the
  // tests' oracle).
  void GridByScan(double South, double West, double North, double East, int Zoom, int CellPixels,
                  int Padding, TMapHeatmapGrid& Out) const;

  size_t MemoryBytes() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

} // namespace orvista
