/// @file
/// Data layers and heatmap layers of the map control.
///
/// A data layer shows one feature set (IWOrvistaFeatureSet.h), shared or its own
/// (loaded from a GeoJSON file or text). Its style is fixed, or chosen per feature
/// by rules on the features' properties: equality rules first, then numeric classes
/// with a colour ramp (a choropleth), then the layer's style; a feature's own style
/// overrides all of them, and a hover style may be drawn under the pointer. The
/// features stay on the server: on every viewport change that the browser reports,
/// the layer sends only the features in view (plus a margin), simplified for the
/// zoom, as what to add and what to remove relative to what the page holds.
///
/// A heatmap layer shows one heatmap set (IWOrvistaHeatmap.h): each viewport is
/// answered with the grid of its weights for the zoom, which the page draws on a
/// canvas. With no layer of either kind, the page and its scripts are exactly as
/// without this feature. The page learns the layers at a full render: layers added
/// or removed later show from the next one; style changes reach the page at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvista/IWOrvistaCommon.h"
#include "orvista/IWOrvistaFeatureSet.h"
#include "orvista/IWOrvistaHeatmap.h"
#include "orvista/platform/Classes.h"

namespace orvista {

class TOrvista;

/// How point features are drawn.
enum TMapPointSymbol : uint8_t { psCircle, psMarker };

/// How a feature is drawn. Opacities run from 0 to 1; weights and radii are pixels.
struct TMapDataStyle {
  TColor FillColor = 0xFF8833;            ///< #3388FF
  double FillOpacity = 0.35;              ///< 0 to 1
  TColor StrokeColor = 0xFF8833;          ///< #3388FF
  double StrokeOpacity = 1;               ///< 0 to 1
  int32_t StrokeWeight = 2;               ///< pixels
  TMapPointSymbol PointSymbol = psCircle; ///< how point features are drawn
  int32_t PointRadius = 6;                ///< pixels
  bool Visible = true;                    ///< false: the feature is not drawn
  /// Whether every setting is equal.
  bool operator==(const TMapDataStyle&) const = default;
};

/// Features whose property equals Value get Style. A text property matches the
/// same text; a numeric one matches when Value reads as the same number.
struct TMapStyleRule {
  std::string Property; ///< a top-level property's name
  std::string Value;    ///< the value it must have
  TMapDataStyle Style;  ///< the style of the features that match
};

/// How TMapStyleClasses puts features into classes.
enum TMapClassMethod : uint8_t { cmQuantile, cmEqualInterval, cmFixedBreaks };

/// Numeric classes of one property: features are put in Count classes (at most
/// 32) by the property's value and filled with the class's colour; the rest of the
/// style is the layer's. Quantile classes hold about as many features each; equal
/// intervals split the range of values evenly; fixed breaks are given (Count - 1
/// ascending upper bounds: a value up to Breaks[0] is class 0). Colours run
/// evenly from FromColor to ToColor, or are given one per class in Ramp.
/// Features without a numeric value keep the layer's style.
struct TMapStyleClasses {
  std::string Property;                ///< the numeric property ("": no classes)
  TMapClassMethod Method = cmQuantile; ///< how the classes are made
  int32_t Count = 7;                   ///< the number of classes, 1 to 32
  std::vector<double> Breaks;          ///< cmFixedBreaks: the Count - 1 upper bounds
  TColor FromColor = 0xB2FFFF;         ///< the first class's colour (\#FFFFB2)
  TColor ToColor = 0x2600BD;           ///< the last class's colour (\#BD0026)
  std::vector<TColor> Ramp;            ///< one colour per class instead (empty: none)
};

/// One data layer. Its feature set must be built; a layer without one shows nothing.
class TMapDataLayer : public platform::TCollectionItem {
public:
  /// A layer at the end of Collection without a feature set, in the default style.
  /// Settings only store: they reach the page with the layer's next answer.
  explicit TMapDataLayer(platform::TCollection* Collection);
  ~TMapDataLayer() override;
  std::string ClassName() const override { return "TMapDataLayer"; }

