/// @file
/// The polyline model: points (TPath), symbols along a line (TSymbols), the polyline
/// itself and the map control's polyline collection; and the decoder of Google's
/// encoded polyline format, which fills a polyline's path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "orvista/IWOrvistaCommon.h"

namespace orvista {

class TOrvista;
class TPolyline;

/// One point as plain values, in degrees: a decoded point, or one kept by a path
/// before its TPathItem exists.
struct TPolylinePoint {
  /// Degrees, north positive.
  double Latitude;
  /// Degrees, east positive.
  double Longitude;
};

namespace detail {
/// An allocator whose elements start uninitialised when made without a value: room
/// that a decoder is about to fill is not written twice.
template <typename T> struct TUninitializedAllocator : std::allocator<T> {
  template <typename U> struct rebind { using other = TUninitializedAllocator<U>; };
  TUninitializedAllocator() = default;
  template <typename U> TUninitializedAllocator(const TUninitializedAllocator<U>&) noexcept {}
  template <typename U> void construct(U* At) noexcept { ::new (static_cast<void*>(At)) U; }
  template <typename U, typename... TArgs> void construct(U* At, TArgs&&... Args) {
    ::new (static_cast<void*>(At)) U(std::forward<TArgs>(Args)...);
  }
};
} // namespace detail

/// One point of a path, in degrees.
class TPathItem : public TCollectionItem {
public:
  /// A point at 0, 0 for Collection (points are made by TPath::Add).
  explicit TPathItem(TCollection* Collection) : TCollectionItem(Collection) {}
  std::string ClassName() const override { return "TPathItem"; }
  /// Points are the most numerous objects of the model (thousands per directions
  /// answer); they are stored in per-thread pools of fixed-size blocks.
  static void* operator new(std::size_t Size);
  /// Gives the block back to the pool of the thread that frees it.
  static void operator delete(void* Block, std::size_t Size) noexcept;
  /// Copies the point of another TPathItem; any other source is ignored.
  void Assign(const TPersistent* Source) override;

  /// The latitude in degrees.
  double Latitude() const { return FLatitude; }
  /// Sets the latitude in degrees; only stores.
  void SetLatitude(double Value) { FLatitude = Value; }
  /// The longitude in degrees.
  double Longitude() const { return FLongitude; }
  /// Sets the longitude in degrees; only stores.
  void SetLongitude(double Value) { FLongitude = Value; }

private:
  double FLatitude = 0;
  double FLongitude = 0;
};

/// The points of a polyline or polygon, in order.
class TPath : public TOwnedCollection {
public:
  TPath() : TOwnedCollection(nullptr) {}
  /// An empty path owned by AOwner (the polyline or polygon it belongs to).
  explicit TPath(TPersistent* AOwner) : TOwnedCollection(AOwner) {}
  std::string ClassName() const override { return "TPath"; }

  /// A point at 0, 0 at the end.
  TPathItem* Add() { return static_cast<TPathItem*>(TCollection::Add()); }
  /// A point at Latitude, Longitude (degrees) at the end.
  TPathItem* Add(double Latitude, double Longitude);
  /// The point at Index (0 to Count() - 1; outside that EListError).
  TPathItem* GetItem(int Index) const { return static_cast<TPathItem*>(Items(Index)); }
  /// Copies Value's point into the item at Index.
  void SetItem(int Index, const TPathItem* Value) { GetItem(Index)->Assign(Value); }
  /// From another TPath: its points, copied as plain values.
  void Assign(const TPersistent* Source) override;

  /// Points appended as plain values (decoding does so): the path keeps them one after
  /// the other and makes their TPathItem objects only when one is asked for (GetItem,
  /// Items, Add, Insert, Delete, an item's SetIndex); Count counts them at once. The
  /// first access that makes them is a change of the path, like any other.
  /// ReservePoints gives room for MaxCount points at the end; the caller writes the
  /// first N of them and hands them over with CommitPoints(N).
  TPolylinePoint* ReservePoints(size_t MaxCount);
  /// Hands over the first Count points written since ReservePoints.
  void CommitPoints(size_t Count);
  /// The point at Index (0 to Count() - 1), read without making its item.
  TPolylinePoint Point(int Index) const;

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override {
    return std::make_unique<TPathItem>(this);
  }
  void MakeDeferredItems() override;
  void DiscardDeferredItems() override { FPending = {}; }

private:
  /// Whether points may wait as plain values: only a path of this very class, whose
  /// collection hooks do nothing.
  bool DefersItems() const;
  /// The last DeferredCount() points, not yet made.
  std::vector<TPolylinePoint, detail::TUninitializedAllocator<TPolylinePoint>> FPending;
};

/// One sequence of symbols along a line: its shape, where the first one sits and how
/// far apart the next ones are, in pixels or percent of the line's length.
class TSymbol : public TCollectionItem {
public:
  /// A circle at the start of the line, shown once, for Collection.
  explicit TSymbol(TCollection* Collection) : TCollectionItem(Collection) {}
  std::string ClassName() const override { return "TSymbol"; }
  /// Copies the six settings of another TSymbol; any other source is ignored.
  void Assign(const TPersistent* Source) override;

