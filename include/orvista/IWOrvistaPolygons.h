/// @file
/// The polygon model: filled shapes of the map (a polygon through a path, a circle or
/// a rectangle) and the map control's polygon collection. Setters only store; a full
/// Add creates the shape in the browser, and updates and deletions go through the
/// control's polygon commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaCommon.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

/// One filled shape. PolygonType chooses what draws it: Path and Geodesic for
/// ptPath, Center and Radius for ptCircle, Bounds for ptRectangle; the colours,
/// opacities, border width, Clickable, Editable, Visible and Zindex apply to all.
class TMapPolygon : public TPersistent {
public:
  /// Takes the next value of TPolygonCount as its ItemIndex and Zindex.
  explicit TMapPolygon(TPersistent* AOwner);
  ~TMapPolygon() override;
  TMapPolygon(const TMapPolygon&) = delete;
  TMapPolygon& operator=(const TMapPolygon&) = delete;

  std::string ClassName() const override { return "TMapPolygon"; }
  TPersistent* GetOwner() const override { return FOwner; }
  /// From another TMapPolygon: copies every setting, ItemIndex and Tag, and the
  /// source's points, center and bounds into this polygon's own objects. Any other
  /// source fails with EAssignError.
  void Assign(const TPersistent* Source) override;

  /// Whether the shape takes clicks (and raises the polygon click events).
  /// The setters of a shape only store: the browser draws the shape from these values when it is
  /// created (the full TPolygons::Add, or the control's CreateMapPolygon).
  bool Clickable() const { return FClickable; }
  /// Sets whether the shape takes clicks.
  void SetClickable(bool Value) { FClickable = Value; }
  /// Whether the user can move the shape's points (or a circle's centre and radius, a rectangle's
  /// corners) in the browser.
  bool Editable() const { return FEditable; }
  /// Sets whether the user can edit the shape.
  void SetEditable(bool Value) { FEditable = Value; }
  /// Edges follow great circles (path polygons only).
  bool Geodesic() const { return FGeodesic; }
  /// Sets whether edges follow great circles.
  void SetGeodesic(bool Value) { FGeodesic = Value; }
  /// The polygon's own points; writing copies the given points into them.
  TPath* Path() const { return FPath.get(); }
  /// Copies the points of Value (null: nothing) into the shape's own path.
  void SetPath(const TPath* Value);
  /// Fill colour.
  TColor BackgroundColor() const { return FBackgroundColor; }
  /// Sets the fill colour.
  void SetBackgroundColor(TColor Value) { FBackgroundColor = Value; }
  /// 0 to 255, 255 opaque.
  int32_t BackgroundOpacity() const { return FBackgroundOpacity; }
  /// Sets the fill opacity, 0 (transparent) to 255 (opaque).
  void SetBackgroundOpacity(int32_t Value) { FBackgroundOpacity = Value; }
  /// Stroke colour.
  TColor BorderColor() const { return FBorderColor; }
  /// Sets the stroke colour.
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  /// The stroke opacity, 0 (transparent) to 255 (opaque).
  int32_t BorderOpacity() const { return FBorderOpacity; }
  /// Sets the stroke opacity, 0 to 255.
  void SetBorderOpacity(int32_t Value) { FBorderOpacity = Value; }
  /// Stroke width in pixels.
  int32_t BorderWidth() const { return FBorderWidth; }
  /// Sets the stroke width in pixels.
  void SetBorderWidth(int32_t Value) { FBorderWidth = Value; }
  /// Whether the shape is shown.
  bool Visible() const { return FVisible; }
  /// Sets whether the shape is shown.
  void SetVisible(bool Value) { FVisible = Value; }
  /// The stacking order among shapes: higher is drawn above.
  int32_t Zindex() const { return FZindex; }
  /// Sets the stacking order.
  void SetZindex(int32_t Value) { FZindex = Value; }
  /// Free for the application.
  int32_t Tag() const { return FTag; }
  /// Sets the application's value.
  void SetTag(int32_t Value) { FTag = Value; }
  /// What the shape is: a path (Path()), a circle (Center(), Radius()) or a rectangle (Bounds()).
  TPolygonType PolygonType() const { return FPolygonType; }
  /// Sets what the shape is.
  void SetPolygonType(TPolygonType Value) { FPolygonType = Value; }
  /// Circle radius in meters.
  int32_t Radius() const { return FRadius; }
  /// Sets the circle radius in metres.
  void SetRadius(int32_t Value) { FRadius = Value; }
  /// The circle's center, edited in place; writing copies the given position.
  TLocation* Center() const { return FCenter.get(); }
  /// Copies the position of Value (null: nothing) into the circle's centre.
  void SetCenter(const TLocation* Value);
  /// The rectangle's corners, edited in place; writing copies the given corners.
  TBounds* Bounds() const { return FBounds.get(); }
  /// Copies the corners of Value (null: nothing) into the rectangle's bounds.
  void SetBounds(const TBounds* Value);
  /// The counter value taken at construction; the browser knows the shape at
  /// position ItemIndex - 1.
  int32_t ItemIndex() const { return FItemIndex; }

private:
  TPersistent* FOwner;
  std::unique_ptr<TPath> FPath;
  std::unique_ptr<TLocation> FCenter;
  std::unique_ptr<TBounds> FBounds;
  bool FClickable = true;
  bool FEditable = false;
  bool FGeodesic = false;
  bool FVisible = true;
  TColor FBackgroundColor = 16711680;
  int32_t FBackgroundOpacity = 100;
  TColor FBorderColor = 16711680;
  int32_t FBorderOpacity = 255;
  int32_t FBorderWidth = 4;
  int32_t FZindex = 0;
  int32_t FTag = 0;
  TPolygonType FPolygonType = ptPath;
  int32_t FRadius = 10000;
  int32_t FItemIndex = 0;
};

