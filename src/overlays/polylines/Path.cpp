// Points of a path: items made as they are added, or plain values kept one after the
// other until an item is asked for.
#include <typeinfo>

#include "foundation/ObjectPool.h"
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

// Points are made and freed by the thousand: their blocks come from a pool.
void* TPathItem::operator new(std::size_t Size) {
  return NewPooledObject(pkPathItem, sizeof(TPathItem), Size);
}
void TPathItem::operator delete(void* Block, std::size_t Size) noexcept {
  DeletePooledObject(pkPathItem, sizeof(TPathItem), Block, Size);
}

void TPathItem::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TPathItem*>(Source)) {
    FLatitude = Other->FLatitude;
    FLongitude = Other->FLongitude;
  }
}

TPathItem* TPath::Add(double Latitude, double Longitude) {
  TPathItem* Item = Add();
  Item->SetLatitude(Latitude);
  Item->SetLongitude(Longitude);
  return Item;
}

bool TPath::DefersItems() const {
  return typeid(*this) == typeid(TPath);
}

TPolylinePoint* TPath::ReservePoints(size_t MaxCount) {
  size_t Kept = static_cast<size_t>(DeferredCount());
  FPending.resize(Kept + MaxCount);
  return FPending.data() + Kept;
}

void TPath::CommitPoints(size_t Count) {
  size_t Kept = static_cast<size_t>(DeferredCount());
  FPending.resize(Kept + Count);
  if (DefersItems()) {
    AddDeferredItems(static_cast<int>(Count));
    return;
  }
  // A derived path hears of every point through its hooks: each becomes an item now,
  // inside one update block as a decoding always was.
  auto Points = std::move(FPending);
  FPending = {};
  BeginUpdate();
  try {
    for (const TPolylinePoint& P : Points)
      Add(P.Latitude, P.Longitude);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TPolylinePoint TPath::Point(int Index) const {
  if (Index < 0 || Index >= Count()) Items(Index); // raises the list index error
  if (Index < MadeCount()) {
    auto* Item = static_cast<const TPathItem*>(MadeItem(Index));
    return {Item->Latitude(), Item->Longitude()};
  }
  return FPending[static_cast<size_t>(Index - MadeCount())];
}

void TPath::MakeDeferredItems() {
  auto Points = std::move(FPending);
  FPending = {};
  ReserveItems(MadeCount() + static_cast<int>(Points.size()));
  for (const TPolylinePoint& P : Points) {
    auto Item = std::make_unique<TPathItem>(this);
    Item->SetLatitude(P.Latitude);
    Item->SetLongitude(P.Longitude);
    AdoptMadeItem(std::move(Item));
  }
}

void TPath::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TPath*>(Source);
  if (Other == nullptr || Other == this || !DefersItems()) {
    TOwnedCollection::Assign(Source);
    return;
  }
  BeginUpdate();
  Clear();
  const int Count = Other->Count();
  TPolylinePoint* Points = ReservePoints(static_cast<size_t>(Count));
  for (int I = 0; I < Count; ++I)
    Points[I] = Other->Point(I);
  CommitPoints(static_cast<size_t>(Count));
  EndUpdate();
}

} // namespace orvista
