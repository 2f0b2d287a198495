// The inside of a point set: the packed store, the R-tree over it and the cluster
// levels, shared by the files that build, query and measure it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvista/IWOrvistaPointSet.h"
#include "overlays/BoostGeometry.h"

namespace orvista {

namespace detail {
namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

// Longitude, latitude: the stored coordinates are the R-tree's indexables too.
using TLonLat = bg::model::point<double, 2, bg::cs::cartesian>;
using TLonLatBox = bg::model::box<TLonLat>;

// Counts what the R-tree allocates, so that its memory can be reported exactly.
template <class T> struct TCountingAllocator {
  using value_type = T;
  size_t* Bytes = nullptr;
  TCountingAllocator() = default;
  explicit TCountingAllocator(size_t* ABytes) : Bytes(ABytes) {}
  template <class U> TCountingAllocator(const TCountingAllocator<U>& Other) : Bytes(Other.Bytes) {}
  T* allocate(size_t N) {
    if (Bytes) *Bytes += N * sizeof(T);
    return std::allocator<T>().allocate(N);
  }
  void deallocate(T* P, size_t N) {
    if (Bytes) *Bytes -= N * sizeof(T);
    std::allocator<T>().deallocate(P, N);
  }
  template <class U> bool operator==(const TCountingAllocator<U>& Other) const {
    return Bytes == Other.Bytes;
  }
};

// The R-tree holds point indexes; their indexables are the stored coordinates.
struct TPointIndexable {
  using result_type = const TLonLat&;
  const std::vector<TLonLat>* Coords = nullptr;
  result_type operator()(uint32_t Index) const { return (*Coords)[Index]; }
};
using TPointTree = bgi::rtree<uint32_t, bgi::dynamic_linear, TPointIndexable,
                              bgi::equal_to<uint32_t>, TCountingAllocator<uint32_t>>;

// One element of a cluster level: a cluster (Count > 1, Ref indexes the level's
// extents) or a single point (Count 1, Ref is the point's index).
struct TClusterNode {
  double X, Y; // Web Mercator, unit square
  uint32_t Count;
  uint32_t Ref;
};

// The box of a cluster's points in degrees, ready to be answered as it is.
struct TClusterExtent {
  float South, West, North, East;
};

// The elements of one zoom, sorted row by row over square cells of CellSize (the
// clustering radius of the next coarser zoom), which is what both the next
// clustering pass and the viewport queries walk.
struct TClusterLevel {
  double CellSize = 1;
  uint64_t Columns = 1;
  std::vector<TClusterNode> Nodes;
  std::vector<TClusterExtent> Extents;
};

inline uint64_t CellColumn(double X, double CellSize, uint64_t Columns) {
  auto C = static_cast<int64_t>(X / CellSize); // the same division for sort and query
  return static_cast<uint64_t>(std::clamp<int64_t>(C, 0, static_cast<int64_t>(Columns) - 1));
}

inline uint64_t CellKey(double X, double Y, double CellSize, uint64_t Columns) {
  return CellColumn(Y, CellSize, Columns) * Columns + CellColumn(X, CellSize, Columns);
}

// A cluster's key: one range per zoom above the range of point indexes, below
// 2^53 so that the browser holds it as an exact number.
inline uint64_t ClusterKey(int Zoom, uint32_t ClusterIndex) {
  return (static_cast<uint64_t>(Zoom) + 1) << 32 | ClusterIndex;
}

} // namespace detail

struct TMapPointSet::TImpl {
  TMapPointSetOptions Options;
  bool Built = false;
  std::vector<detail::TLonLat> Coords;
  std::vector<uint32_t> Ids;
  // Filled only once some point has a title or a style; points added before
  // then have the empty title and style 0.
  bool HasTitles = false, HasStyles = false;
  std::vector<uint32_t> TitleEnds;
  std::string Titles;
  std::vector<uint16_t> Styles;

  size_t TreeBytes = 0;
  std::unique_ptr<detail::TPointTree> Tree;
  std::vector<detail::TClusterLevel> Levels; // index = zoom, 0..MaxClusterZoom

  void BuildTree();
  void BuildLevels();
};

} // namespace orvista
