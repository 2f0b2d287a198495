/// @file
/// The marker model: the map control's markers, each with a text label drawn above
/// it. The model is the server's copy of what the browser shows; a full Add creates
/// the browser marker, a marker leaving the collection deletes it, and most setters
/// send a one-line script that changes the browser marker at the same index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvista/IWOrvistaCommon.h"
#include "orvista/platform/IWControl.h"

namespace orvista {

using platform::TIWControl;

class TOrvista;
class TMarker;
class TMarkers;

/// The text label of a marker. Its index in the browser is its owner marker's index.
class TMapLabel : public TPersistent {
public:
  /// The label of AOwner (may be null): no text, white background, black border, margin 2 pixels,
  /// black Arial 12.
  explicit TMapLabel(TMarker* AOwner);
  ~TMapLabel() override;
  TMapLabel(const TMapLabel&) = delete;
  TMapLabel& operator=(const TMapLabel&) = delete;
  std::string ClassName() const override { return "TMapLabel"; }
  TPersistent* GetOwner() const override;

  /// From another TMapLabel: copies Text, Color, BorderColor, Margin and the font's
  /// settings (stored values only, nothing is sent).
  void Assign(const TPersistent* Source) override;

  /// The marker the label belongs to, or null.
  TMarker* Owner() const { return FOwner; }
  /// Moves the label to another marker; sends nothing.
  void SetOwner(TMarker* AOwner) { FOwner = AOwner; }

  /// The label's text as it is written into the page: HTML markup, not plain text.
  const std::string& Text() const { return FText; }
  /// Stores the text, then shows (or, for an empty text, hides) the browser label
  /// and sets its text. The text is markup: the browser parses it as HTML, so tags
  /// and character references take effect, and text from a user that reaches this
  /// setter as it is can run script in the page (when the content security policy
  /// is off). Use SetPlainText for such text. Any time; sends one script during a
  /// callback, nothing outside one.
  void SetText(const std::string& Value);
  /// Sets Value as plain text: &, < and > are written as character references
  /// (control characters other than tab and line breaks are dropped), so the label
  /// shows exactly these characters and no markup in them takes effect. Text()
  /// then returns the escaped markup. Otherwise as SetText.
  void SetPlainText(const std::string& Value);
  /// Background colour. Color, BorderColor, Margin and Font only store: the browser
  /// label keeps its look until the marker is created again.
  TColor Color() const { return FColor; }
  /// Sets the background colour; only stores.
  void SetColor(TColor Value) { FColor = Value; }
  /// The border colour.
  TColor BorderColor() const { return FBorderColor; }
  /// Sets the border colour; only stores.
  void SetBorderColor(TColor Value) { FBorderColor = Value; }
  /// Space between the text and the border, in pixels.
  int32_t Margin() const { return FMargin; }
  /// Sets the margin in pixels; only stores.
  void SetMargin(int32_t Value) { FMargin = Value; }
  /// The label's own font; writing copies the given font's settings into it.
  TFont* Font() const { return FFont.get(); }
  /// Copies the settings of Value (null: nothing) into the label's font; only stores.
  void SetFont(const TFont* Value);

private:
  TMarker* FOwner;
  std::string FText;
  TColor FColor = platform::clWhite;
  TColor FBorderColor = platform::clBlack;
  int32_t FMargin = 2;
  std::unique_ptr<TFont> FFont;
};

/// One pin on the map: position, tooltip title, optional icon, label, info window.
class TMarker : public TCollectionItem {
public:
  /// Title "Marker" + n and Zindex n, where n is the position the marker takes at
  /// the end of the collection.
  explicit TMarker(TCollection* Collection);
  ~TMarker() override;
  TMarker(const TMarker&) = delete;
  TMarker& operator=(const TMarker&) = delete;
  std::string ClassName() const override { return "TMarker"; }

  /// From another TMarker: copies the stored values and the label's settings without
  /// sending anything; any other source goes to the base assignment.
  void Assign(const TPersistent* Source) override;