  /// The layer's feature set, shared with every layer and session that shows it;
  /// null when none is set.
  const std::shared_ptr<const TMapFeatureSet>& FeatureSet() const { return FFeatureSet; }
  /// Throws EAssertionFailed for a set that is not built.
  void SetFeatureSet(std::shared_ptr<const TMapFeatureSet> Value);
  /// A set of the layer's own, read from GeoJSON and built with Options. The
  /// report lists the features left out; unreadable input throws (and the layer keeps
  /// its set).
  TMapFeatureFileReport LoadGeoJSON(std::string_view Text,
                                    const TMapFeatureSetOptions& Options = {});
  /// The same, reading the file at Path.
  TMapFeatureFileReport LoadGeoJSONFile(const std::string& Path,
                                        const TMapFeatureSetOptions& Options = {});

  /// The style of every feature that no rule, class or own style changes.
  const TMapDataStyle& Style() const { return FStyle; }
  /// Sets the layer's style.
  void SetStyle(const TMapDataStyle& Value);
  /// The rules by property value, the first match winning.
  const std::vector<TMapStyleRule>& Rules() const { return FRules; }
  /// Sets the rules.
  void SetRules(std::vector<TMapStyleRule> Value);
  /// The numeric classes (an empty Property: none).
  const TMapStyleClasses& Classes() const { return FClasses; }
  /// Classes on a property; an empty Property turns classes off. Throws
  /// EAssertionFailed for a count outside 1..32, fixed breaks that are not Count - 1
  /// ascending numbers, or a ramp that has not Count colours.
  void SetClasses(const TMapStyleClasses& Value);
  /// The upper bounds of the classes as applied (Count - 1 values; empty without
  /// classes or without numeric values).
  const std::vector<double>& ClassBreaks() const { return FBreaks; }
  /// Whether a feature under the pointer is drawn with HoverStyle's outline (stroke
  /// colour, opacity and weight) and fill opacity, over its own fill colour and symbol
  /// (so that a choropleth keeps its colours under the pointer).
  bool HasHoverStyle() const { return FHasHoverStyle; }
  /// The style of the feature under the pointer.
  const TMapDataStyle& HoverStyle() const { return FHoverStyle; }
  /// Sets the hover style and turns it on.
  void SetHoverStyle(const TMapDataStyle& Value);
  /// Turns the hover style off.
  void ClearHoverStyle();
  /// A feature's own style, by its id (every feature with that id); false when the
  /// layer's set has no such feature.
  bool SetFeatureStyle(std::string_view FeatureId, const TMapDataStyle& Value);
  /// Removes the own style of the features with that id; false when there was none.
  bool ClearFeatureStyle(std::string_view FeatureId);
  /// A property whose value the page shows as a tooltip over a feature ("": none).
  const std::string& TooltipProperty() const { return FTooltipProperty; }
  /// Sets the tooltip's property ("": no tooltip).
  void SetTooltipProperty(std::string Value);

  /// The margin around the viewport that an answer also covers, as a share of the
  /// viewport's width and height on each side; and the most features and vertices one
  /// answer holds (the features largest on screen go first).
  double Margin() const { return FMargin; }
  /// Sets the margin, as a share of the viewport on each side (0.25: a quarter).
  void SetMargin(double Value) { FMargin = Value; }
  /// The most features one answer holds (5,000 by default).
  int32_t MaxFeatures() const { return FMaxFeatures; }
  /// Sets the most features one answer holds.
  void SetMaxFeatures(int32_t Value) { FMaxFeatures = Value; }
  /// The most vertices one answer holds (60,000 by default).
  int32_t MaxVertices() const { return FMaxVertices; }
  /// Sets the most vertices one answer holds.
  void SetMaxVertices(int32_t Value) { FMaxVertices = Value; }