  /// The symbol's shape. The settings of a symbol only store: they apply when its polyline
  /// is created in the browser.
  TSymbolType SymbolType() const { return FSymbolType; }
  /// Sets the shape.
  void SetSymbolType(TSymbolType Value) { FSymbolType = Value; }
  /// Where the first symbol sits, from the line's start, in OffsetType units.
  int32_t Offset() const { return FOffset; }
  /// Sets where the first symbol sits.
  void SetOffset(int32_t Value) { FOffset = Value; }
  /// Whether Offset is in pixels or percent of the line's length.
  TDistanceType OffsetType() const { return FOffsetType; }
  /// Sets the unit of Offset.
  void SetOffsetType(TDistanceType Value) { FOffsetType = Value; }
  /// 0 shows a single symbol.
  int32_t RepeatValue() const { return FRepeatValue; }
  /// Sets the distance between symbols (0: a single one).
  void SetRepeatValue(int32_t Value) { FRepeatValue = Value; }
  /// Whether RepeatValue is in pixels or percent of the line's length.
  TDistanceType RepeatType() const { return FRepeatType; }
  /// Sets the unit of RepeatValue.
  void SetRepeatType(TDistanceType Value) { FRepeatType = Value; }
  /// Whether every symbol keeps the same angle instead of turning with the line.
  bool FixedRotation() const { return FFixedRotation; }
  /// Sets whether the symbols keep the same angle.
  void SetFixedRotation(bool Value) { FFixedRotation = Value; }

private:
  TSymbolType FSymbolType = stCircle;
  int32_t FOffset = 0;
  TDistanceType FOffsetType = dtPercentage;
  int32_t FRepeatValue = 0;
  TDistanceType FRepeatType = dtPercentage;
  bool FFixedRotation = false;
};

/// The symbols of a polyline; GetOwner reports the polyline.
class TSymbols : public TOwnedCollection {
public:
  TSymbols() : TOwnedCollection(nullptr) {}
  /// The symbols of APolyline.
  explicit TSymbols(TPolyline* APolyline);
  std::string ClassName() const override { return "TSymbols"; }

  /// A symbol with the construction values at the end.
  TSymbol* Add() { return static_cast<TSymbol*>(TCollection::Add()); }
  /// The symbol at Index (0 to Count() - 1; outside that EListError).
  TSymbol* GetItem(int Index) const { return static_cast<TSymbol*>(Items(Index)); }
  /// Copies the settings of Value into the symbol at Index.
  void SetItem(int Index, const TSymbol* Value) { GetItem(Index)->Assign(Value); }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TSymbol>(this); }
};

/// Decodes Google's encoded polyline text and appends its points to Points. Defined
/// for every input: a number cut off by the end of the text ends the decoding, bits
/// beyond 32 of an overlong number are dropped and the running sums wrap around in
/// 32 bits. Coordinates are the sums divided by 100000. Returns the points appended.
size_t DecodePolyline(std::string_view Encoded, std::vector<TPolylinePoint>& Points);

/// A line through the points of its Path, with stroke settings and symbols.
class TPolyline : public TPersistent {
public:
  /// A polyline of the map: takes the next value of TPolylineCount as its ItemIndex
  /// and Zindex.
  explicit TPolyline(TPersistent* AOwner);
  /// A polyline that the browser never receives as an overlay (the routes and steps
  /// of the directions model): it takes no value of TPolylineCount, so the numbering
  /// of the map's polylines is not disturbed; ItemIndex and Zindex are 0.
  struct TUncounted {};
  /// The uncounted polyline of AOwner.
  TPolyline(TPersistent* AOwner, TUncounted);
  ~TPolyline() override;
  TPolyline(const TPolyline&) = delete;
  TPolyline& operator=(const TPolyline&) = delete;

  std::string ClassName() const override { return "TPolyline"; }
  TPersistent* GetOwner() const override { return FOwner; }
  /// From another TPolyline: copies Clickable, Editable, Geodesic, Color, Opacity,
  /// Width, Visible, Zindex, ItemIndex and Tag (not the path nor the symbols).
  void Assign(const TPersistent* Source) override;

