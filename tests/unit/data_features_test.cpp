// Feature sets: the GeoJSON loader (what is added, what is reported and where),
// property columns, the simplification for every zoom and the box queries.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "orvista/IWOrvistaFeatureSet.h"
#include "overlays/points/WebMercator.h"

namespace orvista {
namespace {

std::string Collection(const std::vector<std::string>& Features) {
  std::string Out = "{\"type\":\"FeatureCollection\",\"features\":[\n";
  for (size_t I = 0; I < Features.size(); ++I)
    Out += (I ? ",\n" : "") + Features[I];
  return Out + "\n]}";
}

// Rest goes straight after the type member, so it must be empty or start with a comma.
std::string WithGeometry(const std::string& Geometry, const std::string& Rest = "") {
  return "{\"type\":\"Feature\"" + Rest + ",\"geometry\":" + Geometry + "}";
}

// Square and Hole are both closed and both run counterclockwise, so the cases that expect an inner
// ring show that a ring's kind comes from its place in the polygon and not from its winding.
const std::string Square = "[[0,0],[1,0],[1,1],[0,1],[0,0]]";
const std::string Hole = "[[0.2,0.2],[0.4,0.2],[0.4,0.4],[0.2,0.2]]";

TEST(FeatureFiles, EveryGeometryTypeBecomesItsParts) {
  struct TCase {
    std::string Name, Geometry;
    std::vector<TMapFeaturePartKind> Kinds;
  };
  const TCase Cases[] = {
      {"Point", R"({"type":"Point","coordinates":[2.35,48.85,35]})", {fpPoint}},
      {"MultiPoint", R"({"type":"MultiPoint","coordinates":[[1,2],[3,4]]})", {fpPoint, fpPoint}},
      {"LineString", R"({"type":"LineString","coordinates":[[1,2],[3,4]]})", {fpLine}},
      {"MultiLineString",
       R"({"type":"MultiLineString","coordinates":[[[1,2],[3,4]],[[5,6],[7,8]]]})",
       {fpLine, fpLine}},
      {"Polygon with a hole",
       R"({"type":"Polygon","coordinates":[)" + Square + "," + Hole + "]}",
       {fpOuterRing, fpInnerRing}},
      {"MultiPolygon",
       R"({"type":"MultiPolygon","coordinates":[[)" + Square + "],[" + Square + "," + Hole + "]]}",
       {fpOuterRing, fpOuterRing, fpInnerRing}},
      {"GeometryCollection",
       R"({"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[1,2]},)"
       R"({"type":"Polygon","coordinates":[)" +
           Square + "]}]}",
       {fpPoint, fpOuterRing}},
  };
  for (const auto& C : Cases) {
    // A fresh set for every case keeps index 0 the feature just read. Parts come as one flat list,
    // with a polygon's holes right after its outer ring.
    TMapFeatureSet Set;
    auto Report = ReadFeaturesGeoJSON(Collection({WithGeometry(C.Geometry)}), Set);
    ASSERT_TRUE(Report.Ok()) << C.Name << ": " << Report.Errors[0].Message;
    ASSERT_EQ(Set.Count(), 1u) << C.Name;
    TMapFeature F = Set.Feature(0);
    ASSERT_EQ(F.Parts.size(), C.Kinds.size()) << C.Name;
    for (size_t P = 0; P < C.Kinds.size(); ++P)
      EXPECT_EQ(F.Parts[P].Kind, C.Kinds[P]) << C.Name << " part " << P;
  }
}

