// Viewport queries: the elements of one zoom inside a box. A box is first split at
// the antimeridian; each part is walked row by row over its zoom's cells (or, above
// the clustering zooms, looked up in the R-tree of the points).
#include <algorithm>
#include <boost/iterator/function_output_iterator.hpp>

#include "overlays/points/PointSetImpl.h"
#include "overlays/points/WebMercator.h"

namespace orvista {

namespace {
using detail::TClusterLevel;
using detail::TClusterNode;

struct TLonRange {
  double West, East;
};

// One or two longitude ranges within [-180, 180] covering the box's width; a west
// edge east of the east edge means the box crosses the antimeridian.
int SplitLongitudes(double West, double East, TLonRange (&Ranges)[2]) {
  double Width = East - West;
  if (Width < 0) Width += 360;
  if (!(Width < 360)) {
    Ranges[0] = {-180, 180};
    return 1;
  }
  double Start = std::fmod(West + 180, 360);
  if (Start < 0) Start += 360;
  Start -= 180;
  double End = Start + Width;
  if (End <= 180) {
    Ranges[0] = {Start, End};
    return 1;
  }
  Ranges[0] = {Start, 180};
  Ranges[1] = {-180, End - 360};
  return 2;
}

// Calls Visit for every node of Level whose position lies in the Mercator box.
template <class TVisit>
void WalkLevel(const TClusterLevel& Level, double MinX, double MinY, double MaxX, double MaxY,
               TVisit&& Visit) {
  const auto& Nodes = Level.Nodes;
  if (Nodes.empty()) return;
  uint64_t Columns = Level.Columns;
  uint64_t X0 = detail::CellColumn(MinX, Level.CellSize, Columns);
  uint64_t X1 = detail::CellColumn(MaxX, Level.CellSize, Columns);
  uint64_t Y0 = detail::CellColumn(MinY, Level.CellSize, Columns);
  uint64_t Y1 = detail::CellColumn(MaxY, Level.CellSize, Columns);
  auto KeyOf = [&Level, Columns](const TClusterNode& N) {
    return detail::CellKey(N.X, N.Y, Level.CellSize, Columns);
  };
  auto Begin = Nodes.begin();
  for (uint64_t Row = Y0; Row <= Y1; ++Row) {
    uint64_t Low = Row * Columns + X0, High = Row * Columns + X1;
    Begin = std::partition_point(Begin, Nodes.end(),
                                 [&](const TClusterNode& N) { return KeyOf(N) < Low; });
    auto It = Begin;
    for (; It != Nodes.end(); ++It) {
      const TClusterNode& N = *It;
      // Rows hold whole cells: the scan ends at the first node past the row's last
      // cell of the box; a node of an edge cell may still lie outside the box.
      if (KeyOf(N) > High) break;
      if (N.X >= MinX && N.X <= MaxX && N.Y >= MinY && N.Y <= MaxY) Visit(N);
    }
    Begin = It;
  }
}

// The Mercator rows of a latitude range; the edges at the Mercator limits take in
// the points clamped onto them.
void MercatorRows(double South, double North, double& MinY, double& MaxY) {
  MinY = North >= detail::kMercatorMaxLatitude ? 0.0 : detail::MercatorY(North);
  MaxY = South <= -detail::kMercatorMaxLatitude ? 1.0 : detail::MercatorY(South);
}

double ClampLatitude(double Latitude) {
  return std::clamp(Latitude, -90.0, 90.0);
}
} // namespace

std::vector<TMapCluster> TMapPointSet::Clusters(const TBounds& Box, int Zoom) const {
  std::vector<TMapCluster> Out;
  Clusters(Box.SouthWest()->Latitude(), Box.SouthWest()->Longitude(), Box.NorthEast()->Latitude(),
           Box.NorthEast()->Longitude(), Zoom, Out);
  return Out;
}

void TMapPointSet::Clusters(double South, double West, double North, double East, int Zoom,
                            std::vector<TMapCluster>& Out) const {
  const TImpl& I = *FImpl;
  if (!I.Built) throw EAssertionFailed("TMapPointSet: Clusters before Build");
  South = ClampLatitude(South);
  North = ClampLatitude(North);
  if (!(South <= North)) return;
  Zoom = std::clamp(Zoom, 0, kMaxZoom);
  TLonRange Ranges[2];
  int RangeCount = SplitLongitudes(West, East, Ranges);
  auto Single = [&I](uint32_t Index) {
    TMapCluster C;
    C.Latitude = detail::bg::get<1>(I.Coords[Index]);
    C.Longitude = detail::bg::get<0>(I.Coords[Index]);
    C.Count = 1;
    C.UserId = I.Ids[Index];
    C.PointIndex = Index;
    C.Style = I.HasStyles ? I.Styles[Index] : 0;
    C.Key = Index;
    C.South = C.North = C.Latitude;
    C.West = C.East = C.Longitude;
    return C;
  };

  if (Zoom > I.Options.MaxClusterZoom) {
    double TreeSouth = South <= -detail::kMercatorMaxLatitude ? -90.0 : South;
    double TreeNorth = North >= detail::kMercatorMaxLatitude ? 90.0 : North;
    for (int R = 0; R < RangeCount; ++R) {
      detail::TLonLatBox Query({Ranges[R].West, TreeSouth}, {Ranges[R].East, TreeNorth});
      I.Tree->query(detail::bgi::covered_by(Query),
                    boost::iterators::make_function_output_iterator(
                        [&](uint32_t Index) { Out.push_back(Single(Index)); }));
    }
    return;
  }

  const TClusterLevel& Level = I.Levels[static_cast<size_t>(Zoom)];
  double MinY, MaxY;
  MercatorRows(South, North, MinY, MaxY);
  for (int R = 0; R < RangeCount; ++R) {
    double MinX = detail::MercatorX(Ranges[R].West), MaxX = detail::MercatorX(Ranges[R].East);
    WalkLevel(Level, MinX, MinY, MaxX, MaxY, [&](const TClusterNode& N) {
      if (N.Count == 1) {
        Out.push_back(Single(N.Ref));
        return;
      }
      const detail::TClusterExtent& E = Level.Extents[N.Ref];
      TMapCluster C;
      C.Latitude = detail::MercatorLatitude(N.Y);
      C.Longitude = detail::MercatorLongitude(N.X);
      C.Count = N.Count;
      C.Key = detail::ClusterKey(Zoom, N.Ref);
      C.South = E.South;
      C.West = E.West;
      C.North = E.North;
      C.East = E.East;
      Out.push_back(C);
    });
  }
}

size_t TMapPointSet::CountClusters(double South, double West, double North, double East,
                                   int Zoom) const {
  std::vector<TMapCluster> Out;
  Clusters(South, West, North, East, Zoom, Out);
  return Out.size();
}

} // namespace orvista
