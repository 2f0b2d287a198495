// Point layers on the map control: nothing of the page changes without one; with
// one, the page attaches the drawing module, each viewport is answered with what to
// add and remove, and a click on a point raises OnAsyncPointClick.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "fixtures/FixtureServer.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaPointLayers.h"
#include "support/MapSession.h"

namespace orvista {
namespace {

// The markup and the start-up script of one rendering, kept apart because a layer may change one
// and not the other.
struct TRendered {
  std::string Html, InitProc;
};

// The context holds a pointer to Out.InitProc, so the script arrives there while RenderHTML runs.
// Rendering also registers the callbacks on App, which the tests look up afterwards.
TRendered Render(TOrvista& Map, platform::TIWApplication& App) {
  TRendered Out;
  platform::TIWBaseHTMLComponentContext Context(&App, &Out.InitProc);
  Out.Html = Map.RenderHTML(&Context)->Render();
  return Out;
}

// Each test makes its own application, so callbacks registered by one are not seen by another.
platform::TIWApplication NewApplication() {
  return platform::TIWApplication(
      "s", [](platform::TIWApplication*) { return std::make_unique<platform::TIWForm>(); });
}

// A grid of points around Paris: one every 0.01 degrees over 1 x 1 degree.
std::shared_ptr<const TMapPointSet> GridSet() {
  // Built on first use and then shared by the tests, which is possible because the set is const
  // from there on. A point's id equals its index: row 50, column 0 is 5000, at 48.9, 1.8.
  static const auto Shared = [] {
    TMapPointSet Set;
    for (int Row = 0; Row < 100; ++Row)
      for (int Column = 0; Column < 100; ++Column)
        Set.Add(48.4 + Row * 0.01, 1.8 + Column * 0.01, static_cast<uint32_t>(Row * 100 + Column));
    Set.Build();
    return std::make_shared<const TMapPointSet>(std::move(Set));
  }();
  return Shared;
}

// One layer update as the page receives it.
struct TUpdate {
  int Layer = -1, Number = -1;
  bool Reset = false;
  // These are flat lists: one key for each removal, four numbers for each point starting with key,
  // latitude and longitude, and eight for each cluster, of which the fourth is its count.
  std::vector<int64_t> Removed, Points, Clusters;
};

// Takes the whole numbers out of a list in order, signs included: "12,-5" gives 12 and -5, and an
// empty list gives none.
std::vector<int64_t> Numbers(const std::string& List) {
  std::vector<int64_t> Out;
  std::regex Number("-?[0-9]+");
  for (auto It = std::sregex_iterator(List.begin(), List.end(), Number);
       It != std::sregex_iterator(); ++It)
    Out.push_back(std::stoll(It->str()));
  return Out;
}

// The groups of the pattern are layer, update number, reset flag, removed keys, points and
// clusters. Scripts of another form, such as the closing "done" call, are skipped, so the tests
// check the number of updates before they index the result.
std::vector<TUpdate> Updates(const std::vector<std::string>& Scripts) {
  std::vector<TUpdate> Out;
  std::regex Form(
      R"(^<!\[CDATA\[OVPointLayers\.update\("MAP1",(\d+),(\d+),([01]),\[([^\]]*)\],\[([^\]]*)\],\[([^\]]*)\]\);\]\]>$)");
  for (const auto& Script : Scripts) {
    std::smatch M;
    if (!std::regex_match(Script, M, Form)) continue;
    Out.push_back({std::stoi(M[1]), std::stoi(M[2]), M[3] == "1", Numbers(M[4]), Numbers(M[5]),
                   Numbers(M[6])});
  }
  return Out;
}

class PointLayerView : public testing::Test {
protected:
  // The session is a member of the fixture, so each test starts with a layer that has sent
  // nothing.
  test::TMapSession Session{[](TOrvista& Map) { Map.PointLayers()->Add(GridSet()); }};
  TMapPointLayer& Layer() { return *Session.Map().PointLayers()->GetItem(0); }

