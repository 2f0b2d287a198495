// Data and heatmap layers on the map control: nothing of the page changes without
// one; with one, the page attaches the drawing module with the layers' settings and
// registers the four callbacks; a view is answered within the callback; a click
// raises OnAsyncFeatureClick only for a feature the page was sent; a style change
// inside a callback goes to the page at once.
#include <gtest/gtest.h>

#include "fixtures/FixtureServer.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaDataLayers.h"
#include "support/MapSession.h"

namespace orvista {
namespace {

std::shared_ptr<const TMapFeatureSet> TwoSquares() {
  // Built once, on the first call, and then shared by all maps of these tests, which works because
  // the set is const and each map keeps its own layer state.
  static const auto Shared = [] {
    TMapFeatureSet Set;
    const char* const Ids[] = {"a", "b"};
    const char* const Properties[] = {"{\"n\":1}", "{\"n\":2}"};
    for (int I = 0; I < 2; ++I) {
      TMapFeature F{Ids[I], Properties[I], {}};
      // Square "a" spans 2 to 3 degrees east and "b" 12 to 13, far enough apart for a view to hold
      // one without the other.
      double West = 2 + I * 10;
      F.Parts.push_back({fpOuterRing, {{48, West}, {48, West + 1}, {49, West + 1}, {49, West}}});
      Set.Add(F);
    }
    Set.Build();
    return std::make_shared<const TMapFeatureSet>(std::move(Set));
  }();
  return Shared;
}

// Returns the page's HTML and leaves the start-up script in InitProc, which is emptied first so
// that one string can serve several renders.
std::string Render(TOrvista& Map, platform::TIWApplication& App, std::string& InitProc) {
  InitProc.clear();
  platform::TIWBaseHTMLComponentContext Context(&App, &InitProc);
  return Map.RenderHTML(&Context)->Render();
}

TEST(DataLayerPage, WithoutALayerNothingChangesWithOneTheModuleIsAttached) {
  platform::TIWApplication App(
      "s", [](platform::TIWApplication*) { return std::make_unique<platform::TIWForm>(); });
  TOrvista Plain(nullptr), Map(nullptr);
  // Both maps carry the same name because it is written into the page; otherwise their output
  // could not be compared as whole strings.
  Plain.SetName("MAP1");
  Map.SetName("MAP1");
  std::string PlainInit, Init;
  std::string PlainHtml = Render(Plain, App, PlainInit);
  // Layers added and deleted again must leave no trace: the page depends on the layers present at
  // rendering, not on whether the map ever had one.
  Map.DataLayers()->Add(TwoSquares());
  Map.DataLayers()->Delete(0);
  Map.HeatmapLayers()->Add();
  Map.HeatmapLayers()->Delete(0);
  EXPECT_EQ(Render(Map, App, Init), PlainHtml);
  EXPECT_EQ(Init, PlainInit);
  EXPECT_FALSE(App.HasCallBack("MAP1.DoOnAsyncDataLayerView"));

  Map.DataLayers()->Add(TwoSquares());
  Map.HeatmapLayers()->Add();
  // Setting this one handler turns on click in the attach call's last argument, while enter and
  // exit stay 0.
  Map.OnAsyncFeatureClick = [](auto&&...) {};
  EXPECT_EQ(Render(Map, App, Init), PlainHtml) << "the local engine loads the module itself";
  // The call is added after the script of a plain map: first the settings of the data layers, then
  // those of the heatmap layers, one entry for each layer.
  EXPECT_EQ(Init,
            PlainInit +
                "OVDataLayers.attach(MAP1map,\"MAP1\",MAP1IWCL,[{styles:[[\"#3388FF\",0.35,"
                "\"#3388FF\",1,2,0,6,1]],hover:null,tooltips:0}],[{radius:25,blur:15,"
                "minOpacity:0.05,gradient:[[0.4,\"#0000FF\"],[0.6,\"#00FFFF\"],[0.7,"
                "\"#00FF00\"],[0.8,\"#FFFF00\"],[1,\"#FF0000\"]]}],{click:1,enter:0,exit:0});\r");
  // All four callbacks are registered, although only the click has a handler.
  for (const char* Name : {"DoOnAsyncDataLayerView", "DoOnAsyncDataFeatureClick",
                           "DoOnAsyncDataFeatureMouseEnter", "DoOnAsyncDataFeatureMouseExit"})
    EXPECT_TRUE(App.HasCallBack(std::string("MAP1.").append(Name))) << Name;
  test::ScopedSettings Google([](auto& S) { S.MapsEndpoint = "https://maps.googleapis.com"; });
  // The order of the tags is part of the check, and they stand right before the end of the map's
  // SPAN.
  EXPECT_NE(Render(Map, App, Init)
                .find("<script src=\"maps/engine/canvas-view.js\"></script><script "
                      "src=\"maps/engine/heatmap-canvas.js\"></script><script "
                      "src=\"maps/engine/data-layer.js\"></script></SPAN>"),
            std::string::npos)
      << "beside another maps API the page loads the modules from the host";
}

// Gives each test its own map with the two squares in one data layer, and a log of the click
// events that reached the handler.
class DataLayerCallbacks : public testing::Test {
protected:
  test::TMapSession Session{[this](TOrvista& Map) {
    Map.DataLayers()->Add(TwoSquares());
    // Joins the event's values with spaces so that a test can compare a whole event as one string.
    // The coordinates come out with six decimals.
    Map.OnAsyncFeatureClick = [this](TObject*, TStrings*, int32_t Layer, const std::string& Id,
                                     const std::string& Properties, double Latitude,
                                     double Longitude) {
      std::string Click = std::to_string(Layer);
      for (const std::string& Part :
           {Id, Properties, std::to_string(Latitude), std::to_string(Longitude)})
        Click.append(" ").append(Part);
      Clicks.push_back(Click);
    };
  }};
  // Declared after Session and so constructed after it: the click handler set up there must not
  // run before the fixture is complete.
  std::vector<std::string> Clicks;