/// One shape of the map control's collection.
class TPolygonItem : public TCollectionItem {
public:
  /// An item at the end of Collection, holding a new polygon (which takes the next polygon number).
  explicit TPolygonItem(TCollection* Collection);
  ~TPolygonItem() override;
  std::string ClassName() const override { return "TPolygonItem"; }

  /// The item's own polygon.
  TMapPolygon* Polygon() const { return FPolygon.get(); }
  /// Copies Value (settings, points, center, bounds) into the item's own polygon.
  void SetPolygon(const TMapPolygon* Value);

private:
  friend class TPolygons;
  std::unique_ptr<TMapPolygon> FPolygon;
};

/// The map control's shapes. An item added through a full Add is created in the
/// browser at once (the control's CreateMapPolygon); nothing else is sent.
class TPolygons : public TOwnedCollection {
public:
  /// The shapes of the map control AOrvista (which owns the collection).
  explicit TPolygons(TOrvista* AOrvista);
  std::string ClassName() const override { return "TPolygons"; }

  /// A shape with the construction values; nothing is sent.
  TPolygonItem* Add() { return static_cast<TPolygonItem*>(TCollection::Add()); }
  /// Path may be null (no points); it is copied into the new polygon's own path.
  /// PolygonType stays ptPath: circles and rectangles are made with Add(), set up,
  /// and then created with the control's CreateMapPolygon.
  TPolygonItem* Add(bool Clickable, bool Editable, bool Geodesic, const TPath* Path,
                    TColor BackgroundColor, TColor BorderColor, int32_t BackgroundOpacity,
                    int32_t BorderOpacity, int32_t BorderWidth, bool Visible, int32_t Zindex);
  /// Add with Clickable true, Editable false, Geodesic false, both colours 16711680,
  /// BackgroundOpacity 100, BorderOpacity 255, BorderWidth 1, Visible true, Zindex 0.
  TPolygonItem* Add(const TPath* Path);
  /// The item at Index (0 to Count() - 1; outside that EListError).
  TPolygonItem* GetItem(int Index) const { return static_cast<TPolygonItem*>(Items(Index)); }
  /// Assigns through the item's Assign, which refuses every source.
  void SetItem(int Index, const TPolygonItem* Value) { GetItem(Index)->Assign(Value); }

  /// Items cannot be copied, so copying a collection that has items fails with
  /// EAssignError before this collection is touched (the base form would clear it
  /// first and lose its shapes). An empty source clears this collection.
  void Assign(const TPersistent* Source) override;

  /// The map control the shapes belong to.
  TOrvista* Orvista() const { return FOrvista; }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override {
    return std::make_unique<TPolygonItem>(this);
  }
  /// An item that reports a change of itself is created in the browser.
  void Update(TCollectionItem* Item) override;

private:
  TOrvista* FOrvista;
};

} // namespace orvista