  /// Setters that send script store the value first and send every time they are
  /// called; nothing reaches the browser outside a callback.
  bool Visible() const { return FVisible; }
  /// Shows or hides the marker and its label. Any time; during a callback it sends the browser
  /// marker's setVisible and its label's show or hide.
  void SetVisible(bool Value);
  /// The latitude in degrees; a drag in the browser updates it before OnAsyncMarkerDragEnd runs.
  double Latitude() const { return FLatitude; }
  /// Moves the marker to this latitude (degrees). Any time; during a callback it sends setPosition
  /// with both coordinates.
  void SetLatitude(double Value);
  /// The longitude in degrees.
  double Longitude() const { return FLongitude; }
  /// Moves the marker to this longitude (degrees). Any time; during a callback it sends setPosition
  /// with both coordinates.
  void SetLongitude(double Value);
  /// The tooltip text (plain text), also the title that marker events report.
  const std::string& Title() const { return FTitle; }
  /// Sets the tooltip. Any time; during a callback it sends setTitle with the text escaped as a
  /// script string.
  void SetTitle(const std::string& Value);
  /// Image URL; empty shows the map's standard pin. Only stores.
  const std::string& Icon() const { return FIcon; }
  /// Sets the image URL; it applies when the marker is next created.
  void SetIcon(const std::string& Value) { FIcon = Value; }
  /// Whether the user can drag the marker (true for a new marker; the
  /// three-value Add makes it false).
  bool Draggable() const { return FDraggable; }
  /// Sets whether the marker can be dragged. Any time; during a callback it sends setDraggable.
  void SetDraggable(bool Value);
  /// Whether the marker takes clicks (and raises the marker click events).
  bool Clickable() const { return FClickable; }
  /// Sets whether the marker takes clicks. Any time; during a callback it sends setClickable.
  void SetClickable(bool Value);
  /// No shadow.
  bool Flat() const { return FFlat; }
  /// Sets whether the marker is drawn without a shadow. Any time; during a callback it sends
  /// setFlat.
  void SetFlat(bool Value);
  /// The marker drops in when it is created. Only stores.
  bool InitialDropAnimation() const { return FInitialDropAnimation; }
  /// Sets whether the marker drops in when it is next created; only stores.
  void SetInitialDropAnimation(bool Value) { FInitialDropAnimation = Value; }
  /// The stacking order among markers: higher is drawn above.
  int32_t Zindex() const { return FZindex; }
  /// Sets the stacking order. Any time; during a callback it sends setZIndex.
  void SetZindex(int32_t Value);
  /// The marker's own label; writing copies the given label's settings into it.
  TMapLabel* MapLabel() const { return FMapLabel.get(); }
  /// Copies the settings of Value (null: nothing) into the marker's label; sends nothing.
  void SetMapLabel(const TMapLabel* Value);
  /// Free for the application.
  int32_t Tag() const { return FTag; }
  /// Sets the application's value; only stores.
  void SetTag(int32_t Value) { FTag = Value; }

  /// The map control of the collection at construction, or null.
  TOrvista* Orvista() const { return FOrvista; }

private:
  friend class TMarkers; ///< a full Add stores the values directly, then reports the change
  friend class TMapLabel;
  /// Sends one script to the map control, when there is one.
  void SendScript(const std::string& Script) const;
  void SendSwitch(const char* Method, bool Value) const;
  void SendPosition() const;

  TOrvista* FOrvista;
  bool FVisible = true;
  double FLatitude = 0;
  double FLongitude = 0;
  std::string FTitle;
  std::string FIcon;
  bool FDraggable = true;
  bool FClickable = true;
  bool FFlat = false;
  bool FInitialDropAnimation = false;
  int32_t FZindex = 0;
  std::unique_ptr<TMapLabel> FMapLabel;
  int32_t FTag = 0;
};

/// The map control's markers. The position of a marker in the collection is its
/// position in the browser's marker arrays.
class TMarkers : public TCollection {
public:
  /// AOrvista is the map control (a TOrvista); GetOwner reports it.
  explicit TMarkers(TIWControl* AOrvista);
  /// Removes every marker, which deletes each one in the browser, last first.
  ~TMarkers() override;
  std::string ClassName() const override { return "TMarkers"; }
  TPersistent* GetOwner() const override { return FOwner; }

  /// A marker with the construction values; nothing is sent.
  TMarker* Add() { return static_cast<TMarker*>(TCollection::Add()); }
  /// A marker with these values (label and Tag keep their construction values),
  /// created in the browser at once.
  TMarker* Add(double Latitude, double Longitude, const std::string& Title, const std::string& Icon,
               bool Draggable, bool Visible, bool Clickable, bool Flat, bool InitialDropAnimation,
               int32_t Zindex);
  /// The full Add with no icon, not draggable, visible, clickable, not flat, no drop
  /// animation and Zindex 0.
  TMarker* Add(double Latitude, double Longitude, const std::string& Title);

  /// The marker at Index (0 to Count() - 1; outside that EListError).
  TMarker* GetItem(int Index) const { return static_cast<TMarker*>(Items(Index)); }
  /// Assigns Value's settings to the item at Index.
  void SetItem(int Index, const TMarker* Value) { GetItem(Index)->Assign(Value); }

  /// The map control the markers belong to.
  TOrvista* Orvista() const { return FOrvista; }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override;
  /// A marker that reports a change of itself is created in the browser; a change
  /// of the whole collection sends nothing.
  void Update(TCollectionItem* Item) override;
  /// A marker leaving the collection (deleted, cleared or destroyed with it) is
  /// deleted in the browser at its current position, once.
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override;

private:
  TIWControl* FOwner;
  TOrvista* FOrvista;
};

} // namespace orvista
