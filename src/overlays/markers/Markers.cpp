// The map control's marker collection: keeps the browser's marker arrays in step
// with the collection's order.
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaMarkers.h"

namespace orvista {

TMarkers::TMarkers(TIWControl* AOrvista)
    : FOwner(AOrvista), FOrvista(dynamic_cast<TOrvista*>(AOrvista)) {}

// The base collection lets its items go without hooks; clearing here first makes a
// destroyed collection delete its browser markers as every other removal does.
TMarkers::~TMarkers() {
  Clear();
}

std::unique_ptr<TCollectionItem> TMarkers::CreateItem() {
  return std::make_unique<TMarker>(this);
}

TMarker* TMarkers::Add(double Latitude, double Longitude, const std::string& Title,
                       const std::string& Icon, bool Draggable, bool Visible, bool Clickable,
                       bool Flat, bool InitialDropAnimation, int32_t Zindex) {
  TMarker* Marker = Add();
  // Stored without the setters: their scripts would address a browser marker that
  // the creation below has not made yet.
  Marker->FLatitude = Latitude;
  Marker->FLongitude = Longitude;
  Marker->FTitle = Title;
  Marker->FIcon = Icon;
  Marker->FDraggable = Draggable;
  Marker->FVisible = Visible;
  Marker->FClickable = Clickable;
  Marker->FFlat = Flat;
  Marker->FInitialDropAnimation = InitialDropAnimation;
  Marker->FZindex = Zindex;
  Marker->Changed(false);
  return Marker;
}

TMarker* TMarkers::Add(double Latitude, double Longitude, const std::string& Title) {
  return Add(Latitude, Longitude, Title, "", false, true, true, false, false, 0);
}

void TMarkers::Update(TCollectionItem* Item) {
  if (Item != nullptr && FOrvista != nullptr)
    FOrvista->CreateMapMarker(static_cast<TMarker*>(Item));
}

// Delete reports cnDeleting and then cnExtracting, Clear only cnExtracting: reacting
// to the extraction alone deletes each leaving marker exactly once, while it still
// holds its position.
void TMarkers::Notify(TCollectionItem* Item, TCollectionNotification Action) {
  TCollection::Notify(Item, Action);
  if (Action != platform::cnExtracting || FOrvista == nullptr) return;
  // Clear removes the last item first; spare it the search from the front.
  const int Last = Count() - 1;
  const int Position = Last >= 0 && Items(Last) == Item ? Last : Item->Index();
  FOrvista->DeleteMapMarker(Position);
}

} // namespace orvista
