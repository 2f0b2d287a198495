// The polyline: its settings, its own path and symbols, and its place in the
// process-wide numbering of the map's polylines.
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

TPolyline::TPolyline(TPersistent* AOwner) : TPolyline(AOwner, TUncounted{}) {
  // The increment and the read of the new value are one atomic step, so polylines
  // built on two threads at once never share a number.
  FItemIndex = TPolylineCount.fetch_add(1) + 1;
  FZindex = FItemIndex;
}

TPolyline::TPolyline(TPersistent* AOwner, TUncounted) : FOwner(AOwner), FIcons(this), FPath(this) {}

TPolyline::~TPolyline() = default;

void TPolyline::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TPolyline*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  FClickable = Other->FClickable;
  FEditable = Other->FEditable;
  FGeodesic = Other->FGeodesic;
  FColor = Other->FColor;
  FOpacity = Other->FOpacity;
  FWidth = Other->FWidth;
  FVisible = Other->FVisible;
  FZindex = Other->FZindex;
  FItemIndex = Other->FItemIndex;
  FTag = Other->FTag;
}

void TPolyline::SetIcons(const TSymbols* Value) {
  if (Value != nullptr && Value != &FIcons) FIcons.Assign(Value);
}

void TPolyline::SetPath(const TPath* Value) {
  if (Value != nullptr && Value != &FPath) FPath.Assign(Value);
}

void CopyPolyline(TPolyline* Dest, const TPolyline* Source) {
  if (Dest == Source) return;
  Dest->Assign(Source);
  Dest->SetPath(Source->Path());
  Dest->SetIcons(Source->Icons());
}

} // namespace orvista
