// The map control's polygon collection and its items.
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaPolygons.h"

namespace orvista {

// The item owns its polygon from construction on, while the polygon is given the collection, not
// the item, as its constructor argument.
TPolygonItem::TPolygonItem(TCollection* Collection)
    : TCollectionItem(Collection), FPolygon(std::make_unique<TMapPolygon>(Collection)) {}

TPolygonItem::~TPolygonItem() = default;

// Copies into the polygon the item already owns, so pointers obtained from Polygon() stay valid.
// Null leaves it unchanged.
void TPolygonItem::SetPolygon(const TMapPolygon* Value) {
  if (Value != nullptr) FPolygon->Assign(Value);
}

TPolygons::TPolygons(TOrvista* AOrvista) : TOwnedCollection(AOrvista), FOrvista(AOrvista) {}

TPolygonItem* TPolygons::Add(bool Clickable, bool Editable, bool Geodesic, const TPath* Path,
                             TColor BackgroundColor, TColor BorderColor, int32_t BackgroundOpacity,
                             int32_t BorderOpacity, int32_t BorderWidth, bool Visible,
                             int32_t Zindex) {
  TPolygonItem* Item = Add();
  TMapPolygon* Polygon = Item->Polygon();
  Polygon->SetClickable(Clickable);
  Polygon->SetEditable(Editable);
  Polygon->SetGeodesic(Geodesic);
  Polygon->SetPath(Path);
  Polygon->SetBackgroundColor(BackgroundColor);
  Polygon->SetBorderColor(BorderColor);
  Polygon->SetBackgroundOpacity(BackgroundOpacity);
  Polygon->SetBorderOpacity(BorderOpacity);
  Polygon->SetBorderWidth(BorderWidth);
  Polygon->SetVisible(Visible);
  Polygon->SetZindex(Zindex);
  // Reported after the last setter, so that a listener reads the finished settings rather than
  // half of them.
  Item->Changed(false);
  return Item;
}

TPolygonItem* TPolygons::Add(const TPath* Path) {
  // Clickable and visible, with a fill opacity of 100 out of 255 (about 0.39) under an opaque
  // border of width 1.
  return Add(true, false, false, Path, 16711680, 16711680, 100, 255, 1, true, 0);
}

void TPolygons::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TCollection*>(Source);
  // Tested before the base form runs, so a refused source leaves this collection as it was. An
  // empty collection or this one itself passes on to the base form.
  if (Other != nullptr && Other != this && Other->Count() > 0) {
    // The message of the item copy that the base form would fail on.
    throw EAssignError("Cannot assign a " + Other->Items(0)->ClassName() + " to a TPolygonItem");
  }
  TOwnedCollection::Assign(Source);
}

// Sends the creation call, not the update call, for one item and drops its result. Without an item
// or a map control nothing is sent.
void TPolygons::Update(TCollectionItem* Item) {
  if (Item == nullptr || FOrvista == nullptr) return;
  FOrvista->CreateMapPolygon(static_cast<TPolygonItem*>(Item)->Polygon());
}

} // namespace orvista
