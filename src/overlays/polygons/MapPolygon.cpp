// The shape: its settings, its own path, center and bounds, and its place in the
// process-wide numbering of the map's polygons.
#include "orvista/IWOrvistaPolygons.h"

namespace orvista {

namespace {
void CopyLocation(TLocation& Dest, const TLocation& Source) {
  Dest.SetLatitude(Source.Latitude());
  Dest.SetLongitude(Source.Longitude());
}
} // namespace

TMapPolygon::TMapPolygon(TPersistent* AOwner)
    : FOwner(AOwner), FPath(std::make_unique<TPath>(this)), FCenter(std::make_unique<TLocation>()),
      FBounds(std::make_unique<TBounds>()) {
  // The increment and the read of the new value are one atomic step, so shapes
  // built on two threads at once never share a number.
  FItemIndex = TPolygonCount.fetch_add(1) + 1;
  FZindex = FItemIndex;
}

TMapPolygon::~TMapPolygon() = default;

void TMapPolygon::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TMapPolygon*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (Other == this) return;
  FClickable = Other->FClickable;
  FEditable = Other->FEditable;
  FGeodesic = Other->FGeodesic;
  FBackgroundColor = Other->FBackgroundColor;
  FBackgroundOpacity = Other->FBackgroundOpacity;
  FBorderColor = Other->FBorderColor;
  FBorderOpacity = Other->FBorderOpacity;
  FBorderWidth = Other->FBorderWidth;
  FVisible = Other->FVisible;
  FZindex = Other->FZindex;
  FItemIndex = Other->FItemIndex;
  FTag = Other->FTag;
  FPolygonType = Other->FPolygonType;
  FRadius = Other->FRadius;
  SetPath(Other->Path());
  SetCenter(Other->Center());
  SetBounds(Other->Bounds());
}

void TMapPolygon::SetPath(const TPath* Value) {
  if (Value != nullptr && Value != FPath.get()) FPath->Assign(Value);
}

void TMapPolygon::SetCenter(const TLocation* Value) {
  if (Value != nullptr && Value != FCenter.get()) CopyLocation(*FCenter, *Value);
}

void TMapPolygon::SetBounds(const TBounds* Value) {
  if (Value == nullptr || Value == FBounds.get()) return;
  CopyLocation(*FBounds->NorthEast(), *Value->NorthEast());
  CopyLocation(*FBounds->SouthWest(), *Value->SouthWest());
}

} // namespace orvista