  // Calls one of the map's handlers inside a callback of the session, with the fields as
  // "name=value" strings as a page would send them, and returns the scripts the callback produced.
  std::vector<std::string> Raise(void (TOrvista::*Handler)(TStrings*),
                                 std::vector<std::string> Fields) {
    return Session.Callback([&] {
      TStringList Params;
      for (const auto& F : Fields)
        Params.Add(F);
      (Session.Map().*Handler)(&Params);
    });
  }
};

TEST_F(DataLayerCallbacks, ViewsClicksAndStyleChanges) {
  // The view holds square "a" only.
  auto Answer = Raise(&TOrvista::DoOnAsyncDataLayerView,
                      {"DataBounds=47.5,1.5,49.5,3.5", "DataZoom=7", "DataUpdates=0"});
  // One update for the only layer, then the call that ends the answer.
  ASSERT_EQ(Answer.size(), 2u);
  // After the name and the layer's index, the 7 is the zoom and the 1 behind it the reset flag,
  // set because this is the first answer.
  EXPECT_NE(Answer[0].find("OVDataLayers.update(\"MAP1\",0,1,7,1,"), std::string::npos)
      << Answer[0];
  EXPECT_EQ(Answer[1], test::Wrapped("OVDataLayers.done(\"MAP1\");"));
  // These held features are what a click is checked against next.
  EXPECT_EQ(Session.Map().DataLayers()->GetItem(0)->HeldFeatures(), std::vector<uint32_t>{0});

  Raise(&TOrvista::DoOnAsyncDataFeatureClick,
        {"DataLayer=0", "DataFeature=0", "DataLatitude=48.5", "DataLongitude=2.5"});
  // Not sent to the page, unknown, or malformed: no event.
  Raise(&TOrvista::DoOnAsyncDataFeatureClick,
        {"DataLayer=0", "DataFeature=1", "DataLatitude=48.5", "DataLongitude=12.5"});
  // The map has no layer 3, and the call after this one has a feature that is not a number.
  Raise(&TOrvista::DoOnAsyncDataFeatureClick,
        {"DataLayer=3", "DataFeature=0", "DataLatitude=48.5", "DataLongitude=2.5"});
  Raise(&TOrvista::DoOnAsyncDataFeatureClick, {"DataLayer=0", "DataFeature=x"});
  // Four clicks were raised and only the first is logged.
  EXPECT_EQ(Clicks, std::vector<std::string>{"0 a {\"n\":1} 48.500000 2.500000"});

  // A style change inside a callback is sent at once; one outside waits for the
  // next view's answer.
  TMapDataStyle Red;
  Red.FillColor = 0x0000FF;
  auto Sent =
      Session.Callback([&] { Session.Map().DataLayers()->GetItem(0)->SetFeatureStyle("a", Red); });
  // No view was asked for, so the restyle comes alone, without the call that ends an answer.
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_NE(Sent[0].find("OVDataLayers.restyle(\"MAP1\",0,[[\"#3388FF\""), std::string::npos)
      << Sent[0];
  // The null is the missing hover style. The pair 0,1 gives feature 0 the style after the layer's
  // own.
  EXPECT_NE(Sent[0].find("],null,[0,1]);"), std::string::npos)
      << "square a takes style 1: " << Sent[0];
  // Runs outside a callback, so nothing can go to the page yet; the change waits in the layer.
  Session.Map().DataLayers()->GetItem(0)->ClearFeatureStyle("a");
  // DataUpdates is 1 after the one update sent so far. View and zoom are unchanged, so no feature
  // goes out again.
  Answer = Raise(&TOrvista::DoOnAsyncDataLayerView,
                 {"DataBounds=47.5,1.5,49.5,3.5", "DataZoom=7", "DataUpdates=1"});
  ASSERT_EQ(Answer.size(), 2u) << "the restyle and the end; the features are held already";
  // With its own style cleared, feature 0 is back at style 0.
  EXPECT_NE(Answer[0].find("],null,[0,0]);"), std::string::npos) << Answer[0];
}

TEST_F(DataLayerCallbacks, HeatmapViewsOfAnySizeAreAnswered) {
  TMapHeatmapSet Set;
  Set.Add(48.5, 2.5);
  Set.Build();
  // The fixture's data layer is still there, so an answer now has three scripts: the data layer's,
  // the heatmap's and the end.
  Session.Map().HeatmapLayers()->Add(std::make_shared<const TMapHeatmapSet>(std::move(Set)));
  auto Answer = Raise(&TOrvista::DoOnAsyncDataLayerView,
                      {"DataBounds=47,1,50,4", "DataZoom=7", "DataUpdates=0"});
  ASSERT_EQ(Answer.size(), 3u);
  // Layer 0 at zoom 7 in cells of 16 pixels, the size that follows from the default radius of 25.
  EXPECT_NE(Answer[1].find("OVHeatmapLayers.update(\"MAP1\",0,7,16,"), std::string::npos)
      << Answer[1];
  // A view far larger than any page's: no grid, the answer still ends.
  Answer = Raise(&TOrvista::DoOnAsyncDataLayerView,
                 {"DataBounds=-85,-180,85,180", "DataZoom=22", "DataUpdates=1"});
  // At zoom 22 the world is 2^30 pixels wide, or 2^26 cells of 16 pixels, too many for a grid. The
  // end must still be sent, as it closes the answer for the page.
  EXPECT_EQ(Answer.back(), test::Wrapped("OVDataLayers.done(\"MAP1\");"));
  // Three numbers are not a view, so nothing is answered, not even the end.
  EXPECT_TRUE(Raise(&TOrvista::DoOnAsyncDataLayerView, {"DataBounds=1,2,3", "DataZoom=7"}).empty());
}

} // namespace
} // namespace orvista