TEST(FeatureFiles, IdsPropertiesAndUnclosedRings) {
  TMapFeatureSet Set;
  // The ring comes without its closing position and the second id is a number, so the loader has
  // to complete the one and turn the other into text.
  auto Report = ReadFeaturesGeoJSON(
      Collection(
          {WithGeometry(
               R"({"type":"Polygon","coordinates":[[[0,0],[2,0],[2,2]]]})",
               R"(,"id":"fr","properties":{"name":"France","pop":67.8,"eu":true,"x":null,"o":{"a":1}})"),
           WithGeometry(R"({"type":"Point","coordinates":[1,1]})",
                        R"(,"id":17,"properties":null)")}),
      Set);
  ASSERT_TRUE(Report.Ok());
  EXPECT_EQ(Set.Id(0), "fr");
  EXPECT_EQ(Set.Id(1), "17");
  EXPECT_EQ(Set.Properties(0), R"({"name":"France","pop":67.8,"eu":true,"x":null,"o":{"a":1}})");
  EXPECT_EQ(Set.Properties(1), "{}");
  const auto Ring = Set.Feature(0).Parts[0].Vertices;
  ASSERT_EQ(Ring.size(), 4u) << "the ring is closed";
  EXPECT_EQ(Ring.back().Latitude, Ring.front().Latitude);
  EXPECT_EQ(Set.Text(0, Set.Column("name")), "France");
  EXPECT_EQ(Set.Number(0, Set.Column("pop")), 67.8);
  EXPECT_EQ(Set.Text(0, Set.Column("eu")), "true");
  EXPECT_EQ(Set.Column("x"), -1) << "null makes no column";
  EXPECT_EQ(Set.Column("o"), -1) << "objects stay in the text only";
  // The second feature has no properties, so its number is empty rather than 0, and Numbers lists
  // one value for two features.
  EXPECT_FALSE(Set.Number(1, Set.Column("pop")));
  EXPECT_EQ(Set.Numbers(Set.Column("pop")), std::vector<double>{67.8});
}

TEST(FeatureFiles, BadFeaturesAreReportedWithTheirLine) {
  const std::string Good = WithGeometry(R"({"type":"Point","coordinates":[1,2]})");
  const std::vector<std::pair<std::string, std::string>> Bad = {
      {"7", "not a Feature"},
      {R"({"type":"Fetaure","geometry":{"type":"Point","coordinates":[1,2]}})", "not a Feature"},
      {R"({"type":"Feature","geometry":null})", "no geometry"},
      {WithGeometry(R"({"type":"Circle","coordinates":[1,2]})"), "unknown geometry type Circle"},
      {WithGeometry(R"({"type":"Point","coordinates":[1]})"), "[longitude, latitude]"},
      {WithGeometry(R"({"type":"Point","coordinates":[200,2]})"), "longitude outside"},
      {WithGeometry(R"({"type":"Point","coordinates":[2,-91]})"), "latitude outside"},
      {WithGeometry(R"({"type":"LineString","coordinates":[[1,2]]})"), "two positions"},
      {WithGeometry(R"({"type":"Polygon","coordinates":[[[0,0],[1,1],[0,0]]]})"), "three distinct"},
      {WithGeometry(R"({"type":"Polygon","coordinates":[]})"), "no rings"},
      {WithGeometry(R"({"type":"MultiPoint","coordinates":[]})"), "empty"},
      {WithGeometry(R"({"type":"Point","coordinates":[1,2]})", R"(,"properties":[1])"),
       "not an object"},
      {WithGeometry(R"({"type":"Point","coordinates":[1,2]})", R"(,"id":[1])"), "id"},
      {WithGeometry(R"({"type":"GeometryCollection"})"), "no geometries"},
  };
  // A good feature stands before every bad one, so reading must go on after each error for the
  // count of added features to match.
  std::vector<std::string> Features;
  for (const auto& B : Bad) {
    Features.push_back(Good);
    Features.push_back(B.first);
  }
  TMapFeatureSet Set;
  auto Report = ReadFeaturesGeoJSON(Collection(Features), Set);
  EXPECT_EQ(Report.Added, Bad.size());
  EXPECT_EQ(Set.Count(), Bad.size()) << "nothing of a bad feature is kept";
  ASSERT_EQ(Report.Errors.size(), Bad.size());
  for (size_t I = 0; I < Bad.size(); ++I) {
    EXPECT_EQ(Report.Errors[I].Line, 3 + 2 * I) << Bad[I].first; // one feature a line after "[\n"
    EXPECT_NE(Report.Errors[I].Message.find(Bad[I].second), std::string::npos)
        << Bad[I].first << ": " << Report.Errors[I].Message;
  }
}

