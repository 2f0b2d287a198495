// The point layer collection and its items' settings.
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaPointLayers.h"

namespace orvista {

// Keeps a layer's cluster settings and its point set in agreement: a set is accepted only if it
// was built with the layer's radius and maximum cluster zoom, and neither setting can move away
// from an attached set. An accepted change of set also forgets what the page holds and raises the
// update number, so the next viewport answer resends the layer.
TMapPointLayer::TMapPointLayer(TCollection* Collection) : TCollectionItem(Collection) {}
TMapPointLayer::~TMapPointLayer() = default;

namespace {
void RequireMatchingBuild(const TMapPointSet& Set, int32_t Radius, int32_t MaxZoom) {
  if (Set.Options().ClusterRadius != Radius || Set.Options().MaxClusterZoom != MaxZoom)
    throw EAssertionFailed("TMapPointLayer: the point set is built with cluster radius " +
                           std::to_string(Set.Options().ClusterRadius) + " and maximum zoom " +
                           std::to_string(Set.Options().MaxClusterZoom) +
                           "; build it with the layer's settings");
}
} // namespace

void TMapPointLayer::SetPointSet(std::shared_ptr<const TMapPointSet> Value) {
  // Null skips the checks and detaches the set. Both checks come before the first write, so a
  // refused set leaves the layer unchanged.
  if (Value) {
    if (!Value->Built()) throw EAssertionFailed("TMapPointLayer: the point set is not built");
    RequireMatchingBuild(*Value, FClusterRadius, FMaxClusterZoom);
  }
  FPointSet = std::move(Value);
  // The page still shows the old set's elements: numbering past the page's last
  // update makes the next answer start it again from nothing.
  FHeld.clear();
  ++FUpdateNumber;
}

// While a set is attached, only the radius it was built with passes. To go from 60 to 80, detach
// with a null set, change the radius, then attach a set built with 80.
void TMapPointLayer::SetClusterRadius(int32_t Value) {
  if (FPointSet) RequireMatchingBuild(*FPointSet, Value, FMaxClusterZoom);
  FClusterRadius = Value;
}

void TMapPointLayer::SetMaxClusterZoom(int32_t Value) {
  if (FPointSet) RequireMatchingBuild(*FPointSet, FClusterRadius, Value);
  FMaxClusterZoom = Value;
}

void TMapPointLayer::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TMapPointLayer*>(Source);
  if (!Other) {
    TCollectionItem::Assign(Source);
    return;
  }
  FPointSet.reset();
  // Both build settings are copied before the set, because SetPointSet checks the set against
  // them.
  FClusterRadius = Other->FClusterRadius;
  FMaxClusterZoom = Other->FMaxClusterZoom;
  SetPointSet(Other->FPointSet);
  FPointColor = Other->FPointColor;
  FPointBorderColor = Other->FPointBorderColor;
  FPointRadius = Other->FPointRadius;
  FStyleColors = Other->FStyleColors;
  FClusterColor = Other->FClusterColor;
  FClusterTextColor = Other->FClusterTextColor;
  FMargin = Other->FMargin;
  FMaxElements = Other->FMaxElements;
}

// Counts capacity, since a cleared FHeld keeps its buffer. The shared point set is left out.
size_t TMapPointLayer::ViewStateBytes() const {
  return sizeof(*this) + FHeld.capacity() * sizeof(uint64_t) +
         FStyleColors.capacity() * sizeof(TColor);
}

TMapPointLayers::TMapPointLayers(TOrvista* AOrvista)
    : TOwnedCollection(AOrvista), FOrvista(AOrvista) {}

TMapPointLayer* TMapPointLayers::Add(std::shared_ptr<const TMapPointSet> Set) {
  TMapPointLayer* Layer = Add();
  if (Set) {
    Layer->FClusterRadius = Set->Options().ClusterRadius;
    Layer->FMaxClusterZoom = Set->Options().MaxClusterZoom;
  }
  Layer->SetPointSet(std::move(Set));
  return Layer;
}

} // namespace orvista
