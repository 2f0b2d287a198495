// The feature store: adding features with their checks, reading them back, the
// build and the memory report.
#include <algorithm>
#include <cmath>

#include "overlays/data/FeatureSetImpl.h"

namespace orvista {

namespace {
using detail::TPackedVertex;

// Checks features, packs them into shared arrays and answers lookups from there. Add validates and
// packs a whole feature before it appends parts, vertices, id and properties, and the feature's
// record keeps where its pieces begin or end in those arrays. Build succeeds once: it finishes the
// columns, computes the tolerances and fills the box tree, after which Add throws. Query and
// Simplified need a built set, while Feature, Id, Properties and Box also work before. Positions
// are stored and compared as whole millionths of a degree, so ones closer than that can coincide.
bool SamePosition(const TPackedVertex& A, const TPackedVertex& B) {
  return A.Latitude == B.Latitude && A.Longitude == B.Longitude;
}

// The part's vertices packed and checked; a ring comes back closed.
std::vector<TPackedVertex> PackPart(const TMapFeaturePart& Part) {
  std::vector<TPackedVertex> Packed;
  Packed.reserve(Part.Vertices.size() + 1);
  for (const TMapVertex& V : Part.Vertices) {
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(V.Latitude >= -90 && V.Latitude <= 90))
      throw EConvertError("TMapFeatureSet: latitude outside -90..90");
    if (!(V.Longitude >= -180 && V.Longitude <= 180))
      throw EConvertError("TMapFeatureSet: longitude outside -180..180");
    Packed.push_back({detail::ToMicroDegrees(V.Latitude), detail::ToMicroDegrees(V.Longitude)});
  }
  switch (Part.Kind) {
  case fpPoint:
    if (Packed.size() != 1) throw EConvertError("TMapFeatureSet: a point has one position");
    break;
  case fpLine:
    if (Packed.size() < 2) throw EConvertError("TMapFeatureSet: a line has two positions or more");
    break;
  case fpOuterRing:
  case fpInnerRing: {
    // Corners A, B, C become A, B, C, A, and a ring that is closed already stays as it is. The
    // comparison uses packed values, so ends that round to the same position count as closed.
    if (!Packed.empty() && !SamePosition(Packed.front(), Packed.back()))
      Packed.push_back(Packed.front());
    // Other is the first corner unlike corner 0, and the loop below seeks one unlike both. For A,
    // B, B, A it stops at Other = 1 and finds no third, so the ring is refused; an empty ring
    // skips both loops and is refused as well.
    size_t Other = 1;
    while (Other < Packed.size() && SamePosition(Packed[Other], Packed[0]))
      ++Other;
    bool Third = false;
    for (size_t I = Other + 1; I < Packed.size() && !Third; ++I)
      Third = !SamePosition(Packed[I], Packed[0]) && !SamePosition(Packed[I], Packed[Other]);
    if (!Third) throw EConvertError("TMapFeatureSet: a ring has three distinct corners or more");
    break;
  }
  default:
    throw EConvertError("TMapFeatureSet: unknown part kind");
  }
  return Packed;
}
} // namespace

TMapFeatureSet::TMapFeatureSet() : FImpl(std::make_unique<TImpl>()) {}
TMapFeatureSet::~TMapFeatureSet() = default;
TMapFeatureSet::TMapFeatureSet(TMapFeatureSet&&) noexcept = default;
TMapFeatureSet& TMapFeatureSet::operator=(TMapFeatureSet&&) noexcept = default;