  /// Whether the line takes clicks (and raises the polyline click events). Setters of a
  /// polyline only store: the browser draws it from these values when it is created (the
  /// full TPolylines::Add, or the control's CreateMapPolyline).
  bool Clickable() const { return FClickable; }
  /// Sets whether the line takes clicks.
  void SetClickable(bool Value) { FClickable = Value; }
  /// Whether the user can move the line's points in the browser.
  bool Editable() const { return FEditable; }
  /// Sets whether the user can edit the line.
  void SetEditable(bool Value) { FEditable = Value; }
  /// Whether segments follow great circles.
  bool Geodesic() const { return FGeodesic; }
  /// Sets whether segments follow great circles.
  void SetGeodesic(bool Value) { FGeodesic = Value; }
  /// The polyline's own symbols; writing copies the given symbols into them.
  TSymbols* Icons() const { return &FIcons; }
  /// Copies the symbols of Value (null: nothing) into the line's own.
  void SetIcons(const TSymbols* Value);
  /// The polyline's own points; writing copies the given points into them.
  TPath* Path() const { return &FPath; }
  /// Copies the points of Value (null: nothing) into the line's own path.
  void SetPath(const TPath* Value);
  /// The stroke colour.
  TColor Color() const { return FColor; }
  /// Sets the stroke colour.
  void SetColor(TColor Value) { FColor = Value; }
  /// 0 to 255, 255 opaque.
  int32_t Opacity() const { return FOpacity; }
  /// Sets the stroke opacity, 0 to 255.
  void SetOpacity(int32_t Value) { FOpacity = Value; }
  /// The stroke width in pixels.
  int32_t Width() const { return FWidth; }
  /// Sets the stroke width in pixels.
  void SetWidth(int32_t Value) { FWidth = Value; }
  /// Whether the line is shown.
  bool Visible() const { return FVisible; }
  /// Sets whether the line is shown.
  void SetVisible(bool Value) { FVisible = Value; }
  /// The stacking order among lines: higher is drawn above.
  int32_t Zindex() const { return FZindex; }
  /// Sets the stacking order.
  void SetZindex(int32_t Value) { FZindex = Value; }
  /// Free for the application.
  int32_t Tag() const { return FTag; }
  /// Sets the application's value.
  void SetTag(int32_t Value) { FTag = Value; }
  /// The counter value taken at construction; the browser knows the polyline at
  /// position ItemIndex - 1.
  int32_t ItemIndex() const { return FItemIndex; }

  /// Appends the points of an encoded polyline text to Path (see DecodePolyline).
  void DecodeValues(std::string_view s);

private:
  TPersistent* FOwner;
  /// Held in place (the polyline owns exactly one of each); the accessors hand out
  /// writable objects, as owned objects are.
  mutable TSymbols FIcons;
  mutable TPath FPath;
  bool FClickable = true;
  bool FEditable = false;
  bool FGeodesic = false;
  bool FVisible = true;
  TColor FColor = 16711680;
  int32_t FOpacity = 100;
  int32_t FWidth = 4;
  int32_t FZindex = 0;
  int32_t FTag = 0;
  int32_t FItemIndex = 0;
};

/// Copies everything of Source into Dest: the values that Assign copies, the points
/// and the symbols.
void CopyPolyline(TPolyline* Dest, const TPolyline* Source);

/// One polyline of the map control's collection.
class TPolylineItem : public TCollectionItem {
public:
  /// An item at the end of Collection, holding a new polyline (which takes the next
  /// polyline number).
  explicit TPolylineItem(TCollection* Collection);
  ~TPolylineItem() override;
  std::string ClassName() const override { return "TPolylineItem"; }

  /// The item's own polyline.
  TPolyline* Polyline() const { return FPolyline.get(); }
  /// Copies Value (settings, points, symbols) into the item's own polyline.
  void SetPolyline(const TPolyline* Value) { CopyPolyline(FPolyline.get(), Value); }

private:
  friend class TPolylines;
  std::unique_ptr<TPolyline> FPolyline;
};

/// The map control's polylines. An item added through a full Add is created in the
/// browser at once (the control's CreateMapPolyline); nothing else is sent.
class TPolylines : public TOwnedCollection {
public:
  /// The polylines of the map control AOrvista (which owns the collection).
  explicit TPolylines(TOrvista* AOrvista);
  std::string ClassName() const override { return "TPolylines"; }

  /// A polyline with the construction values; nothing is sent.
  TPolylineItem* Add() { return static_cast<TPolylineItem*>(TCollection::Add()); }
  /// Icons may be null (the polyline keeps its empty list); Path may be null (no
  /// points). Both are copied into the new polyline's own objects.
  TPolylineItem* Add(bool Clickable, bool Editable, bool Geodesic, const TSymbols* Icons,
                     const TPath* Path, TColor Color, int32_t Opacity, int32_t Width, bool Visible,
                     int32_t Zindex);
  /// Add with Clickable true, Editable false, Geodesic false, no icons, Color 16711680,
  /// Opacity 100, Width 1, Visible true and Zindex 0.
  TPolylineItem* Add(const TPath* Path);
  /// The item at Index (0 to Count() - 1; outside that EListError).
  TPolylineItem* GetItem(int Index) const { return static_cast<TPolylineItem*>(Items(Index)); }
  /// Assigns through the item's Assign, which refuses every source.
  void SetItem(int Index, const TPolylineItem* Value) { GetItem(Index)->Assign(Value); }

  /// The map control the polylines belong to.
  TOrvista* Orvista() const { return FOrvista; }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override {
    return std::make_unique<TPolylineItem>(this);
  }
  /// An item that reports a change of itself is created in the browser.
  void Update(TCollectionItem* Item) override;

private:
  TOrvista* FOrvista;
};

} // namespace orvista
