/// @file
/// A point set: up to millions of points kept on the server, packed, built once
/// into a spatial index and a cluster hierarchy over the zoom levels, then immutable
/// and shared by any number of maps and sessions. A map shows it through a point
/// layer (IWOrvista.h), which sends each browser only what its viewport shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvista/IWOrvistaCommonFunctions.h"

namespace orvista {

/// How Build clusters the points. Distances are in screen pixels of a map whose
/// world is TileSize pixels wide at zoom 0 (Web Mercator).
struct TMapPointSetOptions {
  int32_t ClusterRadius = 60;  ///< points closer than this at a zoom form one cluster
  int32_t MaxClusterZoom = 16; ///< above this zoom every point is shown on its own
  /// The width in pixels of the world at zoom 0.
  int32_t TileSize = 256;
};

/// One element of a viewport answer: a cluster of points or a single point.
struct TMapCluster {
  /// Single points: where the point was added. Clusters: the weighted centre of
  /// their points in Web Mercator (every point weighs the same).
  double Latitude = 0;
  /// The longitude, in degrees, as Latitude.
  double Longitude = 0;
  uint32_t Count = 0;      ///< 1 for a single point
  uint32_t UserId = 0;     ///< single points only: the id given to Add
  uint32_t PointIndex = 0; ///< single points only: the point's index in the set
  uint16_t Style = 0;      ///< single points only: the style index given to Add
  /// The same element keeps the same key at every zoom where it exists; a single
  /// point's key is its index in the set, so it stays the same element when the
  /// clusters around it change.
  uint64_t Key = 0;
  /// The box of the cluster's points (a single point: its own position), which is
  /// what the map zooms to when the cluster is clicked.
  double South = 0;
  double West = 0;  ///< the box's west edge, in degrees
  double North = 0; ///< the box's north edge, in degrees
  double East = 0;  ///< the box's east edge, in degrees

  /// Whether the element stands for more than one point.
  bool IsCluster() const { return Count > 1; }
};

/// A row of a point file that could not be added.
struct TPointFileError {
  size_t Line = 0; ///< 1-based line of the file where the row or feature starts
  /// Why the row was not added.
  std::string Message;
};

/// What a loader did: every row is either added or listed in Errors.
struct TPointFileReport {
  /// The number of points added.
  size_t Added = 0;
  /// Every row that was not added, in file order.
  std::vector<TPointFileError> Errors;
  /// Whether every row was added.
  bool Ok() const { return Errors.empty(); }
};

/// Packed, append-only store of points with its index. Add points (from code or
/// a file), then Build once; after Build the set is read-only and every const
/// member may be called from any number of threads at once. Build runs on the
/// calling thread and touches no session, so it may be called from any thread, or
/// through BuildAsync.
///
/// Per point the store keeps latitude and longitude (two doubles), the 32-bit user
/// id, and only when some point has one, a title offset (4 bytes plus the text)
/// and a style index (2 bytes).
class TMapPointSet {
public:
  /// An empty set, not built.
  TMapPointSet();
  ~TMapPointSet();
  /// Takes over the points (and index) of another set, which is left empty.
  TMapPointSet(TMapPointSet&&) noexcept;
  /// Takes over the points (and index) of another set, which is left empty.
  TMapPointSet& operator=(TMapPointSet&&) noexcept;
  TMapPointSet(const TMapPointSet&) = delete;
  TMapPointSet& operator=(const TMapPointSet&) = delete;

  /// The longest title Add takes, in bytes.
  static constexpr size_t kMaxTitleLength = 255;
  /// The highest zoom a set is built and queried for.
  static constexpr int32_t kMaxZoom = 20;

  /// Makes room for Count points, so that adding them does not reallocate.
  void Reserve(size_t Count);
  /// Appends a point and returns its index. Latitudes beyond the Web Mercator
  /// limit (about 85.05 degrees) are kept as given and shown at the limit.
  /// Throws EConvertError for a latitude outside [-90, 90], a longitude outside
  /// [-180, 180], a non-finite value or a title longer than kMaxTitleLength, and
  /// EAssertionFailed after Build.
  uint32_t Add(double Latitude, double Longitude, uint32_t UserId, std::string_view Title = {},
               uint16_t Style = 0);