uint32_t TMapFeatureSet::Add(const TMapFeature& Feature) {
  TImpl& I = *FImpl;
  if (I.Built) throw EAssertionFailed("TMapFeatureSet: no feature can be added after Build");
  if (Feature.Parts.empty()) throw EConvertError("TMapFeatureSet: a feature needs a geometry");
  if (I.Features.size() >= UINT32_MAX - 1) throw EConvertError("TMapFeatureSet: too many features");
  std::vector<std::vector<TPackedVertex>> Packed;
  Packed.reserve(Feature.Parts.size());
  bool HasOuter = false;
  for (const TMapFeaturePart& Part : Feature.Parts) {
    if (Part.Kind == fpInnerRing && !HasOuter)
      throw EConvertError("TMapFeatureSet: a hole comes after its outer ring");
    HasOuter = HasOuter || Part.Kind == fpOuterRing;
    Packed.push_back(PackPart(Part));
  }
  // The index the feature will have once its record is appended; the property columns use it as
  // their slot number.
  auto Index = static_cast<uint32_t>(I.Features.size());
  I.AddProperties(Index, Feature.Properties); // throws before anything is kept

  detail::TFeatureRecord Record{};
  Record.FirstPart = static_cast<uint32_t>(I.Parts.size());
  Record.PartCount = static_cast<uint32_t>(Packed.size());
  // Start values are inverted so that the first vertex replaces all four; there is one, since
  // PackPart refuses a part without vertices.
  int32_t South = INT32_MAX, West = INT32_MAX, North = INT32_MIN, East = INT32_MIN;
  for (size_t P = 0; P < Packed.size(); ++P) {
    I.Parts.push_back({static_cast<uint32_t>(I.Vertices.size()),
                       static_cast<uint32_t>(Packed[P].size()), Feature.Parts[P].Kind});
    for (const TPackedVertex& V : Packed[P]) {
      South = std::min(South, V.Latitude), North = std::max(North, V.Latitude);
      West = std::min(West, V.Longitude), East = std::max(East, V.Longitude);
    }
    I.Vertices.insert(I.Vertices.end(), Packed[P].begin(), Packed[P].end());
  }
  // Rounded outwards, so that the box always holds the feature.
  auto Down = [](int32_t V) { return std::nextafter(static_cast<float>(V * 1e-6), -1000.0f); };
  // The 1000 gives just the direction: the value moves to the next float, so 180 becomes about
  // 180.000015.
  auto Up = [](int32_t V) { return std::nextafter(static_cast<float>(V * 1e-6), 1000.0f); };
  Record.South = Down(South), Record.North = Up(North);
  Record.West = Down(West), Record.East = Up(East);
  I.Ids.append(Feature.Id);
  Record.IdEnd = static_cast<uint32_t>(I.Ids.size());
  I.PropertiesText.append(Feature.Properties);
  Record.PropertiesEnd = static_cast<uint32_t>(I.PropertiesText.size());
  I.Features.push_back(Record);
  return Index;
}

void TMapFeatureSet::Build(const TMapFeatureSetOptions& Options) {
  TImpl& I = *FImpl;
  if (I.Built) throw EAssertionFailed("TMapFeatureSet: Build was called already");
  if (!(Options.TolerancePixels > 0 && Options.TolerancePixels <= 64) || Options.TileSize < 1)
    throw EAssertionFailed("TMapFeatureSet: build options out of range");
  // Stored before ComputeTolerances, which reads the pixel tolerance and the tile size through
  // ZoomTolerance.
  I.Options = Options;
  I.FinishColumns();
  I.ComputeTolerances();
  std::vector<std::pair<detail::TDegreeBox, uint32_t>> Boxes;
  Boxes.reserve(I.Features.size());
  for (uint32_t F = 0; F < I.Features.size(); ++F) {
    const auto& R = I.Features[F];
    // Longitude comes first, as in the boxes Query builds.
    Boxes.push_back({{{R.West, R.South}, {R.East, R.North}}, F});
  }
  I.Tree = std::make_unique<detail::TFeatureTree>(Boxes); // packed in one go
  I.Built = true;
}

std::future<std::shared_ptr<const TMapFeatureSet>>
TMapFeatureSet::BuildAsync(TMapFeatureSet Set, const TMapFeatureSetOptions& Options) {
  // The task holds its own copy of the options and owns the set, so neither depends on the
  // caller's variables while the thread runs. An exception from Build comes out of the future's
  // get.
  auto Task = [Options](TMapFeatureSet Owned) {
    Owned.Build(Options);
    return std::shared_ptr<const TMapFeatureSet>(
        std::make_shared<TMapFeatureSet>(std::move(Owned)));
  };
  return std::async(std::launch::async, Task, std::move(Set));
}

double TMapFeatureSet::TImpl::ZoomTolerance(int Zoom) const {
  // With 256-pixel tiles at zoom 0 a pixel is 1/256 of the world's width; at a tolerance of 1
  // pixel the result is about 0.0000153, and each further zoom up to kMaxZoom divides it by four.
  // It is squared to be compared with squared distances.
  double Pixel = 1.0 / (Options.TileSize * std::ldexp(1.0, std::clamp(Zoom, 0, kMaxZoom)));
  double Tolerance = Options.TolerancePixels * Pixel;
  return Tolerance * Tolerance;
}

bool TMapFeatureSet::Built() const {
  return FImpl->Built;
}
const TMapFeatureSetOptions& TMapFeatureSet::Options() const {
  return FImpl->Options;
}
size_t TMapFeatureSet::Count() const {
  return FImpl->Features.size();
}
size_t TMapFeatureSet::VertexCount() const {
  return FImpl->Vertices.size();
}

std::string_view TMapFeatureSet::Id(uint32_t Index) const {
  const TImpl& I = *FImpl;
  // Ids lie end to end: for a7 and b the ends are 2 and 3, so index 1 starts at 2 and has length
  // 1. An index past the last feature throws from at.
  uint32_t Start = Index == 0 ? 0 : I.Features.at(Index - 1).IdEnd;
  return std::string_view(I.Ids).substr(Start, I.Features.at(Index).IdEnd - Start);
}

