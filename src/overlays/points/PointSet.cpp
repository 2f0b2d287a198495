// The point store: adding points, reading them back, building on another thread
// and the memory report.
#include <cmath>

#include "overlays/points/PointSetImpl.h"

namespace orvista {

// Collects points in parallel arrays under one index, then freezes them. Add fills the arrays;
// Build trims them, creates the R-tree and the cluster levels, and closes the set to further
// points. Reading by index works before and after Build. The state sits behind one pointer, so
// moving a set copies no points.
TMapPointSet::TMapPointSet() : FImpl(std::make_unique<TImpl>()) {}
TMapPointSet::~TMapPointSet() = default;
TMapPointSet::TMapPointSet(TMapPointSet&&) noexcept = default;
TMapPointSet& TMapPointSet::operator=(TMapPointSet&&) noexcept = default;

// Titles and styles get no reservation here, as their arrays stay empty until some point needs
// them.
void TMapPointSet::Reserve(size_t Count) {
  FImpl->Coords.reserve(Count);
  FImpl->Ids.reserve(Count);
}

uint32_t TMapPointSet::Add(double Latitude, double Longitude, uint32_t UserId,
                           std::string_view Title, uint16_t Style) {
  TImpl& I = *FImpl;
  if (I.Built) throw EAssertionFailed("TMapPointSet: no point can be added after Build");
  // NaN would pass both range comparisons, hence the isfinite test. The argument checks all
  // precede the first write, so a refused point leaves the set unchanged.
  if (!std::isfinite(Latitude) || Latitude < -90 || Latitude > 90)
    throw EConvertError("TMapPointSet: latitude outside -90..90");
  if (!std::isfinite(Longitude) || Longitude < -180 || Longitude > 180)
    throw EConvertError("TMapPointSet: longitude outside -180..180");
  if (Title.size() > kMaxTitleLength) throw EConvertError("TMapPointSet: title too long");
  if (I.Coords.size() >= UINT32_MAX) throw EConvertError("TMapPointSet: too many points");
  auto Index = static_cast<uint32_t>(I.Coords.size());
  // The first title gives the earlier points an end of 0. With three untitled points before
  // "Oslo", TitleEnds becomes 0, 0, 0, 4: point 3 reads characters 0 to 4 and the others read as
  // empty.
  if (!Title.empty() && !I.HasTitles) {
    I.HasTitles = true;
    I.TitleEnds.assign(Index, 0);
  }
  if (I.HasTitles) {
    I.Titles.append(Title);
    I.TitleEnds.push_back(static_cast<uint32_t>(I.Titles.size()));
  }
  if (Style != 0 && !I.HasStyles) {
    I.HasStyles = true;
    I.Styles.assign(Index, 0);
  }
  if (I.HasStyles) I.Styles.push_back(Style);
  I.Coords.emplace_back(Longitude, Latitude);
  I.Ids.push_back(UserId);
  return Index;
}

bool TMapPointSet::Built() const {
  return FImpl->Built;
}
const TMapPointSetOptions& TMapPointSet::Options() const {
  return FImpl->Options;
}
size_t TMapPointSet::Count() const {
  return FImpl->Coords.size();
}
double TMapPointSet::Latitude(uint32_t Index) const {
  return detail::bg::get<1>(FImpl->Coords.at(Index));
}
double TMapPointSet::Longitude(uint32_t Index) const {
  return detail::bg::get<0>(FImpl->Coords.at(Index));
}
uint32_t TMapPointSet::UserId(uint32_t Index) const {
  return FImpl->Ids.at(Index);
}
// The view points into Titles, so a later Add or Build can invalidate it. Without titles, any
// index yields an empty view and no range check.
std::string_view TMapPointSet::Title(uint32_t Index) const {
  const TImpl& I = *FImpl;
  if (!I.HasTitles) return {};
  uint32_t End = I.TitleEnds.at(Index);
  uint32_t Start = Index == 0 ? 0 : I.TitleEnds[Index - 1];
  return std::string_view(I.Titles).substr(Start, End - Start);
}
uint16_t TMapPointSet::Style(uint32_t Index) const {
  return FImpl->HasStyles ? FImpl->Styles.at(Index) : 0;
}
bool TMapPointSet::HasTitles() const {
  return FImpl->HasTitles;
}
bool TMapPointSet::HasStyles() const {
  return FImpl->HasStyles;
}

void TMapPointSet::Build(const TMapPointSetOptions& Options) {
  TImpl& I = *FImpl;
  if (I.Built) throw EAssertionFailed("TMapPointSet: Build was called already");
  if (Options.ClusterRadius < 1 || Options.TileSize < 1 || Options.MaxClusterZoom < 0 ||
      Options.MaxClusterZoom > kMaxZoom)
    throw EAssertionFailed("TMapPointSet: build options out of range");
  I.Options = Options;
  I.Coords.shrink_to_fit();
  I.Ids.shrink_to_fit();
  I.TitleEnds.shrink_to_fit();
  I.Titles.shrink_to_fit();
  I.Styles.shrink_to_fit();
  I.BuildTree();
  I.BuildLevels();
  // Set last: if a build step throws, the set still counts as not built and Clusters refuses it.
  I.Built = true;
}

// The caller gives up its set by moving it in. An exception from Build is rethrown by the future's
// get(), and destroying the future unread waits for the build to finish.
std::future<std::shared_ptr<const TMapPointSet>>
TMapPointSet::BuildAsync(TMapPointSet Set, const TMapPointSetOptions& Options) {
  return std::async(std::launch::async, [Set = std::move(Set), Options]() mutable {
    Set.Build(Options);
    return std::shared_ptr<const TMapPointSet>(std::make_shared<TMapPointSet>(std::move(Set)));
  });
}

TMapPointSet::TMemory TMapPointSet::Memory() const {
  const TImpl& I = *FImpl;
  TMemory M;
  M.Points = sizeof(TImpl) + I.Coords.capacity() * sizeof(detail::TLonLat) +
             I.Ids.capacity() * sizeof(uint32_t) + I.TitleEnds.capacity() * sizeof(uint32_t) +
             I.Titles.capacity() + I.Styles.capacity() * sizeof(uint16_t);
  // The tree object is held by pointer, outside sizeof(TImpl), so its own size is added once it
  // exists.
  M.Index = I.TreeBytes + (I.Tree ? sizeof(detail::TPointTree) : 0);
  for (const auto& Level : I.Levels)
    M.Hierarchy += sizeof(Level) + Level.Nodes.capacity() * sizeof(detail::TClusterNode) +
                   Level.Extents.capacity() * sizeof(detail::TClusterExtent);
  return M;
}

} // namespace orvista
