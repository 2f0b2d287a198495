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

/// How Build makes the pyramid of a heatmap set.
struct TMapHeatmapSetOptions {
  /// The deepest level of the pyramid: its cells are 2^-DeepestLevel of the
  /// world's width. Views needing finer cells bin the points of those cells.
  int32_t DeepestLevel = 16;
};

/// The weights of a viewport's cells. Cell (c, r) of the grid covers, at Zoom, the
/// pixels from ((Column + c) * CellPixels, (Row + r) * CellPixels) on a world of
/// 256 * 2^Zoom pixels, CellPixels wide and high; a column past the world's width
/// stands for the next copy of the world east.
struct TMapHeatmapGrid {
  int32_t Zoom = 0;           ///< the zoom the grid is for
  int32_t CellPixels = 8;     ///< the width and height of a cell, in pixels
  int64_t Column = 0;         ///< the world column (in cells) of the grid's first column
  int64_t Row = 0;            ///< the world row (in cells) of the grid's first row
  int32_t Columns = 0;        ///< the grid's width in cells
  int32_t Rows = 0;           ///< the grid's height in cells
  std::vector<float> Weights; ///< row by row, Columns * Rows
  float Max = 0;              ///< the largest weight in the grid
  size_t CellsRead = 0;       ///< pyramid cells and points visited (for benchmarks)
};

/// Weighted points in a pyramid of Web Mercator cells, from which a viewport's
/// grid of weights is read. Add points, then Build once; after Build the set is
/// read-only and its const members may be called from any number of threads.
class TMapHeatmapSet {
public:
  /// An empty set, not built.
  TMapHeatmapSet();
  ~TMapHeatmapSet();
  /// Takes over the points (and pyramid) of another set, which is left empty.
  TMapHeatmapSet(TMapHeatmapSet&&) noexcept;
  /// Takes over the points (and pyramid) of another set, which is left empty.
  TMapHeatmapSet& operator=(TMapHeatmapSet&&) noexcept;

  /// The highest zoom a grid is read for.
  static constexpr int32_t kMaxZoom = 22;
  /// The most cells one grid may have.
  static constexpr int32_t kMaxGridCells = 1 << 20;

  /// Appends a point (weight: any finite value above 0). Throws EConvertError for
  /// positions out of range or a bad weight, EAssertionFailed after Build.
  void Add(double Latitude, double Longitude, float Weight = 1);
  /// Every point of a point set, each of weight 1 or, with Weights, its own
  /// (Weights[i] for point i; the sizes must match).
  void AddPoints(const TMapPointSet& Points, const std::vector<float>& Weights = {});

  /// Builds the pyramid down to Options.DeepestLevel, on the calling thread.
  /// Throws EAssertionFailed when called twice.
  void Build(const TMapHeatmapSetOptions& Options = {});
  /// Whether Build has run.
  bool Built() const;
  /// The number of points added.
  size_t Count() const;

  /// The grid of the view (degrees; a west edge east of the east edge crosses the
  /// antimeridian) at the zoom, with cells of CellPixels (a power of two from 1 to
  /// 256), grown by Padding cells on every side. Throws EAssertionFailed before
  /// Build, for a cell size that is not a power of two, or a grid of more than
  /// kMaxGridCells cells.
  void Grid(double South, double West, double North, double East, int Zoom, int CellPixels,
            int Padding, TMapHeatmapGrid& Out) const;
  /// The same grid by one plain pass over every point (the benchmarks' anchor and the
  /// tests' oracle).
  void GridByScan(double South, double West, double North, double East, int Zoom, int CellPixels,
                  int Padding, TMapHeatmapGrid& Out) const;

  /// The bytes the set holds (points and pyramid).
  size_t MemoryBytes() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

} // namespace orvista
