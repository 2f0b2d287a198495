// The map control's polyline collection and its items.
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

TPolylineItem::TPolylineItem(TCollection* Collection)
    : TCollectionItem(Collection), FPolyline(std::make_unique<TPolyline>(Collection)) {}

TPolylineItem::~TPolylineItem() = default;

TPolylines::TPolylines(TOrvista* AOrvista) : TOwnedCollection(AOrvista), FOrvista(AOrvista) {}

// Creates the item through the overload without arguments, then copies each argument into the
// polyline that the item owns. Icons may be null, as the short overload below passes it.
TPolylineItem* TPolylines::Add(bool Clickable, bool Editable, bool Geodesic, const TSymbols* Icons,
                               const TPath* Path, TColor Color, int32_t Opacity, int32_t Width,
                               bool Visible, int32_t Zindex) {
  TPolylineItem* Item = Add();
  TPolyline* Polyline = Item->Polyline();
  Polyline->SetClickable(Clickable);
  Polyline->SetEditable(Editable);
  Polyline->SetGeodesic(Geodesic);
  Polyline->SetIcons(Icons);
  Polyline->SetPath(Path);
  Polyline->SetColor(Color);
  Polyline->SetOpacity(Opacity);
  Polyline->SetWidth(Width);
  Polyline->SetVisible(Visible);
  Polyline->SetZindex(Zindex);
  // Reported only after the last setter, so whoever is notified finds the polyline complete.
  Item->Changed(false);
  return Item;
}

// Defaults: clickable, not editable, not geodesic, no icons, colour 16711680 (0xFF0000), opacity
// 100, width 1, visible, z-index 0.
TPolylineItem* TPolylines::Add(const TPath* Path) {
  return Add(true, false, false, nullptr, Path, 16711680, 100, 1, true, 0);
}

// Without an item or a map nothing is drawn. The unchecked cast relies on the collection holding
// only TPolylineItem objects.
void TPolylines::Update(TCollectionItem* Item) {
  if (Item == nullptr || FOrvista == nullptr) return;
  FOrvista->CreateMapPolyline(static_cast<TPolylineItem*>(Item)->Polyline());
}

} // namespace orvista