  /// The styles the page is sent: 0 is the layer's style, then one per rule, one per
  /// class, one per feature style; and the index a feature is drawn with.
  const std::vector<TMapDataStyle>& StyleTable() const { return FStyleTable; }
  /// The index in StyleTable that the feature at index Feature is drawn with.
  uint16_t StyleIndex(uint32_t Feature) const;

  /// Settings only (the set is shared, the page's view state is not copied).
  void Assign(const TPersistent* Source) override;

  /// What the page holds of this layer: the features' indexes, ascending, with the
  /// style index each was sent with, the zoom they are simplified for, and the number
  /// of the last update sent. Kept per control, so per session.
  const std::vector<uint32_t>& HeldFeatures() const { return FHeld; }
  /// The zoom the held features are simplified for (-1 before the first answer).
  int HeldZoom() const { return FHeldZoom; }
  /// The number of the last update sent to the page (0 before the first).
  uint32_t UpdateNumber() const { return FUpdateNumber; }
  /// Bytes of this layer's own per-page state (the set is shared and not counted).
  size_t ViewStateBytes() const;

private:
  friend class TOrvista;
  friend struct TDataLayerAccess;
  void RebuildStyles();
  void StylesChanged();
  std::shared_ptr<const TMapFeatureSet> FFeatureSet;
  TMapDataStyle FStyle;
  std::vector<TMapStyleRule> FRules;
  TMapStyleClasses FClasses;
  std::vector<double> FBreaks;
  bool FHasHoverStyle = false;
  TMapDataStyle FHoverStyle;
  std::vector<std::pair<std::string, TMapDataStyle>> FFeatureStyles; ///< by feature id
  std::string FTooltipProperty;
  double FMargin = 0.25;
  int32_t FMaxFeatures = 5000;
  int32_t FMaxVertices = 60000;
  /// Derived from the above: the table, and per feature with an own style its entry.
  std::vector<TMapDataStyle> FStyleTable;
  std::unordered_map<uint32_t, uint16_t> FOwnStyle;
  std::vector<int> FRuleColumns;
  int FClassColumn = -1;
  std::vector<double> FRuleNumbers; ///< each rule's value as a number (NaN: none)
  /// The page's view.
  std::vector<uint32_t> FHeld;
  std::vector<uint16_t> FHeldStyles;
  int FHeldZoom = -1;
  uint32_t FUpdateNumber = 0;
  bool FStylesSent = true; ///< the page has the current style table
};

/// The map control's data layers, drawn in index order (the last on top).
class TMapDataLayers : public platform::TOwnedCollection {
public:
  /// The data layers of the map control AOrvista (which owns the collection).
  explicit TMapDataLayers(TOrvista* AOrvista);
  std::string ClassName() const override { return "TMapDataLayers"; }
  /// A layer without a feature set.
  TMapDataLayer* Add() { return static_cast<TMapDataLayer*>(platform::TCollection::Add()); }
  /// A layer showing the (built) set.
  TMapDataLayer* Add(std::shared_ptr<const TMapFeatureSet> Set);
  /// The layer at Index (0 to Count() - 1; outside that EListError).
  TMapDataLayer* GetItem(int Index) const { return static_cast<TMapDataLayer*>(Items(Index)); }
  /// The map control the layers belong to.
  TOrvista* Orvista() const { return FOrvista; }

protected:
  std::unique_ptr<platform::TCollectionItem> CreateItem() override {
    return std::make_unique<TMapDataLayer>(this);
  }
  // A layer's styles changed: the map sends them when a callback is running.
  void Update(platform::TCollectionItem* Item) override;

private:
  TOrvista* FOrvista;
};

/// One heatmap layer: the page blurs each cell of the viewport's grid into a spot
/// of Radius pixels with Blur pixels of fading edge, adds them up, and colours the
/// sum along Gradient (stops from 0 to 1, ascending) up to MaxIntensity (0: the
/// largest cell of the view).
class TMapHeatmapLayer : public platform::TCollectionItem {
public:
  /// A layer at the end of Collection without a heatmap set: radius 25 px, blur
  /// 15 px, the intensity of the view's largest cell, the default gradient.
  /// Settings only store: they reach the page with the layer's next answer.
  explicit TMapHeatmapLayer(platform::TCollection* Collection);
  ~TMapHeatmapLayer() override;
  std::string ClassName() const override { return "TMapHeatmapLayer"; }

