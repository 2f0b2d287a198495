// A leg of a route (read by DirectionsAnswer.cpp).
#include "orvista/IWOrvistaConst.h"
#include "orvista/IWOrvistaDirections.h"

namespace orvista {

namespace {
// dynamic_cast gives null for a null collection as well as for one of another class, so such a leg
// simply has no route.
TRoute* RouteOf(TCollection* Collection) {
  auto* Legs = dynamic_cast<TLegs*>(Collection);
  return Legs != nullptr ? Legs->Route() : nullptr;
}
} // namespace

// The route is looked up once, here. Steps and both locations are owned by the leg for its whole
// life, and the setters copy values into them.
TLeg::TLeg(TCollection* Collection)
    : TCollectionItem(Collection), FRoute(RouteOf(Collection)),
      FSteps(std::make_unique<TSteps>(this)), FStartLocation(std::make_unique<TLocation>()),
      FEndLocation(std::make_unique<TLocation>()) {}

TLeg::~TLeg() = default;

TPersistent* TLegs::GetOwner() const {
  return FRoute;
}

// Copies the two coordinates and keeps no pointer to Value; null leaves the old location, it does
// not reset it.
void TLeg::SetEndLocation(const TLocation* Value) {
  if (Value == nullptr) return;
  FEndLocation->SetLatitude(Value->Latitude());
  FEndLocation->SetLongitude(Value->Longitude());
}

void TLeg::SetStartLocation(const TLocation* Value) {
  if (Value == nullptr) return;
  FStartLocation->SetLatitude(Value->Latitude());
  FStartLocation->SetLongitude(Value->Longitude());
}

void TLeg::SetSteps(const TSteps* Value) {
  if (Value != nullptr) FSteps->Assign(Value);
}

// A null source or one that is not a TLeg is left to the base class.
void TLeg::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TLeg*>(Source);
  if (Other == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Assigning a leg to itself ends here, without a Changed call.
  if (Other == this) return;
  FDistance = Other->FDistance;
  FDistanceText = Other->FDistanceText;
  FDuration = Other->FDuration;
  FDurationText = Other->FDurationText;
  FEndAddress = Other->FEndAddress;
  SetEndLocation(Other->EndLocation());
  FStartAddress = Other->FStartAddress;
  SetStartLocation(Other->StartLocation());
  SetSteps(Other->Steps());
  // Called last, once all fields hold their new values. FRoute is not copied: the leg stays with
  // its own route.
  Changed(true);
}

} // namespace orvista