TEST(FeatureFiles, UnreadableTextsThrow) {
  // Text that is no readable feature collection raises an exception, unlike a bad feature inside a
  // readable collection, which is only reported.
  for (std::string Text :
       {"", "[1,2]", "{\"type\":\"FeatureCollection\"}", "{\"type\":\"Topology\"}",
        "{\"type\":\"FeatureCollection\",\"features\":[{\"type\":\"Feature\",", "not json"}) {
    TMapFeatureSet Set;
    EXPECT_THROW(ReadFeaturesGeoJSON(Text, Set), Exception) << Text;
  }
  TMapFeatureSet Set;
  EXPECT_THROW(LoadFeaturesGeoJSON("/nonexistent/regions.geojson", Set), Exception);
  auto One = ReadFeaturesGeoJSON(WithGeometry(R"({"type":"Point","coordinates":[1,2]})"), Set);
  EXPECT_EQ(One.Added, 1u) << "a lone Feature is a collection of one";
  Set.Build();
  EXPECT_THROW(ReadFeaturesGeoJSON(Collection({}), Set), EAssertionFailed);
}

// A ring of N corners around a centre whose radius wobbles, as coastlines do.
TMapFeaturePart Wobbly(double Latitude, double Longitude, double Radius, int N, uint64_t Seed) {
  TMapFeaturePart Part;
  Part.Kind = fpOuterRing;
  for (int I = 0; I < N; ++I) {
    Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
    // The top 53 bits times 2^-53 give a fraction from 0 up to but not including 1, so the radius
    // lies between 0.7 and 1.0 times Radius.
    double R = Radius * (0.7 + 0.3 * static_cast<double>(Seed >> 11) * 0x1.0p-53);
    double A = 2 * std::numbers::pi * I / N;
    // The first corner is not repeated at the end; the set closes the ring, which is why 2000
    // corners count as 2001 vertices in the simplification test.
    Part.Vertices.push_back({Latitude + R * std::sin(A), Longitude + R * std::cos(A)});
  }
  return Part;
}

struct TXY {
  double X, Y;
};
std::vector<TXY> Project(const std::vector<TMapVertex>& Ring) {
  std::vector<TXY> Out;
  for (const auto& V : Ring)
    Out.push_back({detail::MercatorX(V.Longitude), detail::MercatorY(V.Latitude)});
  return Out;
}
// Half the absolute sum of cross products. The ring must repeat its first vertex, or the closing
// edge is left out of the sum. A closed unit square sums to 2 and gives 1.
double Area(const std::vector<TXY>& R) {
  double A = 0;
  for (size_t I = 0; I + 1 < R.size(); ++I)
    A += R[I].X * R[I + 1].Y - R[I + 1].X * R[I].Y;
  return std::abs(A) / 2;
}
double Perimeter(const std::vector<TXY>& R) {
  double P = 0;
  for (size_t I = 0; I + 1 < R.size(); ++I)
    P += std::hypot(R[I + 1].X - R[I].X, R[I + 1].Y - R[I].Y);
  return P;
}