  // Plays the page's part: Box is south, west, north, east, and Numbers is the last update number
  // the page has applied, "0" when it has none. Returns the scripts sent in answer.
  std::vector<std::string> View(const std::string& Box, int Zoom, const std::string& Numbers) {
    return Session.Callback([&] {
      TStringList Params;
      Params.Add("PointBounds=" + Box);
      Params.Add("PointZoom=" + std::to_string(Zoom));
      Params.Add("PointUpdates=" + Numbers);
      Session.Map().DoOnAsyncPointLayerView(&Params);
    });
  }
};

TEST(PointLayerPage, WithoutALayerNothingOfThePageChanges) {
  auto App = NewApplication();
  // One map never had a layer and the other lost its only one. Both must render the same, so it is
  // the current layers that count.
  TOrvista Plain(nullptr), Emptied(nullptr);
  Plain.SetName("MAP1");
  Emptied.SetName("MAP1");
  Emptied.PointLayers()->Add(GridSet());
  Emptied.PointLayers()->Delete(0);
  TRendered A = Render(Plain, App);
  TRendered B = Render(Emptied, App);
  EXPECT_EQ(A.Html, B.Html);
  EXPECT_EQ(A.InitProc, B.InitProc);
  EXPECT_EQ(A.InitProc, "MAP1initializeZAver();\r");
  EXPECT_EQ(A.Html.find("OVPointLayers"), std::string::npos);
  EXPECT_EQ(A.Html.find("point-layer"), std::string::npos);
  EXPECT_FALSE(App.HasCallBack("MAP1.DoOnAsyncPointLayerView"));
  EXPECT_FALSE(App.HasCallBack("MAP1.DoOnAsyncPointClick"));
}

TEST(PointLayerPage, ALayerAttachesTheModuleAndRegistersItsCallbacks) {
  auto App = NewApplication();
  TOrvista Map(nullptr);
  Map.SetName("MAP1");
  TRendered Without = Render(Map, App);
  TMapPointLayer* Layer = Map.PointLayers()->Add(GridSet());
  // Colours hold red in the lowest byte, so 0x0000FF is sent as "#FF0000", while green in the
  // middle byte reads the same both ways.
  Layer->SetStyleColors({0x0000FF, 0x00FF00});
  TRendered With = Render(Map, App);
  // The attach call must follow the map's initialisation, because it is handed the MAP1map object.
  EXPECT_EQ(With.InitProc,
            "MAP1initializeZAver();\rOVPointLayers.attach(MAP1map,\"MAP1\",MAP1IWCL,[{pointColor:"
            "\"#1E70D9\",pointBorderColor:\"#FFFFFF\",pointRadius:5,clusterColor:\"#F28C28\","
            "clusterTextColor:\"#FFFFFF\",styleColors:[\"#FF0000\",\"#00FF00\"]}]);\r");
  EXPECT_EQ(With.Html, Without.Html); // the local engine loads the module itself
  EXPECT_TRUE(App.HasCallBack("MAP1.DoOnAsyncPointLayerView"));
  EXPECT_TRUE(App.HasCallBack("MAP1.DoOnAsyncPointClick"));

  // Beside another maps API the page loads the module from the host.
  test::ScopedSettings Google([](auto& S) { S.MapsEndpoint = "https://maps.googleapis.com"; });
  TRendered External = Render(Map, App);
  EXPECT_NE(External.Html.find("<script src=\"maps/engine/point-layer.js\"></script></SPAN>"),
            std::string::npos);
}

TEST(PointLayerSettings, TheSetMustBeBuiltAsTheLayerClusters) {
  TOrvista Map(nullptr);
  auto Unbuilt = std::make_shared<const TMapPointSet>();
  TMapPointLayer* Layer = Map.PointLayers()->Add();
  EXPECT_THROW(Layer->SetPointSet(Unbuilt), EAssertionFailed);
  TMapPointSet Wide;
  Wide.Add(1, 1, 1);
  Wide.Build({80, 12, 256});
  auto WideSet = std::make_shared<const TMapPointSet>(std::move(Wide));
  // The set was built with radius 80 and zoom 12, which do not match the layer's default settings.
  EXPECT_THROW(Layer->SetPointSet(WideSet), EAssertionFailed);
  // Adding a layer together with its set takes the radius and zoom over from the set, so no setup
  // is needed first.
  TMapPointLayer* Matching = Map.PointLayers()->Add(WideSet);
  EXPECT_EQ(Matching->ClusterRadius(), 80);
  EXPECT_EQ(Matching->MaxClusterZoom(), 12);
  // Once a set is attached the radius is bound to it, since the clusters were computed for that
  // radius.
  EXPECT_THROW(Matching->SetClusterRadius(60), EAssertionFailed);
  // The other way round also works: first bring the layer's settings to those of the set, then
  // attach it.
  Layer->SetClusterRadius(80);
  Layer->SetMaxClusterZoom(12);
  Layer->SetPointSet(WideSet);
  EXPECT_EQ(Layer->PointSet(), WideSet);
}

TEST_F(PointLayerView, EachViewportSendsOnlyWhatChanged) {
  // Zoom 15 over part of the grid: every grid point stands alone there.
  auto First = Updates(View("48.802,2.202,48.852,2.302", 15, "0"));
  ASSERT_EQ(First.size(), 1u);
  EXPECT_EQ(First[0].Number, 1);
  // A page that reports 0 holds nothing yet, so there is nothing to clear.
  EXPECT_FALSE(First[0].Reset);
  EXPECT_TRUE(First[0].Removed.empty());
  EXPECT_TRUE(First[0].Clusters.empty());
  ASSERT_EQ(First[0].Points.size() % 4, 0u);
  std::set<int64_t> Held;
  for (size_t I = 0; I < First[0].Points.size(); I += 4) {
    int64_t Key = First[0].Points[I];
    Held.insert(Key);
    // Coordinates travel as whole millionths of a degree: 48.79 is sent as 48790000.
    EXPECT_EQ(First[0].Points[I + 1], std::llround(GridSet()->Latitude(Key) * 1e6));
    EXPECT_EQ(First[0].Points[I + 2], std::llround(GridSet()->Longitude(Key) * 1e6));
  }
  // The box plus a quarter of it on each side, 48.7895..48.8645 and 2.177..2.327:
  // rows 48.79 to 48.86, columns 2.18 to 2.32.
  EXPECT_EQ(Held.size(), 8u * 15u);

  // The same view again: nothing to send but the end of the answer.
  auto Same = View("48.802,2.202,48.852,2.302", 15, "1");
  EXPECT_TRUE(Updates(Same).empty());
  ASSERT_EQ(Same.size(), 1u);
  EXPECT_EQ(Same[0], test::Wrapped("OVPointLayers.done(\"MAP1\");"));

  // A pan east by 0.05 degrees: the five columns left behind go, five new come.
  auto Pan = Updates(View("48.802,2.252,48.852,2.352", 15, "1"));
  ASSERT_EQ(Pan.size(), 1u);
  // The repeated view sent no update and used up no number, so this is update 2.
  EXPECT_EQ(Pan[0].Number, 2);
  // The widened box now runs from 2.227 to 2.377, so columns 2.18 to 2.22 leave and 2.33 to 2.37
  // arrive, over eight rows.
  EXPECT_EQ(Pan[0].Removed.size(), 8u * 5u);
  EXPECT_EQ(Pan[0].Points.size() / 4, 8u * 5u);
  for (int64_t Key : Pan[0].Removed)
    EXPECT_TRUE(Held.count(Key)) << Key;
  for (size_t I = 0; I < Pan[0].Points.size(); I += 4)
    EXPECT_FALSE(Held.count(Pan[0].Points[I]));
  EXPECT_EQ(Layer().HeldKeys().size(), 8u * 15u);
}

TEST_F(PointLayerView, ZoomingOutReplacesPointsWithClustersAndALostAnswerStartsAgain) {
  View("48.802,2.202,48.852,2.302", 15, "0");
  auto Out = Updates(View("48.4,1.8,49.4,2.8", 8, "1"));
  ASSERT_EQ(Out.size(), 1u);
  EXPECT_EQ(Out[0].Removed.size(), 8u * 15u);
  ASSERT_FALSE(Out[0].Clusters.empty());
  // A cluster stands for its count and a single point for one. The view covers the whole grid, so
  // together they must make up all 10000 points.
  int64_t Counted = 0;
  for (size_t I = 0; I < Out[0].Clusters.size(); I += 8)
    Counted += Out[0].Clusters[I + 3];
  for (size_t I = 0; I < Out[0].Points.size(); I += 4)
    Counted += 1;
  EXPECT_EQ(Counted, 10000);
  // The page reports another update number than the last one sent: it missed an
  // answer, so it gets everything again.
  auto Again = Updates(View("48.4,1.8,49.4,2.8", 8, "1"));
  ASSERT_EQ(Again.size(), 1u);
  EXPECT_TRUE(Again[0].Reset);
  // A reset empties the page's layer, so listing removals as well would be pointless.
  EXPECT_TRUE(Again[0].Removed.empty());
  EXPECT_EQ(Again[0].Clusters, Out[0].Clusters);
}

TEST_F(PointLayerView, AnotherSetMakesThePageStartAgain) {
  View("48.802,2.202,48.852,2.302", 15, "0");
  TMapPointSet One;
  One.Add(48.83, 2.25, 77);
  One.Build();
  Layer().SetPointSet(std::make_shared<const TMapPointSet>(std::move(One)));
  auto Out = Updates(View("48.802,2.202,48.852,2.302", 15, "1"));
  ASSERT_EQ(Out.size(), 1u);
  // The page's number is up to date, but keys are indexes into a set, so key 0 now means another
  // point. Only a reset keeps old and new keys from being mixed up.
  EXPECT_TRUE(Out[0].Reset);
  EXPECT_EQ(Out[0].Points.size(), 4u);
}

TEST_F(PointLayerView, AnAnswerHoldsAtMostTheLayersLimit) {
  Layer().SetMaxElements(50);
  auto Out = Updates(View("48.4,1.8,49.4,2.8", 15, "0"));
  ASSERT_EQ(Out.size(), 1u);
  // The view covers all 10000 grid points, and points and clusters share the one limit.
  EXPECT_EQ(Out[0].Points.size() / 4 + Out[0].Clusters.size() / 8, 50u);
  // What is kept lies around the centre of the view.
  for (size_t I = 0; I < Out[0].Points.size(); I += 4) {
    // Keeping the first fifty points in the order they were added would give latitude 48.4 and
    // fail here.
    EXPECT_NEAR(Out[0].Points[I + 1] / 1e6, 48.9, 0.1);
    EXPECT_NEAR(Out[0].Points[I + 2] / 1e6, 2.3, 0.1);
  }
}

TEST_F(PointLayerView, MalformedViewsAreIgnored) {
  // "nan" can be parsed as a number but is no coordinate, so checking that the text converts is
  // not enough.
  for (const char* Box : {"", "1,2,3", "a,b,c,d", "1,2,3,4,5", "nan,0,1,1"}) {
    EXPECT_TRUE(Updates(View(Box, 10, "0")).empty()) << Box;
  }
  // A refused view must not change the record of what the page holds, or later differences would
  // be wrong.
  EXPECT_TRUE(Layer().HeldKeys().empty());
}

TEST_F(PointLayerView, APointClickRaisesTheEventWithThePointsOwnValues) {
  struct TClick {
    int32_t Layer;
    uint32_t Id;
    double Latitude, Longitude;
  };
  std::vector<TClick> Clicks;
  Session.Map().OnAsyncPointClick = [&](TObject*, TStrings*, int32_t L, uint32_t Id, double Lat,
                                        double Lon) {
    Clicks.push_back({L, Id, Lat, Lon});
  };
  // A click is accepted only for a key the page was sent, so a view has to come first.
  View("48.802,2.202,48.852,2.302", 15, "0");
  // At zoom 15 the keys held are those of single points, so the key also serves as an index into
  // the grid set.
  uint32_t Held = static_cast<uint32_t>(Layer().HeldKeys().front());
  auto Click = [&](const std::string& LayerText, const std::string& Key) {
    Session.Callback([&] {
      TStringList Params;
      Params.Add("PointLayer=" + LayerText);
      Params.Add("PointKey=" + Key);
      Session.Map().DoOnAsyncPointClick(&Params);
    });
  };
  Click("0", std::to_string(Held));
  ASSERT_EQ(Clicks.size(), 1u);
  EXPECT_EQ(Clicks[0].Layer, 0);
  EXPECT_EQ(Clicks[0].Id, GridSet()->UserId(Held));
  EXPECT_EQ(Clicks[0].Latitude, GridSet()->Latitude(Held));
  EXPECT_EQ(Clicks[0].Longitude, GridSet()->Longitude(Held));
  // Keys the page was not sent, other layers and text that is not a number.
  for (auto [L, K] : std::initializer_list<std::pair<const char*, const char*>>{
           {"0", "0"}, {"0", "99999999"}, {"1", "5000"}, {"-1", "5000"}, {"x", "1"}, {"0", ""}})
    Click(L, K);
  // Key 0 is a real grid point, but it lies at 48.4, 1.8, outside the view that was sent, so it is
  // refused like the malformed ones.
  EXPECT_EQ(Clicks.size(), 1u);
}

} // namespace
} // namespace orvista
