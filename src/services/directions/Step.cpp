// A step of a leg (read by DirectionsAnswer.cpp).
#include <typeinfo>

#include "foundation/ObjectPool.h"
#include "orvista/IWOrvistaBase.h"
#include "orvista/IWOrvistaConst.h"
#include "orvista/IWOrvistaDirections.h"

namespace orvista {

namespace {
TLeg* LegOf(TCollection* Collection) {
  // The steps of a leg make their own items: known without a search of the classes.
  if (Collection != nullptr && typeid(*Collection) == typeid(TSteps))
    return static_cast<TSteps*>(Collection)->Leg();
  auto* Steps = dynamic_cast<TSteps*>(Collection);
  return Steps != nullptr ? Steps->Leg() : nullptr;
}
} // namespace

// Steps are made and freed by the hundred with each answer: their blocks come from a
// pool, as points' do.
void* TStep::operator new(std::size_t Size) {
  return NewPooledObject(pkStep, sizeof(TStep), Size);
}
void TStep::operator delete(void* Block, std::size_t Size) noexcept {
  DeletePooledObject(pkStep, sizeof(TStep), Block, Size);
}

TStep::TStep(TCollection* Collection)
    : TCollectionItem(Collection), FLeg(LegOf(Collection)),
      FPolyline(Collection, TPolyline::TUncounted{}) {}

TStep::~TStep() = default;

TPersistent* TSteps::GetOwner() const {
  return FLeg;
}

void TStep::SetEndLocation(const TLocation* Value) {
  if (Value == nullptr) return;
  FEndLocation.SetLatitude(Value->Latitude());
  FEndLocation.SetLongitude(Value->Longitude());
}

void TStep::SetStartLocation(const TLocation* Value) {
  if (Value == nullptr) return;
  FStartLocation.SetLatitude(Value->Latitude());
  FStartLocation.SetLongitude(Value->Longitude());
}

void TStep::SetPolyline(const TPolyline* Value) {
  if (Value != nullptr) CopyPolyline(&FPolyline, Value);
}

void TStep::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TStep*>(Source);
  if (Other == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  if (Other == this) return;
  FInstructions = Other->FInstructions;
  FDistance = Other->FDistance;
  FDistanceText = Other->FDistanceText;
  FDuration = Other->FDuration;
  FDurationText = Other->FDurationText;
  SetEndLocation(Other->EndLocation());
  SetStartLocation(Other->StartLocation());
  SetPolyline(Other->Polyline());
  FTravelMode = Other->FTravelMode;
  Changed(true);
}

} // namespace orvista