  /// Builds the R-tree of the points and the cluster hierarchy for zooms 0 to
  /// MaxClusterZoom (at most kMaxZoom). Throws EAssertionFailed when called twice
  /// or with options out of range.
  void Build(const TMapPointSetOptions& Options = {});
  /// Builds the given set on a thread of its own and hands it over ready to share.
  static std::future<std::shared_ptr<const TMapPointSet>>
  BuildAsync(TMapPointSet Set, const TMapPointSetOptions& Options = {});

  /// Whether Build has run.
  bool Built() const;
  /// The options Build was given (the defaults before Build).
  const TMapPointSetOptions& Options() const;
  /// The number of points added.
  size_t Count() const;
  /// The latitude of the point at Index (0 to Count() - 1), in degrees, as added.
  double Latitude(uint32_t Index) const;
  /// The longitude of the point at Index, in degrees, as added.
  double Longitude(uint32_t Index) const;
  /// The user id of the point at Index.
  uint32_t UserId(uint32_t Index) const;
  /// The title of the point at Index (empty when it has none); valid as long as the set.
  std::string_view Title(uint32_t Index) const;
  /// The style index of the point at Index (0 when none was given).
  uint16_t Style(uint32_t Index) const;
  /// Whether some point has a title.
  bool HasTitles() const;
  /// Whether some point has a style index other than 0.
  bool HasStyles() const;

  /// The clusters and single points whose position lies in the box at the zoom
  /// (clamped to 0..kMaxZoom; above MaxClusterZoom every point is single). A box
  /// whose west edge lies east of its east edge crosses the antimeridian. Throws
  /// EAssertionFailed before Build.
  std::vector<TMapCluster> Clusters(const TBounds& Box, int Zoom) const;
  /// The same appended to Out, for callers that reuse one vector.
  void Clusters(double South, double West, double North, double East, int Zoom,
                std::vector<TMapCluster>& Out) const;
  /// How many elements Clusters would return, without building them.
  size_t CountClusters(double South, double West, double North, double East, int Zoom) const;

  /// Bytes held, by part: the points themselves, the R-tree and the hierarchy.
  struct TMemory {
    size_t Points = 0;    ///< the packed points, titles and styles
    size_t Index = 0;     ///< the R-tree
    size_t Hierarchy = 0; ///< the cluster levels
    /// All bytes held.
    size_t Total() const { return Points + Index + Hierarchy; }
  };
  /// The bytes held now, by part.
  TMemory Memory() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

/// Loaders. A file is UTF-8 text; its points are added to Into, which must not be
/// built yet. A row that cannot be added is reported with its line number and
/// skipped; the report lists every one, nothing is dropped silently. A file that
/// cannot be read, a CSV header that names no latitude or longitude column
/// (EConvertError), or a GeoJSON text that is not JSON or not a FeatureCollection
/// throws; points read before the failure stay in Into.
///
/// CSV: comma-separated, fields may be quoted with '"' ("" inside is one quote).
/// The first line names the columns when its first field is not a number and some
/// field is a column name (case does not matter): latitude or lat, longitude or lon
/// or lng, and optionally id, title (or name) and style; other names are columns to
/// ignore. Without such a line the columns are latitude, longitude, id, title, style. Without an id
/// column the user id is the row's point index. Empty lines are skipped.
TPointFileReport LoadPointsCSV(const std::string& Path, TMapPointSet& Into);
/// The same for CSV text already in memory.
TPointFileReport ReadPointsCSV(std::string_view Text, TMapPointSet& Into);
/// GeoJSON: a FeatureCollection whose features are Points ("coordinates":
/// [longitude, latitude]); properties "id" (a non-negative integer), "title" or
/// "name", and "style" are read when present. Without an id the user id is the
/// point's index.
TPointFileReport LoadPointsGeoJSON(const std::string& Path, TMapPointSet& Into);
/// The same for GeoJSON text already in memory.
TPointFileReport ReadPointsGeoJSON(std::string_view Text, TMapPointSet& Into);

} // namespace orvista