std::string_view TMapFeatureSet::Properties(uint32_t Index) const {
  const TImpl& I = *FImpl;
  uint32_t Start = Index == 0 ? 0 : I.Features.at(Index - 1).PropertiesEnd;
  return std::string_view(I.PropertiesText)
      .substr(Start, I.Features.at(Index).PropertiesEnd - Start);
}

namespace {
// The feature with the parts' vertices that pass Shown(vertex index).
template <class TShown>
TMapFeature CopyFeature(const TMapFeatureSet& Set, uint32_t Index, TShown&& Shown) {
  const auto& I = Set.Impl();
  const auto& R = I.Features.at(Index);
  TMapFeature Out;
  Out.Id = Set.Id(Index);
  Out.Properties = Set.Properties(Index);
  for (uint32_t P = R.FirstPart; P < R.FirstPart + R.PartCount; ++P) {
    const auto& Part = I.Parts[P];
    auto& Copy = Out.Parts.emplace_back();
    Copy.Kind = Part.Kind;
    for (uint32_t V = Part.First; V < Part.First + Part.Count; ++V)
      if (Shown(V))
        Copy.Vertices.push_back({I.Vertices[V].Latitude / 1e6, I.Vertices[V].Longitude / 1e6});
  }
  return Out;
}
} // namespace

TMapFeature TMapFeatureSet::Feature(uint32_t Index) const {
  return CopyFeature(*this, Index, [](uint32_t) { return true; });
}

TMapFeature TMapFeatureSet::Simplified(uint32_t Index, int Zoom) const {
  if (!FImpl->Built) throw EAssertionFailed("TMapFeatureSet: the set is not built");
  auto Tolerance = static_cast<float>(FImpl->ZoomTolerance(Zoom));
  // The first and last vertices of a part hold infinity, so lines keep their ends and rings stay
  // closed at each zoom.
  return CopyFeature(*this, Index,
                     [this, Tolerance](uint32_t V) { return FImpl->Keep[V] > Tolerance; });
}

void TMapFeatureSet::Box(uint32_t Index, double (&Out)[4]) const {
  const auto& R = FImpl->Features.at(Index);
  Out[0] = R.South, Out[1] = R.West, Out[2] = R.North, Out[3] = R.East;
}

void TMapFeatureSet::Query(double South, double West, double North, double East,
                           std::vector<uint32_t>& Out) const {
  const TImpl& I = *FImpl;
  if (!I.Built) throw EAssertionFailed("TMapFeatureSet: the set is not built");
  // Out may hold earlier results; what lies before Start is left as it was.
  size_t Start = Out.size();
  auto Collect = [&](double From, double To) {
    detail::TDegreeBox Box{{From, South}, {To, North}};
    // The tree compares boxes, so a hit can have its actual shape outside the view.
    for (auto It = I.Tree->qbegin(detail::fbgi::intersects(Box)); It != I.Tree->qend(); ++It)
      Out.push_back(It->second);
  };
  // A view from 170 to -170 has width -340, corrected to 20; it is then split below into 170..180
  // and -180..-170.
  double Width = East - West;
  if (Width < 0) Width += 360;
  if (Width >= 360) {
    Collect(-180, 180);
  } else {
    double From = std::remainder(West, 360.0); // -180..180
    if (From + Width <= 180) {
      Collect(From, From + Width);
    } else { // across the antimeridian: two pieces
      Collect(From, 180);
      Collect(-180, From + Width - 360);
    }
  }
  // A feature found in both pieces would be listed twice, and unique removes just neighbours, so
  // the new part is sorted first; its indices come out ascending.
  std::sort(Out.begin() + static_cast<ptrdiff_t>(Start), Out.end());
  Out.erase(std::unique(Out.begin() + static_cast<ptrdiff_t>(Start), Out.end()), Out.end());
}

TMapFeatureSet::TMemory TMapFeatureSet::Memory() const {
  const TImpl& I = *FImpl;
  TMemory M;
  // Capacities are counted, not sizes, since the spare room is allocated too.
  M.Geometry = sizeof(TImpl) + I.Vertices.capacity() * sizeof(detail::TPackedVertex) +
               I.Keep.capacity() * sizeof(float) +
               I.Parts.capacity() * sizeof(detail::TPartRecord) +
               I.Features.capacity() * sizeof(detail::TFeatureRecord);
  M.Properties = I.Ids.capacity() + I.PropertiesText.capacity();
  for (const auto& C : I.Columns) {
    M.Properties +=
        C.Numbers.capacity() * sizeof(double) + C.TextRefs.capacity() * sizeof(uint32_t);
    for (const auto& T : C.Texts)
      M.Properties += sizeof(T) + T.capacity();
  }
  // The R-tree's nodes: its values plus about one node per 16 of them.
  if (I.Tree)
    M.Index = sizeof(detail::TFeatureTree) +
              I.Tree->size() * sizeof(std::pair<detail::TDegreeBox, uint32_t>) * 17 / 16;
  return M;
}

} // namespace orvista
