/// @file
/// A feature set: points, lines and areas with their ids and properties, as read
/// from GeoJSON or added in code, built once into a spatial index with a
/// simplification for every zoom, then immutable and shared by any number of maps
/// and sessions. A map shows it through a data layer (IWOrvistaDataLayers.h),
/// which sends each browser only the features its viewport shows, simplified for
/// its zoom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orvista/IWOrvistaPointSet.h"

namespace orvista {

/// What a part of a feature's geometry is. A GeoJSON Polygon becomes one outer
/// ring and its holes; Multi forms and GeometryCollections become several parts.
enum TMapFeaturePartKind : uint8_t { fpPoint, fpLine, fpOuterRing, fpInnerRing };

/// A position in degrees.
struct TMapVertex {
  double Latitude = 0;  ///< degrees, north positive
  double Longitude = 0; ///< degrees, east positive
};

/// One point, line or ring. A ring's last vertex repeats its first (Add closes a
/// ring that is not closed).
struct TMapFeaturePart {
  TMapFeaturePartKind Kind = fpPoint; ///< what the part is
  std::vector<TMapVertex> Vertices;   ///< its vertices, in order
};

/// One feature: its id, its properties and the parts of its geometry.
struct TMapFeature {
  std::string Id;                     ///< the GeoJSON id as text ("" when it has none)
  std::string Properties = "{}";      ///< a JSON object
  std::vector<TMapFeaturePart> Parts; ///< the parts of its geometry
};

/// How Build simplifies: a vertex is left out at a zoom when leaving it out moves
/// the line by less than TolerancePixels on a map whose world is TileSize pixels
/// wide at zoom 0. However far out the map is zoomed, a line keeps its two ends
/// and a ring three corners, so no feature ever disappears.
struct TMapFeatureSetOptions {
  double TolerancePixels = 0.5; ///< the largest shift left out, in pixels
  int32_t TileSize = 256;       ///< the world's width in pixels at zoom 0
};

/// A loaded GeoJSON text: every feature is either added or listed in Errors with
/// the line where it starts (the same report as the point loaders').
using TMapFeatureFileReport = TPointFileReport;

/// Packed, append-only store of features with its index. Add features (from code or
/// GeoJSON), then Build once; after Build the set is read-only and every const member
/// may be called from any number of threads at once.
///
/// Per vertex the store keeps its position in millionths of a degree and the
/// tolerance below which it is shown (12 bytes); per feature its box, its id and its
/// properties' JSON text; each property's values also as one column, for styles.
class TMapFeatureSet {
public:
  /// An empty set, not built.
  TMapFeatureSet();
  ~TMapFeatureSet();
  /// Takes over the features (and index) of another set, which is left empty.
  TMapFeatureSet(TMapFeatureSet&&) noexcept;
  /// Takes over the features (and index) of another set, which is left empty.
  TMapFeatureSet& operator=(TMapFeatureSet&&) noexcept;
  TMapFeatureSet(const TMapFeatureSet&) = delete;
  TMapFeatureSet& operator=(const TMapFeatureSet&) = delete;

  /// The highest zoom a feature is simplified for.
  static constexpr int32_t kMaxZoom = 22;

  /// Appends a feature and returns its index. Throws EConvertError for a feature
  /// without parts, a vertex outside [-90, 90] x [-180, 180] or not finite, a point
  /// part without exactly one vertex, a line of fewer than two vertices, a ring of
  /// fewer than three distinct corners, an inner ring before any outer ring, or
  /// properties that are not a JSON object; EAssertionFailed after Build.
  uint32_t Add(const TMapFeature& Feature);

  /// Builds the R-tree of the features' boxes and every vertex's simplification
  /// tolerance. Throws EAssertionFailed when called twice or with options out of range.
  void Build(const TMapFeatureSetOptions& Options = {});
  /// Builds the given set on a thread of its own and hands it over ready to share.
  static std::future<std::shared_ptr<const TMapFeatureSet>>
  BuildAsync(TMapFeatureSet Set, const TMapFeatureSetOptions& Options = {});

  /// Whether Build has run.
  bool Built() const;
  /// The options Build was given (the defaults before Build).
  const TMapFeatureSetOptions& Options() const;
  /// The number of features added.
  size_t Count() const;
  /// The number of vertices of all features.
  size_t VertexCount() const;
  /// The id of the feature at Index (0 to Count() - 1); valid as long as the set.
  std::string_view Id(uint32_t Index) const;
  /// The properties of the feature at Index, as JSON text; valid as long as the set.
  std::string_view Properties(uint32_t Index) const;
  /// The feature as it was added (coordinates rounded to millionths of a degree).
  TMapFeature Feature(uint32_t Index) const;
  /// The feature as shown at the zoom (clamped to 0..kMaxZoom). Throws
  /// EAssertionFailed before Build.
  TMapFeature Simplified(uint32_t Index, int Zoom) const;
  /// The feature's box: south, west, north, east in degrees.
  void Box(uint32_t Index, double (&SouthWestNorthEast)[4]) const;

  /// A top-level property's value of a feature: numbers as numbers, strings as text
  /// (true and false as "true" and "false"); nothing when the feature lacks it, has it
  /// null, or has an object or array there. Column finds a property by name (-1: no
  /// feature has it).
  int Column(std::string_view Property) const;
  /// The numeric value of the property in Column for the feature at Index.
  std::optional<double> Number(uint32_t Index, int Column) const;
  /// The text value of the property in Column for the feature at Index.
  std::optional<std::string_view> Text(uint32_t Index, int Column) const;
  /// Every numeric value of the property, in feature order (for classes).
  std::vector<double> Numbers(int Column) const;

  /// Appends to Out the indexes of the features whose box meets the box (degrees;
  /// a west edge east of the east edge crosses the antimeridian), in ascending order.
  /// Throws EAssertionFailed before Build.
  void Query(double South, double West, double North, double East,
             std::vector<uint32_t>& Out) const;

  /// Bytes held, by part: the geometry, ids and properties, the R-tree.
  struct TMemory {
    size_t Geometry = 0;   ///< vertices and parts
    size_t Properties = 0; ///< ids, properties and their columns
    size_t Index = 0;      ///< the R-tree
    /// All bytes held.
    size_t Total() const { return Geometry + Properties + Index; }
  };
  /// The bytes held now, by part.
  TMemory Memory() const;

  struct TImpl;
  /// The store itself, for the library's own data layers; not for programs.
  const TImpl& Impl() const { return *FImpl; }

private:
  std::unique_ptr<TImpl> FImpl;
};

/// GeoJSON loaders: a FeatureCollection (or one Feature) whose features carry
/// Point, LineString, Polygon, their Multi forms or a GeometryCollection of them;
/// a feature's "id" (string or number) becomes its id, its "properties" object its
/// properties. A feature that cannot be added is reported with the line where it
/// starts and skipped. A text that is not JSON, not a FeatureCollection or Feature,
/// or a file that cannot be read throws; features read before the failure stay in
/// Into, which must not be built yet.
TMapFeatureFileReport ReadFeaturesGeoJSON(std::string_view Text, TMapFeatureSet& Into);
/// The same, reading the file at Path.
TMapFeatureFileReport LoadFeaturesGeoJSON(const std::string& Path, TMapFeatureSet& Into);

} // namespace orvista
