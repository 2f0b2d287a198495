// Building a point set: the R-tree over the points (bulk-loaded) and the cluster
// hierarchy, zoom by zoom from the finest to the world view, each zoom made by
// greedy clustering of the next finer zoom's elements within the pixel radius.
#include <numeric>

#include "overlays/points/PointSetImpl.h"
#include "overlays/points/WebMercator.h"

namespace orvista {

namespace {
using detail::TClusterExtent;
using detail::TClusterLevel;
using detail::TClusterNode;

struct TKeyed {
  uint64_t Key;
  uint32_t Index;
};

// Least-significant-digit radix sort by key, 16 bits a pass, only as many passes
// as the largest key needs; stable, so equal keys keep their order.
void RadixSort(std::vector<TKeyed>& Items, uint64_t MaxKey) {
  std::vector<TKeyed> Scratch(Items.size());
  std::vector<uint32_t> Counts(65536);
  for (int Shift = 0; Shift < 64 && (MaxKey >> Shift) != 0; Shift += 16) {
    std::fill(Counts.begin(), Counts.end(), 0);
    for (const auto& Item : Items)
      ++Counts[(Item.Key >> Shift) & 0xFFFF];
    uint32_t Sum = 0;
    for (auto& Count : Counts)
      Sum += std::exchange(Count, Sum);
    for (const auto& Item : Items)
      Scratch[Counts[(Item.Key >> Shift) & 0xFFFF]++] = Item;
    Items.swap(Scratch);
  }
}

// Orders Nodes (and the keys beside them) row by row over cells of CellSize.
void SortByCell(std::vector<TClusterNode>& Nodes, double CellSize, uint64_t Columns,
                std::vector<uint64_t>& Keys) {
  std::vector<TKeyed> Keyed(Nodes.size());
  uint64_t MaxKey = 0;
  for (size_t I = 0; I < Nodes.size(); ++I) {
    Keyed[I] = {detail::CellKey(Nodes[I].X, Nodes[I].Y, CellSize, Columns),
                static_cast<uint32_t>(I)};
    MaxKey = std::max(MaxKey, Keyed[I].Key);
  }
  RadixSort(Keyed, MaxKey);
  std::vector<TClusterNode> Sorted(Nodes.size());
  Keys.resize(Nodes.size());
  for (size_t I = 0; I < Keyed.size(); ++I) {
    Sorted[I] = Nodes[Keyed[I].Index];
    Keys[I] = Keyed[I].Key;
  }
  Nodes.swap(Sorted);
}

uint64_t ColumnsFor(double CellSize) {
  return static_cast<uint64_t>(std::ceil(1.0 / CellSize));
}

TClusterExtent ExtentOf(const TClusterNode& Node, const std::vector<TClusterExtent>& Extents,
                        const std::vector<detail::TLonLat>& Coords) {
  if (Node.Count > 1) return Extents[Node.Ref];
  auto Lon = static_cast<float>(detail::bg::get<0>(Coords[Node.Ref]));
  auto Lat = static_cast<float>(detail::bg::get<1>(Coords[Node.Ref]));
  return {Lat, Lon, Lat, Lon};
}

// Clusters the finer zoom's elements In (sorted over cells of Radius, with their
// keys) into Out. Each element not yet taken, in cell order, takes every untaken
// element within Radius of it; their weighted centre is the new cluster.
void ClusterLevel(const std::vector<TClusterNode>& In, const std::vector<uint64_t>& Keys,
                  const std::vector<TClusterExtent>& InExtents,
                  const std::vector<detail::TLonLat>& Coords, double Radius, uint64_t Columns,
                  TClusterLevel& Out) {
  const double Radius2 = Radius * Radius;
  std::vector<uint8_t> Taken(In.size(), 0);
  size_t Row[3] = {0, 0, 0}; // where the rows above, at and below the seed's start
  std::vector<uint32_t> Members;
  Out.Nodes.reserve(In.size() / 2 + 16);
  for (size_t I = 0; I < In.size(); ++I) {
    if (Taken[I]) continue;
    Taken[I] = 1;
    const TClusterNode& Seed = In[I];
    uint64_t Key = Keys[I], Y = Key / Columns, X = Key % Columns;
    Members.clear();
    for (int D = 0; D < 3; ++D) {
      if ((D == 0 && Y == 0) || (D == 2 && Y + 1 >= Columns)) continue;
      uint64_t RowY = Y + static_cast<uint64_t>(D) - 1;
      uint64_t Low = RowY * Columns + (X == 0 ? 0 : X - 1);
      uint64_t High = RowY * Columns + std::min(X + 1, Columns - 1);
      size_t& P = Row[D];
      while (P < In.size() && Keys[P] < Low)
        ++P;
      for (size_t J = P; J < In.size() && Keys[J] <= High; ++J) {
        if (Taken[J]) continue;
        double DX = In[J].X - Seed.X, DY = In[J].Y - Seed.Y;
        if (DX * DX + DY * DY <= Radius2) {
          Taken[J] = 1;
          Members.push_back(static_cast<uint32_t>(J));
        }
      }
    }
    if (Members.empty()) {
      TClusterNode Node = Seed;
      if (Node.Count > 1) {
        Node.Ref = static_cast<uint32_t>(Out.Extents.size());
        Out.Extents.push_back(InExtents[Seed.Ref]);
      }
      Out.Nodes.push_back(Node);
      continue;
    }
    double Weight = Seed.Count, SumX = Seed.X * Weight, SumY = Seed.Y * Weight;
    uint64_t Count = Seed.Count;
    TClusterExtent Box = ExtentOf(Seed, InExtents, Coords);
    for (uint32_t J : Members) {
      const TClusterNode& M = In[J];
      SumX += M.X * M.Count;
      SumY += M.Y * M.Count;
      Count += M.Count;
      TClusterExtent E = ExtentOf(M, InExtents, Coords);
      Box = {std::min(Box.South, E.South), std::min(Box.West, E.West), std::max(Box.North, E.North),
             std::max(Box.East, E.East)};
    }
    auto Total = static_cast<double>(Count);
    Out.Nodes.push_back({SumX / Total, SumY / Total, static_cast<uint32_t>(Count),
                         static_cast<uint32_t>(Out.Extents.size())});
    Out.Extents.push_back(Box);
  }
}
} // namespace

void TMapPointSet::TImpl::BuildTree() {
  TreeBytes = 0;
  std::vector<uint32_t> Indexes(Coords.size());
  std::iota(Indexes.begin(), Indexes.end(), 0u);
  // Bulk loading packs the nodes, so the split algorithm never runs; dynamic nodes
  // take only the room their entries need.
  Tree = std::make_unique<detail::TPointTree>(
      Indexes.begin(), Indexes.end(), detail::bgi::dynamic_linear(64),
      detail::TPointIndexable{&Coords}, detail::bgi::equal_to<uint32_t>(),
      detail::TCountingAllocator<uint32_t>(&TreeBytes));
}

void TMapPointSet::TImpl::BuildLevels() {
  const int MaxZoom = Options.MaxClusterZoom;
  auto RadiusAt = [this](int Zoom) {
    return Options.ClusterRadius / (static_cast<double>(Options.TileSize) * std::ldexp(1.0, Zoom));
  };
  // The finest input: every point on its own.
  std::vector<TClusterNode> In(Coords.size());
  for (size_t I = 0; I < Coords.size(); ++I)
    In[I] = {detail::MercatorX(detail::bg::get<0>(Coords[I])),
             detail::MercatorY(detail::bg::get<1>(Coords[I])), 1, static_cast<uint32_t>(I)};
  std::vector<TClusterExtent> InExtents;
  std::vector<uint64_t> Keys;
  double Cell = RadiusAt(MaxZoom);
  uint64_t Columns = ColumnsFor(Cell);
  SortByCell(In, Cell, Columns, Keys);

  Levels.assign(static_cast<size_t>(MaxZoom) + 1, {});
  const std::vector<TClusterNode>* InNodes = &In;
  const std::vector<TClusterExtent>* InExtentsOf = &InExtents;
  for (int Zoom = MaxZoom; Zoom >= 0; --Zoom) {
    TClusterLevel& Level = Levels[static_cast<size_t>(Zoom)];
    ClusterLevel(*InNodes, Keys, *InExtentsOf, Coords, Cell, Columns, Level);
    if (Zoom == MaxZoom) std::vector<TClusterNode>().swap(In);
    // Sorted over the next coarser zoom's radius: the next pass walks it so, and
    // queries at this zoom do too.
    Level.CellSize = std::min(Cell * 2, 1.0);
    Level.Columns = ColumnsFor(Level.CellSize);
    SortByCell(Level.Nodes, Level.CellSize, Level.Columns, Keys);
    Level.Nodes.shrink_to_fit();
    Level.Extents.shrink_to_fit();
    Cell = Level.CellSize;
    Columns = Level.Columns;
    InNodes = &Level.Nodes;
    InExtentsOf = &Level.Extents;
  }
}

} // namespace orvista
