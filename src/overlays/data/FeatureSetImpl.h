// The inside of a feature set: vertices packed in one array, parts and features as
// ranges over it, property columns, and the R-tree of the features' boxes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "orvista/IWOrvistaFeatureSet.h"
#include "overlays/BoostGeometry.h"

namespace orvista {

namespace detail {
namespace fbg = boost::geometry;
namespace fbgi = boost::geometry::index;

using TDegreePoint = fbg::model::point<double, 2, fbg::cs::cartesian>; // longitude, latitude
using TDegreeBox = fbg::model::box<TDegreePoint>;
using TFeatureTree = fbgi::rtree<std::pair<TDegreeBox, uint32_t>, fbgi::quadratic<16>>;

// Millionths of a degree: what the answers send, and precise to about 0.1 m.
struct TPackedVertex {
  int32_t Latitude, Longitude;
};

struct TPartRecord {
  uint32_t First, Count; // vertices
  TMapFeaturePartKind Kind;
};

struct TFeatureRecord {
  uint32_t FirstPart, PartCount;
  uint32_t IdEnd, PropertiesEnd; // ends in the id and properties texts
  float South, West, North, East;
};

// One property over all features: a number, a text (an index into Texts) or nothing.
struct TPropertyColumn {
  std::vector<double> Numbers;    // NaN where the value is not a number
  std::vector<uint32_t> TextRefs; // kNoText where the value is not a text
  std::vector<std::string> Texts;
  std::unordered_map<std::string, uint32_t> TextIndex; // while adding only
  static constexpr uint32_t kNoText = UINT32_MAX;
};

inline int32_t ToMicroDegrees(double Degrees) {
  return static_cast<int32_t>(std::lround(Degrees * 1e6));
}

} // namespace detail

struct TMapFeatureSet::TImpl {
  TMapFeatureSetOptions Options;
  bool Built = false;
  std::vector<detail::TPackedVertex> Vertices;
  // The squared tolerance (Web Mercator unit square) up to which each vertex is
  // still shown: a vertex is drawn at a zoom whose squared tolerance is below it.
  std::vector<float> Keep;
  std::vector<detail::TPartRecord> Parts;
  std::vector<detail::TFeatureRecord> Features;
  std::string Ids, PropertiesText;
  std::vector<std::string> ColumnNames;
  std::vector<detail::TPropertyColumn> Columns;
  std::unordered_map<std::string, int> ColumnIndex;
  std::unique_ptr<detail::TFeatureTree> Tree;

  void AddProperties(uint32_t Feature, std::string_view Json);
  void FinishColumns();
  void ComputeTolerances();
  // The squared tolerance of a zoom, in the unit square.
  double ZoomTolerance(int Zoom) const;
};

} // namespace orvista
