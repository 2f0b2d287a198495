// The point set's cluster hierarchy and queries: every point counted once at every
// zoom, weighted centres, ids and positions coming back as added, and the edges of
// the map (antimeridian, poles), empty and degenerate sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <set>

#include "orvista/IWOrvistaPointSet.h"

namespace orvista {
namespace {

// Gives the longitude as a fraction of the world's width: -180 gives 0, 0 gives 0.5 and 180 gives
// 1.
double MercatorX(double Longitude) {
  return Longitude / 360 + 0.5;
}
// Gives the latitude as a fraction of the Mercator square counted from its top: the equator gives
// 0.5 and the northern limit near 85.0511 gives 0. At a pole S is 1 or -1 and the formula has no
// finite value, so pass latitudes inside the limit.
double MercatorY(double Latitude) {
  double S = std::sin(Latitude * std::numbers::pi / 180);
  return 0.5 - 0.25 * std::log((1 + S) / (1 - S)) / std::numbers::pi;
}

std::vector<TMapCluster> World(const TMapPointSet& Set, int Zoom) {
  std::vector<TMapCluster> Out;
  Set.Clusters(-90, -180, 90, 180, Zoom, Out);
  return Out;
}

// A mixed set: dense groups, scattered points, duplicates, the poles and both sides
// of the antimeridian.
TMapPointSet MixedSet(size_t Count) {
  TMapPointSet Set;
  // The fixed seed gives the same points on each run, so a failure can be repeated.
  std::mt19937 Random(7);
  std::normal_distribution<double> Near(0, 0.05);
  std::uniform_real_distribution<double> Lat(-89, 89), Lon(-180, 180);
  for (size_t I = 0; I < Count; ++I) {
    double La, Lo;
    // Remainders 2 and 3 both reach the default branch, so half of the points are scattered and
    // each dense group gets a quarter.
    switch (I % 4) {
    case 0:
      La = 48.85 + Near(Random), Lo = 2.35 + Near(Random);
      break;
    case 1:
      La = -33.9 + Near(Random), Lo = 151.2 + Near(Random);
      break;
    default:
      La = Lat(Random), Lo = Lon(Random);
    }
    // Ids from 1000000 up stay apart from the ids 1 to 7 of the points placed by hand below.
    Set.Add(La, Lo, static_cast<uint32_t>(1000000 + I));
  }
  // Points at one position stay together however far the map zooms in, until clustering ends.
  for (int I = 0; I < 50; ++I)
    Set.Add(10, 10, 7);
  Set.Add(90, 0, 1);
  Set.Add(-90, 45, 2);
  // 180 and -180 are the same meridian but project to opposite edges of the map, x = 1 and x = 0.
  Set.Add(0, 180, 3);
  Set.Add(0, -180, 4);
  Set.Add(0.001, 179.9999, 5);
  Set.Add(0.001, -179.9999, 6);
  return Set;
}

TEST(PointClustering, EveryPointIsCountedExactlyOnceAtEveryZoom) {
  TMapPointSet Set = MixedSet(40000);
  const size_t Total = Set.Count();
  // The second option is the highest zoom that still clusters, so the loop up to 20 covers the
  // hierarchy and four zooms above it.
  Set.Build({60, 16, 256});
  for (int Zoom = 0; Zoom <= 20; ++Zoom) {
    uint64_t Counted = 0;
    std::set<uint64_t> Keys;
    std::set<uint32_t> Singles;
    for (const auto& C : World(Set, Zoom)) {
      Counted += C.Count;
      // insert().second is false for a key seen before, so an element returned twice at one zoom
      // fails here even if the total happens to match.
      EXPECT_TRUE(Keys.insert(C.Key).second) << "zoom " << Zoom;
      if (!C.IsCluster()) {
        EXPECT_TRUE(Singles.insert(C.PointIndex).second) << "zoom " << Zoom;
      } else {
        // The weighted centre lies inside the box of the cluster's points, as the
        // map shows them: latitudes beyond the Mercator limit stand at the limit.
        const double Limit = 85.0511287798066;
        // A point at latitude 90 has an extent of 90 while the centre stops near 85.0511. Without
        // the clamp this check would compare 90 with about 85.05 and fail.
        EXPECT_LE(std::clamp(C.South, -Limit, Limit), C.Latitude + 1e-4);
        EXPECT_GE(std::clamp(C.North, -Limit, Limit), C.Latitude - 1e-4);
        EXPECT_LE(C.West, C.Longitude + 1e-4);
        EXPECT_GE(C.East, C.Longitude - 1e-4);
      }
    }
    EXPECT_EQ(Counted, Total) << "zoom " << Zoom;
    // Above the last clustering zoom even the fifty duplicates come back one by one.
    if (Zoom > 16) {
      EXPECT_EQ(Singles.size(), Total);
    }
  }
  // The checks above would also hold if nothing were ever merged. This one requires the 40056
  // points to shrink to fewer than 2000 elements.
  EXPECT_LT(World(Set, 3).size(), 2000u);
}

TEST(PointClustering, ClusterPositionsAreWeightedCentresAndExtentsHoldTheirPoints) {
  // Three points near one spot and a fourth a little away: at zoom 12 they are two
  // elements, at zoom 0 one cluster whose centre weighs the three-point cluster
  // three times, not once.
  TMapPointSet Set;
  const double Lat[] = {40.0, 40.0005, 40.001, 40.5};
  const double Lon[] = {-3.0, -3.0005, -2.999, -2.5};
  for (int I = 0; I < 4; ++I)
    Set.Add(Lat[I], Lon[I], static_cast<uint32_t>(I));
  Set.Build();
  auto Fine = World(Set, 12);
  ASSERT_EQ(Fine.size(), 2u);
  // The order of the results is not part of the contract, so the cluster is picked by what it is.
  // The size check before it makes both indexes valid.
  const TMapCluster& Three = Fine[0].IsCluster() ? Fine[0] : Fine[1];
  ASSERT_EQ(Three.Count, 3u);
  // The centre is a mean of projected positions, not of degrees: Mercator y is not linear in
  // latitude, so averaging the latitudes would give a slightly different place.
  double X = 0, Y = 0;
  for (int I = 0; I < 3; ++I)
    X += MercatorX(Lon[I]) / 3, Y += MercatorY(Lat[I]) / 3;
  EXPECT_NEAR(MercatorX(Three.Longitude), X, 1e-12);
  EXPECT_NEAR(MercatorY(Three.Latitude), Y, 1e-12);
  EXPECT_NEAR(Three.South, 40.0, 1e-4);
  EXPECT_NEAR(Three.North, 40.001, 1e-4);
  EXPECT_NEAR(Three.West, -3.0005, 1e-4);
  EXPECT_NEAR(Three.East, -2.999, 1e-4);

  auto Coarse = World(Set, 0);
  ASSERT_EQ(Coarse.size(), 1u);
  // The weights show in the longitude. All four points average to (-3.0 - 3.0005 - 2.999 - 2.5) /
  // 4 = -2.874875, while averaging the cluster's centre with the fourth point as equals would give
  // about -2.7499.
  double AllX = 0, AllY = 0;
  for (int I = 0; I < 4; ++I)
    AllX += MercatorX(Lon[I]) / 4, AllY += MercatorY(Lat[I]) / 4;
  EXPECT_NEAR(MercatorX(Coarse[0].Longitude), AllX, 1e-12);
  EXPECT_NEAR(MercatorY(Coarse[0].Latitude), AllY, 1e-12);
  // The north edge comes from the distant point and the west edge from the group of three, so the
  // extent must be the union of what was merged.
  EXPECT_NEAR(Coarse[0].North, 40.5, 1e-4);
  EXPECT_NEAR(Coarse[0].West, -3.0005, 1e-4);
}

TEST(PointClustering, SinglePointsComeBackAsAdded) {
  TMapPointSet Set;
  // The id is above 2147483647, so it survives only if it is kept unsigned all the way.
  Set.Add(52.520008, 13.404954, 4000000000u, "Berlin", 3);
  Set.Add(-33.868820, 151.209290, 0, "", 0);
  // The title mixes multi-byte characters with quotes, and the style is the largest value 16 bits
  // can hold.
  Set.Add(35.689487, 139.691711, 17, "Tōkyō \"東京\"", 65535);
  Set.Build();
  EXPECT_TRUE(Set.HasTitles());
  EXPECT_TRUE(Set.HasStyles());
  // The three places are far enough apart to stay single at zoom 3, so the loop covers zooms
  // within the hierarchy and one above it.
  for (int Zoom : {3, 10, 17}) {
    auto Out = World(Set, Zoom);
    ASSERT_EQ(Out.size(), 3u);
    for (const auto& C : Out) {
      ASSERT_FALSE(C.IsCluster());
      // A single point's key is its index in the set. The comparisons below are exact because a
      // point's own coordinates must not pass through the projection and back.
      EXPECT_EQ(C.Key, C.PointIndex);
      EXPECT_EQ(C.Latitude, Set.Latitude(C.PointIndex));
      EXPECT_EQ(C.Longitude, Set.Longitude(C.PointIndex));
      EXPECT_EQ(C.UserId, Set.UserId(C.PointIndex));
      EXPECT_EQ(C.Style, Set.Style(C.PointIndex));
    }
  }
  // Indexes still follow the order of the Add calls after Build.
  EXPECT_EQ(Set.UserId(0), 4000000000u);
  EXPECT_EQ(Set.Latitude(0), 52.520008);
  EXPECT_EQ(Set.Title(0), "Berlin");
  EXPECT_EQ(Set.Title(1), "");
  EXPECT_EQ(Set.Title(2), "Tōkyō \"東京\"");
  EXPECT_EQ(Set.Style(2), 65535);
}

TEST(PointClustering, BoxesAcrossTheAntimeridianAndAtThePoles) {
  TMapPointSet Set;
  Set.Add(0.5, 179.95, 1);
  Set.Add(0.5, -179.95, 2);
  Set.Add(0.5, 0, 3);
  Set.Add(90, 10, 4);
  Set.Add(-90, 10, 5);
  Set.Add(89.9, -170, 6);
  Set.Build();
  // West may be greater than East and both may lie outside -180 to 180. In the case from -541 to
  // -539, two turns of 360 lead back to 179 and 181.
  struct TCase {
    double South, West, North, East;
    int Zoom;
    std::set<uint32_t> Ids;
  };
  const TCase Cases[] = {
      {0, 179, 1, -179, 17, {1, 2}},                // west edge east of the east edge
      {0, 179, 1, -179, 8, {1, 2}},                 // the same through the hierarchy
      {0, -179, 1, 179, 17, {3}},                   // the rest of the equator
      {0, 179, 1, 181, 17, {1, 2}},                 // past 180 degrees, as a wrapped map reports
      {0, -541, 1, -539, 10, {1, 2}},               // whole turns away
      {-90, -200, 90, 200, 10, {1, 2, 3, 4, 5, 6}}, // wider than the world
      {80, -180, 90, 180, 17, {4, 6}},              // the north pole
      {80, -180, 90, 180, 5, {4, 6}},
      {-90, 0, -80, 20, 17, {5}}, // the south pole
      {-90, 0, -80, 20, 2, {5}},
      {84, -180, 85.06, 180, 12, {4, 6}}, // the Mercator edge takes in what lies beyond
  };
  for (const auto& Case : Cases) {
    std::vector<TMapCluster> Out;
    Set.Clusters(Case.South, Case.West, Case.North, Case.East, Case.Zoom, Out);
    std::set<uint32_t> Ids;
    for (const auto& C : Out) {
      // Points 1 and 2 are 0.1 degrees apart across the antimeridian, yet they must stay two
      // points at zoom 8. Points 4 and 6 are near the same pole but half a turn apart in
      // longitude, so they stay separate as well.
      ASSERT_FALSE(C.IsCluster()) << Case.West << " " << Case.Zoom;
      Ids.insert(C.UserId);
    }
    EXPECT_EQ(Ids, Case.Ids) << Case.South << " " << Case.West << " " << Case.North << " "
                             << Case.East << " zoom " << Case.Zoom;
  }
}

TEST(PointClustering, EmptySingleAndDuplicateSets) {
  TMapPointSet Empty;
  // Building a set without points is allowed and leaves queries that return nothing.
  Empty.Build();
  for (int Zoom : {0, 16, 20})
    EXPECT_TRUE(World(Empty, Zoom).empty());

  TMapPointSet One;
  One.Add(-12.5, 130.8, 99);
  One.Build();
  for (int Zoom = 0; Zoom <= 20; ++Zoom) {
    auto Out = World(One, Zoom);
    ASSERT_EQ(Out.size(), 1u);
    EXPECT_EQ(Out[0].Count, 1u);
    EXPECT_EQ(Out[0].UserId, 99u);
  }

  TMapPointSet Same;
  for (uint32_t I = 0; I < 1000; ++I)
    Same.Add(47.3769, 8.5417, I);
  Same.Build();
  // Sixteen is the last clustering zoom of the default options, so up to there the thousand points
  // form one element.
  for (int Zoom = 0; Zoom <= 16; ++Zoom) {
    auto Out = World(Same, Zoom);
    ASSERT_EQ(Out.size(), 1u) << Zoom;
    EXPECT_EQ(Out[0].Count, 1000u);
    // The tolerance allows for rounding in the projection and in the mean of a thousand equal
    // positions.
    EXPECT_NEAR(Out[0].Latitude, 47.3769, 1e-9);
    EXPECT_NEAR(Out[0].Longitude, 8.5417, 1e-9);
    EXPECT_NEAR(Out[0].South, Out[0].North, 1e-4);
  }
  EXPECT_EQ(World(Same, 17).size(), 1000u);
}

TEST(PointClustering, ClusterKeysStayWithinExactBrowserNumbers) {
  TMapPointSet Set = MixedSet(2000);
  // Twenty is the highest clustering zoom that Build accepts, so each zoom queried below can hold
  // cluster keys.
  Set.Build({40, 20, 256});
  // Browser numbers are doubles, exact for whole numbers up to 2^53. Beyond that two keys could
  // become one: 2^53 + 1 rounds to 2^53.
  for (int Zoom = 0; Zoom <= 20; ++Zoom)
    for (const auto& C : World(Set, Zoom))
      EXPECT_LT(C.Key, uint64_t(1) << 53);
}

TEST(PointClustering, MisuseIsRefused) {
  TMapPointSet Set;
  EXPECT_THROW(Set.Add(91, 0, 1), EConvertError);
  EXPECT_THROW(Set.Add(0, -180.5, 1), EConvertError);
  // NaN compares false with everything, so a test for "below the minimum or above the maximum"
  // alone would let it in.
  EXPECT_THROW(Set.Add(NAN, 0, 1), EConvertError);
  EXPECT_THROW(Set.Add(0, 0, 1, std::string(256, 'x')), EConvertError);
  std::vector<TMapCluster> Out;
  // A query needs the hierarchy, so it is refused before Build.
  EXPECT_THROW(Set.Clusters(0, 0, 1, 1, 3, Out), EAssertionFailed);
  EXPECT_THROW(Set.Build({60, 21, 256}), EAssertionFailed);
  // The refused calls above must leave the set open and usable: this Add and the Build after it
  // have to succeed.
  Set.Add(1, 1, 1);
  Set.Build();
  // Build closes the set: neither another point nor a second Build is accepted.
  EXPECT_THROW(Set.Add(1, 1, 1), EAssertionFailed);
  EXPECT_THROW(Set.Build(), EAssertionFailed);
}

TEST(PointClustering, BuildAsyncHandsOverABuiltSet) {
  TMapPointSet Set = MixedSet(5000);
  // The set is moved into the build, so Set is not used again. get() waits for the result and
  // would rethrow an exception from the build.
  auto Built = TMapPointSet::BuildAsync(std::move(Set), {80, 14, 512}).get();
  EXPECT_TRUE(Built->Built());
  EXPECT_EQ(Built->Options().ClusterRadius, 80);
  uint64_t Counted = 0;
  for (const auto& C : World(*Built, 7))
    Counted += C.Count;
  EXPECT_EQ(Counted, Built->Count());
  auto Memory = Built->Memory();
  EXPECT_GT(Memory.Index, 0u);
  EXPECT_GT(Memory.Hierarchy, 0u);
}

} // namespace
} // namespace orvista
