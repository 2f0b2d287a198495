// Point layers of the map control: each shows one shared point set. The points stay
// on the server; on every viewport change that the browser reports, the layer sends
// only the clusters and points inside the viewport (plus a margin), as what to add
// and what to remove relative to what the page already holds, and the page draws
// them on a canvas. With no layer, the page and its scripts are exactly as without
// this feature. The page learns the layers and their styles at a full render: layers
// added or removed later show from the next one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "orvista/IWOrvistaCommon.h"
#include "orvista/IWOrvistaPointSet.h"
#include "orvista/platform/Classes.h"

namespace orvista {

using platform::TCollection;
using platform::TCollectionItem;
using platform::TOwnedCollection;

class TOrvista;

/// One point layer. Its point set must be built; a layer without one shows nothing.
class TMapPointLayer : public TCollectionItem {
public:
  /// A layer at the end of Collection without a point set: cluster radius 60 px, clustering up to
  /// zoom 16, points of radius 5 px, margin 0.25, at most 1,500 elements per answer.
  explicit TMapPointLayer(TCollection* Collection);
  ~TMapPointLayer() override;
  std::string ClassName() const override { return "TMapPointLayer"; }

  /// The layer's point set, shared with every other layer and session that shows it; null when none
  /// is set.
  const std::shared_ptr<const TMapPointSet>& PointSet() const { return FPointSet; }
  /// Throws EAssertionFailed for a set that is not built, or one built with another
  /// cluster radius or maximum clustering zoom than the layer's.
  void SetPointSet(std::shared_ptr<const TMapPointSet> Value);

  /// The clustering the layer shows: these are the options its point set is built
  /// with (TMapPointLayers::Add takes them from the set). Changing them on a layer
  /// that has a set built otherwise throws EAssertionFailed.
  int32_t ClusterRadius() const { return FClusterRadius; }
  /// Sets the cluster radius in pixels.
  void SetClusterRadius(int32_t Value);
  /// The highest zoom at which points are clustered.
  int32_t MaxClusterZoom() const { return FMaxClusterZoom; }
  /// Sets the highest clustering zoom.
  void SetMaxClusterZoom(int32_t Value);

  /// Single points: fill, outline and radius in pixels; a point whose style index
  /// has an entry in StyleColors is filled with that colour instead.
  TColor PointColor() const { return FPointColor; }
  /// Sets the fill of single points. The look settings only store: they reach the page with the
  /// layer's next answer.
  void SetPointColor(TColor Value) { FPointColor = Value; }
  /// The outline colour of single points.
  TColor PointBorderColor() const { return FPointBorderColor; }
  /// Sets the outline colour of single points.
  void SetPointBorderColor(TColor Value) { FPointBorderColor = Value; }
  /// The radius of single points in pixels.
  int32_t PointRadius() const { return FPointRadius; }
  /// Sets the radius of single points in pixels.
  void SetPointRadius(int32_t Value) { FPointRadius = Value; }
  /// The fill per style index (index 0 first); points whose style has no entry take PointColor.
  const std::vector<TColor>& StyleColors() const { return FStyleColors; }
  /// Sets the fill per style index.
  void SetStyleColors(std::vector<TColor> Value) { FStyleColors = std::move(Value); }
  /// Clusters: a disc of this colour with its count written in the text colour.
  TColor ClusterColor() const { return FClusterColor; }
  /// Sets the colour of cluster discs.
  void SetClusterColor(TColor Value) { FClusterColor = Value; }
  /// The colour of the count written on a cluster.
  TColor ClusterTextColor() const { return FClusterTextColor; }
  /// Sets the colour of the count written on a cluster.
  void SetClusterTextColor(TColor Value) { FClusterTextColor = Value; }

  /// The margin around the viewport that an answer also covers, as a share of the
  /// viewport's width and height on each side; and the most elements one answer
  /// holds (the margin goes first, then what lies farthest from the centre).
  double Margin() const { return FMargin; }
  /// Sets the margin, as a share of the viewport on each side (0.25: a quarter).
  void SetMargin(double Value) { FMargin = Value; }
  /// The most elements one answer holds.
  int32_t MaxElements() const { return FMaxElements; }
  /// Sets the most elements one answer holds.
  void SetMaxElements(int32_t Value) { FMaxElements = Value; }

  /// Settings only (the set is shared, the page's view state is not copied).
  void Assign(const TPersistent* Source) override;

  /// What the page holds of this layer: the keys of its elements, ascending, and
  /// the number of the last update sent. Kept per control, so per session.
  const std::vector<uint64_t>& HeldKeys() const { return FHeld; }
  /// The number of the last update sent to the page (0 before the first).
  uint32_t UpdateNumber() const { return FUpdateNumber; }
  /// Bytes of this layer's own per-page state (the set is shared and not counted).
  size_t ViewStateBytes() const;

private:
  friend class TOrvista;
  friend class TMapPointLayers;
  std::shared_ptr<const TMapPointSet> FPointSet;
  int32_t FClusterRadius = 60;
  int32_t FMaxClusterZoom = 16;
  TColor FPointColor = 0xD9701E;
  TColor FPointBorderColor = 0xFFFFFF;
  int32_t FPointRadius = 5;
  std::vector<TColor> FStyleColors;
  TColor FClusterColor = 0x288CF2;
  TColor FClusterTextColor = 0xFFFFFF;
  double FMargin = 0.25;
  int32_t FMaxElements = 1500;
  std::vector<uint64_t> FHeld;
  uint32_t FUpdateNumber = 0;
};

/// The map control's point layers, drawn in index order (the last on top).
class TMapPointLayers : public TOwnedCollection {
public:
  /// The point layers of the map control AOrvista (which owns the collection).
  explicit TMapPointLayers(TOrvista* AOrvista);
  std::string ClassName() const override { return "TMapPointLayers"; }

  /// A layer without a point set; set one with SetPointSet.
  TMapPointLayer* Add() { return static_cast<TMapPointLayer*>(TCollection::Add()); }
  /// A layer showing the set, with the set's cluster radius and maximum zoom.
  TMapPointLayer* Add(std::shared_ptr<const TMapPointSet> Set);
  /// The layer at Index (0 to Count() - 1; outside that EListError).
  TMapPointLayer* GetItem(int Index) const { return static_cast<TMapPointLayer*>(Items(Index)); }

  /// The map control the layers belong to.
  TOrvista* Orvista() const { return FOrvista; }

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override {
    return std::make_unique<TMapPointLayer>(this);
  }

private:
  TOrvista* FOrvista;
};

} // namespace orvista
