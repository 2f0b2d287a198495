// A route of the answer (read by DirectionsAnswer.cpp).
#include "orvista/IWOrvistaConst.h"
#include "orvista/IWOrvistaDirections.h"

namespace orvista {

namespace {
// Null when the collection is null or not a TDirections, which leaves the route without a control.
TIWControl* OrvistaOf(TCollection* Collection) {
  auto* Directions = dynamic_cast<TDirections*>(Collection);
  return Directions != nullptr ? Directions->Orvista() : nullptr;
}
} // namespace

// FLegs is given this route, which a leg added to it later reads back through Legs->Route().
TRoute::TRoute(TCollection* Collection)
    : TCollectionItem(Collection), FOrvista(OrvistaOf(Collection)),
      FPolyline(std::make_unique<TPolyline>(Collection, TPolyline::TUncounted{})),
      FBounds(std::make_unique<TBounds>()), FLegs(std::make_unique<TLegs>(this)) {}

TRoute::~TRoute() = default;

void TRoute::SetPolyline(const TPolyline* Value) {
  if (Value != nullptr) CopyPolyline(FPolyline.get(), Value);
}

// Copies four numbers into the existing corners, so pointers to them stay valid. The corners are
// not compared or reordered.
void TRoute::SetBounds(const TBounds* Value) {
  if (Value == nullptr || Value == FBounds.get()) return;
  FBounds->NorthEast()->SetLatitude(Value->NorthEast()->Latitude());
  FBounds->NorthEast()->SetLongitude(Value->NorthEast()->Longitude());
  FBounds->SouthWest()->SetLatitude(Value->SouthWest()->Latitude());
  FBounds->SouthWest()->SetLongitude(Value->SouthWest()->Longitude());
}

// Null is ignored; it does not empty the legs.
void TRoute::SetLegs(const TLegs* Value) {
  if (Value != nullptr) FLegs->Assign(Value);
}

// Copies content only: FOrvista keeps the control found at construction, even when Source belongs
// to another one.
void TRoute::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TRoute*>(Source);
  if (Other == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  if (Other == this) return;
  SetPolyline(Other->Polyline());
  FSummary = Other->FSummary;
  SetBounds(Other->Bounds());
  FCopyRights = Other->FCopyRights;
  SetLegs(Other->Legs());
  // Comes after the legs, so the route is complete when its change is announced.
  Changed(true);
}

} // namespace orvista
