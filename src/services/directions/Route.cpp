// A route of the answer and its reading.
#include "orvista/IWOrvistaConst.h"
#include "orvista/IWOrvistaDirections.h"
#include "services/directions/DirectionsReading.h"

namespace orvista {

namespace {
// Gives null for a route made outside a TDirections, or with no collection.
TIWControl* OrvistaOf(TCollection* Collection) {
  auto* Directions = dynamic_cast<TDirections*>(Collection);
  return Directions != nullptr ? Directions->Orvista() : nullptr;
}
} // namespace

// The legs are made with this route as their owner; each TLeg later reads its route back from
// them.
TRoute::TRoute(TCollection* Collection)
    : TCollectionItem(Collection), FOrvista(OrvistaOf(Collection)),
      FPolyline(std::make_unique<TPolyline>(Collection, TPolyline::TUncounted{})),
      FBounds(std::make_unique<TBounds>()), FLegs(std::make_unique<TLegs>(this)) {}

TRoute::~TRoute() = default;

void TRoute::SetPolyline(const TPolyline* Value) {
  if (Value != nullptr) CopyPolyline(FPolyline.get(), Value);
}

// Copies the four coordinates into the existing corner objects, so pointers to this route's bounds
// stay valid.
void TRoute::SetBounds(const TBounds* Value) {
  if (Value == nullptr || Value == FBounds.get()) return;
  FBounds->NorthEast()->SetLatitude(Value->NorthEast()->Latitude());
  FBounds->NorthEast()->SetLongitude(Value->NorthEast()->Longitude());
  FBounds->SouthWest()->SetLatitude(Value->SouthWest()->Latitude());
  FBounds->SouthWest()->SetLongitude(Value->SouthWest()->Longitude());
}

void TRoute::SetLegs(const TLegs* Value) {
  if (Value != nullptr) FLegs->Assign(Value);
}

void TRoute::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TRoute*>(Source);
  if (Other == nullptr) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Without this a self-assignment would go on to assign the legs from themselves.
  if (Other == this) return;
  SetPolyline(Other->Polyline());
  FSummary = Other->FSummary;
  SetBounds(Other->Bounds());
  FCopyRights = Other->FCopyRights;
  SetLegs(Other->Legs());
  Changed(true);
}

void TRoute::FromJSON(const TJSONValue* jo) {
  const TJSONValue* Legs = ArrayMember(jo, "legs");
  if (Legs == nullptr) return;
  for (int32_t I = 0; I < Legs->Count(); ++I) {
    // Read before Add, so an element that raises leaves no empty leg behind.
    const TJSONValue* Element = ObjectElement(Legs, I);
    FLegs->Add()->FromJSON(Element);
  }

  if (const TJSONValue* Overview = ObjectMember(jo, "overview_polyline")) {
    // The points of an earlier reading go before the new text is decoded.
    FPolyline->Path()->Clear();
    FPolyline->DecodeValues(GetJSONPropText(Overview, "points"));
  }

  if (const TJSONValue* Box = ObjectMember(jo, "bounds")) {
    // A missing corner or coordinate reads as empty text, which is no number.
    const TJSONValue* NorthEast = ObjectMember(Box, "northeast");
    // NorthEast may be null here: GetJSONPropText answers a null object with empty text.
    FBounds->NorthEast()->SetLatitude(CoordinateFromText(GetJSONPropText(NorthEast, "lat")));
    FBounds->NorthEast()->SetLongitude(CoordinateFromText(GetJSONPropText(NorthEast, "lng")));
    const TJSONValue* SouthWest = ObjectMember(Box, "southwest");
    FBounds->SouthWest()->SetLatitude(CoordinateFromText(GetJSONPropText(SouthWest, "lat")));
    FBounds->SouthWest()->SetLongitude(CoordinateFromText(GetJSONPropText(SouthWest, "lng")));
  }

  // GetJSONProp gives "" for an absent member too, so presence is tested first; otherwise an
  // answer without the key would wipe the text held.
  if (jo->Get("summary") != nullptr) FSummary = GetJSONProp(jo, "summary");
  if (jo->Get("copyrights") != nullptr) FCopyRights = GetJSONProp(jo, "copyrights");
}

} // namespace orvista