TEST(FeatureSimplification, NoFeatureIsLostAndAreasStayWithinTolerance) {
  TMapFeatureSet Set;
  // Large and tiny areas, a line and a point: at world view the tiny ones are far
  // below a pixel.
  const double Radii[] = {10, 1, 0.01, 0.0001};
  // The four areas get indices 0 to 3, with radii from 10 degrees down to 0.0001, and lie 30
  // degrees of longitude apart so that none overlap.
  for (int I = 0; I < 4; ++I) {
    TMapFeature F;
    F.Parts.push_back(Wobbly(40 - 10 * I, -60 + 30 * I, Radii[I], 2000, 7 + I));
    Set.Add(F);
  }
  TMapFeature Line;
  Line.Parts.push_back({fpLine, {}});
  for (int I = 0; I <= 1000; ++I)
    Line.Parts[0].Vertices.push_back({10 + std::sin(I * 0.05), -20 + I * 0.01});
  Set.Add(Line);
  // Half a pixel of tolerance on 256-pixel tiles; the Tolerance computed below must use the same
  // two numbers.
  Set.Build({0.5, 256});
  for (uint32_t F = 0; F < 4; ++F) {
    auto Full = Project(Set.Feature(F).Parts[0].Vertices);
    size_t Before = 0;
    for (int Zoom = 0; Zoom <= TMapFeatureSet::kMaxZoom; ++Zoom) {
      TMapFeature S = Set.Simplified(F, Zoom);
      ASSERT_EQ(S.Parts.size(), 1u);
      const auto& Ring = S.Parts[0].Vertices;
      ASSERT_GE(Ring.size(), 4u) << "feature " << F << " keeps an area at zoom " << Zoom;
      EXPECT_GE(Ring.size(), Before) << "zooming in never drops a vertex";
      Before = Ring.size();
      // The tolerance as a share of the world's width, which is 256 * 2^Zoom pixels: 1/512 at zoom
      // 0, halved with each further zoom.
      double Tolerance = 0.5 / (256 * std::ldexp(1.0, Zoom));
      auto Shown = Project(Ring);
      // Every vertex left out lies within the tolerance of the ring shown, so the
      // area moves by at most the perimeter times the tolerance; a ring smaller than
      // the tolerance keeps a triangle inside itself.
      double Bound = Perimeter(Full) * Tolerance + 1e-15;
      EXPECT_LE(std::abs(Area(Shown) - Area(Full)), std::max(Bound, Area(Full)))
          << "feature " << F << " zoom " << Zoom;
      // The limit above would let a ring vanish, since the change then equals the full area, so a
      // remaining area is checked separately.
      EXPECT_GT(Area(Shown), 0) << "feature " << F << " zoom " << Zoom;
    }
    // Both directions are checked: the rings of radius 10 and 1 keep all 2001 vertices at the
    // deepest zoom, and the two smaller ones must have lost some.
    EXPECT_EQ(Set.Simplified(F, TMapFeatureSet::kMaxZoom).Parts[0].Vertices.size() < 2001, F >= 2)
        << "only the tiny rings lose vertices even at the deepest zoom";
  }
  EXPECT_LT(Set.Simplified(0, 0).Parts[0].Vertices.size(), 400u)
      << "world view: a fifth of the vertices at most";
  auto Ends = Set.Simplified(4, 0).Parts[0].Vertices;
  EXPECT_EQ(Ends.front().Longitude, -20);
  EXPECT_EQ(Ends.back().Longitude, -10) << "a line keeps its two ends";
}

TEST(FeatureQuery, BoxesAcrossTheAntimeridianAndAddingRules) {
  TMapFeatureSet Set;
  for (double Longitude : {-179.5, -10.0, 0.0, 179.5}) {
    TMapFeature F;
    F.Parts.push_back({fpPoint, {{0, Longitude}}});
    Set.Add(F);
  }
  std::vector<uint32_t> Out;
  EXPECT_THROW(Set.Query(-1, -1, 1, 1, Out), EAssertionFailed);
  Set.Build();
  // The arguments run south, west, north, east. West 179 is greater than east -179, so the box
  // crosses the antimeridian and covers two degrees, not 358.
  Set.Query(-1, 179, 1, -179, Out);
  EXPECT_EQ(Out, (std::vector<uint32_t>{0, 3}));
  Out.clear();
  Set.Query(-1, -11, 1, 1, Out);
  EXPECT_EQ(Out, (std::vector<uint32_t>{1, 2}));
  Out.clear();
  // The box spans 400 degrees, more than a full turn, and must still give four results without
  // repeats.
  Set.Query(-1, -200, 1, 200, Out);
  EXPECT_EQ(Out.size(), 4u);
  TMapFeature Late;
  Late.Parts.push_back({fpPoint, {{0, 0}}});
  EXPECT_THROW(Set.Add(Late), EAssertionFailed);
  TMapFeatureSet Other;
  // A feature without parts, or a hole with no outer ring before it, is bad data and raises
  // EConvertError; calls in the wrong order raise EAssertionFailed. The final count shows that
  // refused features leave nothing behind.
  EXPECT_THROW(Other.Add(TMapFeature{}), EConvertError);
  TMapFeature HoleFirst;
  HoleFirst.Parts.push_back({fpInnerRing, {{0, 0}, {0, 1}, {1, 1}}});
  EXPECT_THROW(Other.Add(HoleFirst), EConvertError);
  EXPECT_EQ(Other.Count(), 0u);
}

} // namespace
} // namespace orvista