  /// The layer's heatmap set, shared; null when none is set.
  const std::shared_ptr<const TMapHeatmapSet>& HeatmapSet() const { return FHeatmapSet; }
  /// Throws EAssertionFailed for a set that is not built.
  void SetHeatmapSet(std::shared_ptr<const TMapHeatmapSet> Value);

  /// The radius of a cell's spot, in pixels.
  int32_t Radius() const { return FRadius; }
  /// Sets the spot radius in pixels.
  void SetRadius(int32_t Value) { FRadius = Value; }
  /// The width of a spot's fading edge, in pixels.
  int32_t Blur() const { return FBlur; }
  /// Sets the fading edge in pixels.
  void SetBlur(int32_t Value) { FBlur = Value; }
  /// The summed weight drawn in the gradient's last colour (0: the view's largest).
  double MaxIntensity() const { return FMaxIntensity; }
  /// Sets the intensity of the last colour.
  void SetMaxIntensity(double Value) { FMaxIntensity = Value; }
  /// The opacity of the faintest drawn pixel, 0 to 1.
  double MinOpacity() const { return FMinOpacity; }
  /// Sets the faintest opacity, 0 to 1.
  void SetMinOpacity(double Value) { FMinOpacity = Value; }
  /// One colour of the gradient.
  struct TStop {
    double At;    ///< where the colour sits, 0 to 1
    TColor Color; ///< the colour
  };
  /// The gradient's stops, ascending.
  const std::vector<TStop>& Gradient() const { return FGradient; }
  /// Sets the gradient's stops (ascending).
  void SetGradient(std::vector<TStop> Value) { FGradient = std::move(Value); }
  /// The grid's cell size in pixels: the power of two nearest half the radius.
  int32_t CellPixels() const;

  void Assign(const TPersistent* Source) override;

private:
  friend class TOrvista;
  std::shared_ptr<const TMapHeatmapSet> FHeatmapSet;
  int32_t FRadius = 25;
  int32_t FBlur = 15;
  double FMaxIntensity = 0;
  double FMinOpacity = 0.05;
  std::vector<TStop> FGradient = {
      {0.4, 0xFF0000}, {0.6, 0xFFFF00}, {0.7, 0x00FF00}, {0.8, 0x00FFFF}, {1.0, 0x0000FF}};
};

/// The map control's heatmap layers, drawn in index order (the last on top).
class TMapHeatmapLayers : public platform::TOwnedCollection {
public:
  /// The heatmap layers of the map control AOrvista (which owns the collection).
  explicit TMapHeatmapLayers(TOrvista* AOrvista);
  std::string ClassName() const override { return "TMapHeatmapLayers"; }
  /// A layer without a heatmap set.
  TMapHeatmapLayer* Add() { return static_cast<TMapHeatmapLayer*>(platform::TCollection::Add()); }
  /// A layer showing the (built) set.
  TMapHeatmapLayer* Add(std::shared_ptr<const TMapHeatmapSet> Set);
  /// The layer at Index (0 to Count() - 1; outside that EListError).
  TMapHeatmapLayer* GetItem(int Index) const {
    return static_cast<TMapHeatmapLayer*>(Items(Index));
  }
  /// The map control the layers belong to.
  TOrvista* Orvista() const { return FOrvista; }

protected:
  std::unique_ptr<platform::TCollectionItem> CreateItem() override {
    return std::make_unique<TMapHeatmapLayer>(this);
  }

private:
  TOrvista* FOrvista;
};

} // namespace orvista
