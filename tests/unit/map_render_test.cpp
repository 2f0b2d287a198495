/*
 * Renders map controls with chosen settings and searches the markup for the text that each setting
 * should leave in it. Where the filled template is enough, a test reads InitHtmlFile; where the
 * surrounding fragment matters, it goes through RenderHTML with a context, or through a session
 * that renders the page and can post callbacks to it. The later tests compare whole renders with
 * one another, since controls share rendered texts and a stale one would still look like a valid
 * page. Coordinates 48.85904 and 2.294297 and zoom 10 in the expected texts are those of an
 * untouched control.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "fixtures/FixtureServer.h"
#include "map/PageTemplate.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaControls.h"
#include "support/MapSession.h"
#include "support/TestSupport.h"

#include <functional>

using namespace orvista;

namespace {
// The result includes both delimiters. The search for To starts behind From, so a quote that ends
// From cannot be taken for the closing one. A missing From gives an empty string, a missing To
// gives the rest of the text.
std::string Between(const std::string& Text, const std::string& From, const std::string& To) {
  size_t Start = Text.find(From);
  if (Start == std::string::npos) return "";
  size_t End = Text.find(To, Start + From.size());
  return Text.substr(Start, End == std::string::npos ? std::string::npos : End + To.size() - Start);
}

// Cuts the first src attribute down to its value: five characters for src=" in front and one
// closing quote, so src="/a" (8 characters) yields the 2 characters /a. The loader must therefore
// be the first element with a src in the text. Without any src, substr throws std::out_of_range
// and the test fails there.
std::string LoaderUrl(const std::string& Filled) {
  std::string Tag = Between(Filled, "src=\"", "\"");
  return Tag.substr(5, Tag.size() - 6);
}
} // namespace

TEST(PageRender, InitialStateRecordHasTwentyFields) {
  TOrvista Map(nullptr);
  EXPECT_EQ(Map.InitialStateRecord(),
            "0^0^48.85904^2.294297^0^0^0^0^0^0^0^0^0^^10^48.85904^2.294297^0^0^0");
  // The two adjacent carets enclose an empty fourteenth field, which has to count for the total to
  // be 20.
  TStringList Fields;
  Split('^', Map.InitialStateRecord(), &Fields);
  EXPECT_EQ(Fields.Count(), 20);
  // The record carries the server's own separator so that SetValue reads it back.
  test::ScopedDecimalSeparator Comma(',');
  EXPECT_EQ(Map.InitialStateRecord(),
            "0^0^48,85904^2,294297^0^0^0^0^0^0^0^0^0^^10^48,85904^2,294297^0^0^0");
  // No expectation follows: this step passes when the comma form is read back without an
  // exception.
  Map.SetValue(Map.InitialStateRecord());
}

TEST(PageRender, FillsEveryPlaceholder) {
  TOrvista Map(nullptr);
  Map.SetName("MAP1");
  std::string Filled = Map.InitHtmlFile();
  // Running up to phCount takes in a placeholder added to the enumeration later without a change
  // here.
  for (int P = 0; P < detail::phCount; ++P) {
    auto Placeholder = static_cast<detail::TPlaceholder>(P);
    if (Placeholder == detail::phLanguage) continue; // "%lang%" only inside the language parameter
    EXPECT_EQ(Filled.find(std::string(detail::PlaceholderText(Placeholder))), std::string::npos)
        << detail::PlaceholderText(Placeholder);
  }
  EXPECT_EQ(Filled.find("%htmlname%"), std::string::npos);
  EXPECT_EQ(Filled.find("%lang%"), std::string::npos);
  // The searches above also succeed for a placeholder that the template lacks. These counts show
  // that the placeholders were there to be replaced.
  EXPECT_GT(detail::PageTemplate().Occurrences(detail::phHTMLName), 60);
  // Relies on the enumerators from phLatitude to phOverviewMapControlOpened being consecutive.
  // Reordering the enumeration changes which placeholders are checked.
  for (int P = detail::phLatitude; P <= detail::phOverviewMapControlOpened; ++P)
    EXPECT_GE(detail::PageTemplate().Occurrences(static_cast<detail::TPlaceholder>(P)), 1) << P;
  EXPECT_NE(Filled.find("var MAP1map;"), std::string::npos);
  EXPECT_NE(Filled.find("function MAP1initializeZAver() {"), std::string::npos);
  EXPECT_NE(Filled.find("new google.maps.LatLng(48.85904, 2.294297)"), std::string::npos);
  EXPECT_NE(Filled.find("mapTypeId: google.maps.MapTypeId.ROADMAP"), std::string::npos);
  EXPECT_NE(Filled.find("trafficLayer.setMap(null);"), std::string::npos);
  EXPECT_NE(Filled.find("suppressInfoWindows: false"), std::string::npos);
  EXPECT_NE(Filled.find("<div id=\"MAP1map\"></div>"), std::string::npos);
  // Lines are separated by single carriage returns.
  EXPECT_EQ(Filled.find('\n'), std::string::npos);
  EXPECT_NE(Filled.find("\rvar streetviewService;\r"), std::string::npos);
}

// One control is filled three times, so the second language must replace the first instead of
// being appended to it, and a text kept from an earlier fill would show up as a wrong URL.
TEST(PageRender, LoaderUrlWithAndWithoutLanguage) {
  TOrvista Map(nullptr);
  Map.SetName("MAP1");
  EXPECT_EQ(LoaderUrl(Map.InitHtmlFile()), "/maps/api/js?sensor=false&libraries=panoramio,weather");
  Map.MapOptions()->SetLanguage(lnPortuguese_Brazil);
  EXPECT_EQ(LoaderUrl(Map.InitHtmlFile()),
            "/maps/api/js?sensor=false&libraries=panoramio,weather&language=pt-BR");
  Map.MapOptions()->SetLanguage(lnChinese_Tradtional);
  EXPECT_EQ(LoaderUrl(Map.InitHtmlFile()),
            "/maps/api/js?sensor=false&libraries=panoramio,weather&language=zh-TW");
}

TEST(PageRender, TileSettingsReachTheLoaderOnlyWhenSet) {
  const std::string Base = "/maps/api/js?sensor=false&libraries=panoramio,weather";
  struct TCase {
    const char* Name;
    std::function<void(platform::TSettings&)> Change;
    std::string Loader;
  };
  // The expected URLs fix the parameter order (key, tiles, satellite, terrain) and the escaping:
  // braces become %7B and %7D, the ampersand %26 and the double quote %22, while colon, slash and
  // semicolon stay. A raw quote would end the src attribute early, and a raw ampersand would start
  // a new parameter.
  const TCase Cases[] = {
      {"attribution without tiles", [](auto& S) { S.TileAttribution = "OSM"; }, Base},
      {"road map tiles with their attribution",
       [](auto& S) {
         S.TileUrl = "https://tile.example/{z}/{x}/{y}.png";
         S.TileAttribution = "&copy; <a href=\"https://osm.example/copyright\">OSM</a>";
       },
       Base + "&tiles=https://tile.example/%7Bz%7D/%7Bx%7D/%7By%7D.png"
              "&attribution=%26copy;%20%3Ca%20href%3D%22https://osm.example/copyright%22%3EOSM%3C/"
              "a%3E"},
      {"one template per map type, after the key",
       [](auto& S) {
         S.MapsApiKey = "k";
         S.TileUrl = "r/{z}";
         S.TileUrlSatellite = "s/{z}";
         S.TileUrlTerrain = "t/{z}";
       },
       Base + "&key=k&tiles=r/%7Bz%7D&tiles_satellite=s/%7Bz%7D&tiles_terrain=t/%7Bz%7D"},
  };
  for (const TCase& Case : Cases) {
    // Lives for one iteration, so the settings of one case do not reach the next: the third case
    // expects no attribution although the second set one.
    test::ScopedSettings Use(Case.Change);
    TOrvista Map(nullptr);
    Map.SetName("MAP1");
    EXPECT_EQ(LoaderUrl(Map.InitHtmlFile()), Case.Loader) << Case.Name;
  }
}

TEST(PageRender, SettingsReachThePage) {
  TOrvista Map(nullptr);
  Map.SetName("MAP1");
  Map.MapOptions()->SetShowTraffic(true);
  Map.MapOptions()->SetMapType(mtTerrain);
  Map.MapOptions()->SetZoomMap(3);
  Map.WeatherOptions()->SetShowInfoWindows(false);
  // Script coordinates must keep the point whatever the server's separator is. With a comma,
  // LatLng(-33,5, 2,294297) would be read as four arguments.
  test::ScopedDecimalSeparator Comma(',');
  Map.MapOptions()->SetDefaultLatitude(-33.5);
  std::string Filled = Map.InitHtmlFile();
  EXPECT_NE(Filled.find("trafficLayer.setMap(MAP1map);"), std::string::npos);
  EXPECT_NE(Filled.find("google.maps.MapTypeId.TERRAIN"), std::string::npos);
  EXPECT_NE(Filled.find("zoom: 3,"), std::string::npos);
  // The option in the script has the opposite sense of the property: ShowInfoWindows false becomes
  // suppressInfoWindows true.
  EXPECT_NE(Filled.find("suppressInfoWindows: true"), std::string::npos);
  EXPECT_NE(Filled.find("new google.maps.LatLng(-33.5, 2.294297)"), std::string::npos);
}

TEST(PageRender, RenderBuildsTheFragmentAndRegistersTheCallbacks) {
  test::TMapSession Session;
  const std::string& Page = Session.Page();
  // The state field, then the template, then the bridge script.
  size_t Input = Page.find("NAME=\"MAP1\" ID=\"MAP1_INPUT\" VALUE=\"0^0^48.85904^");
  size_t Loader = Page.find("/maps/api/js?sensor=false");
  size_t Bridge = Page.find(">function setHI(pid,pvalue)");
  // These three stop the test before the order is compared, because npos is the largest size_t and
  // would make an EXPECT_LT pass or fail for the wrong reason.
  ASSERT_NE(Input, std::string::npos) << Page.substr(0, 2000);
  ASSERT_NE(Loader, std::string::npos);
  ASSERT_NE(Bridge, std::string::npos);
  EXPECT_LT(Input, Loader);
  EXPECT_LT(Loader, Bridge);
  EXPECT_NE(Page.find("MAP1initializeZAver();"), std::string::npos);
  const char* Names[] = {"DoOnAsyncMarkerClick", "DoOnAsyncMapTilesLoad", "DoOnAsyncZAverError",
                         "DoOnAsyncMapMouseExit", "DoOnAsyncBoundsRetrieved"};
  for (const char* Name : Names)
    EXPECT_TRUE(Session.Application().HasCallBack(std::string("MAP1.") + Name)) << Name;
  // The names above are registered even though the session assigns no handler; this one is not
  // registered at all.
  EXPECT_FALSE(Session.Application().HasCallBack("MAP1.DoOnAsyncOrvistaError"));
  // Rendering alone does not finish the launch, and no callback has been posted yet.
  EXPECT_FALSE(Session.Map().LaunchFinished());
}

TEST(PageRender, StartupCallAndStateFieldAttributes) {
  TOrvista Map(nullptr);
  Map.SetName("MAP1");
  platform::TIWApplication App(
      "s", [](platform::TIWApplication*) { return std::make_unique<platform::TIWForm>(); });
  std::string InitProc;
  // The context takes the address of InitProc, and RenderHTML leaves the startup call there, apart
  // from the markup. The string is declared first so that it outlives the context.
  platform::TIWBaseHTMLComponentContext Context(&App, &InitProc);
  auto Span = Map.RenderHTML(&Context);
  EXPECT_EQ(InitProc, "MAP1initializeZAver();\r");
  EXPECT_EQ(Span->TagName(), "SPAN");
  std::string Html = Span->Render();
  // Position 0 means that the fragment begins with the span; the check on its end below shows that
  // the last script is still inside it.
  EXPECT_EQ(Html.find("<SPAN"), 0u);
  EXPECT_NE(
      Html.find("<INPUT TYPE=\"hidden\" NAME=\"MAP1\" ID=\"MAP1_INPUT\" "
                "VALUE=\"0^0^48.85904^2.294297^0^0^0^0^0^0^0^0^0^^10^48.85904^2.294297^0^0^0\">"),
      std::string::npos)
      << Html.substr(0, 300);
  EXPECT_NE(Html.find("</script></SPAN>"), std::string::npos);
}

// The casts produce numbers without a table entry. The setters accept them, and the fallback to
// ROADMAP and BLACK shows up in the rendered text.
TEST(PageRender, ValuesOutsideTheirTablesRenderAsTheDefault) {
  TOrvista Map(nullptr);
  Map.SetName("MAP1");
  Map.MapOptions()->SetMapType(static_cast<TMapType>(9));
  Map.WeatherOptions()->SetLabelColor(static_cast<TWeatherLabelColor>(7));
  std::string Filled = Map.InitHtmlFile();
  EXPECT_NE(Filled.find("mapTypeId: google.maps.MapTypeId.ROADMAP"), std::string::npos);
  EXPECT_NE(Filled.find("labelColor: weather.LabelColor.BLACK"), std::string::npos);
}

TEST(PageRender, EveryRenderLeavesTheControlsCallbacksInPlace) {
  test::TMapSession Session;
  int Clicks = 0;
  Session.Map().OnAsyncMapClick = [&](TObject*, TStrings*, double, double, int32_t, int32_t,
                                      TMouseButton) { ++Clicks; };
  // Someone else takes the callback's name; the next render gives it back.
  auto Other = Session.Application().RegisterCallBack("MAP1.DoOnAsyncMapClick", [](TStrings*) {});
  std::string Page = Session.Application().PageId();
  // Nothing on the map has changed, yet this render must register the control's callback again. If
  // the foreign one stayed, the post below would reach its empty body and Clicks would remain 0.
  Session.Application().RenderPage(Page);
  Session.Post("MAP1.DoOnAsyncMapClick", Session.Map().InitialStateRecord());
  EXPECT_EQ(Clicks, 1);
  // A render with nothing changed since the last one keeps them as they are.
  Session.Application().RenderPage(Page);
  Session.Post("MAP1.DoOnAsyncMapClick", Session.Map().InitialStateRecord());
  EXPECT_EQ(Clicks, 2);
}

// First is turned into text after the second render has taken place. If the tag merely referred to
// a text shared with the control, it would show zoom 3 instead of 10.
TEST(PageRender, ATagKeepsItsTextWhenTheControlRendersAgain) {
  test::TMapSession Session;
  platform::TIWBaseHTMLComponentContext Context(&Session.Application(), nullptr);
  auto First = Session.Map().RenderHTML(&Context);
  Session.Map().MapOptions()->SetZoomMap(3);
  auto Second = Session.Map().RenderHTML(&Context);
  EXPECT_NE(First->Render().find("zoom: 10,"), std::string::npos);
  EXPECT_NE(Second->Render().find("zoom: 3,"), std::string::npos);
}

// The filled template and the bridge script are shared between controls that render
// alike. Whatever a control changed since its last render, and whatever another
// control rendered meanwhile, its markup is the one a control made afresh with the
// same settings renders.
TEST(PageRender, SharedTextsFollowEveryInput) {
  // Each entry changes one input of the markup. A new setting that affects the page belongs here,
  // otherwise a shared text that ignores it goes unnoticed.
  const std::vector<std::pair<const char*, std::function<void(TOrvista&)>>> Changes = {
      {"zoom", [](TOrvista& M) { M.MapOptions()->SetZoomMap(3); }},
      {"centre", [](TOrvista& M) { M.MapOptions()->SetDefaultLatitude(-33.5); }},
      {"traffic layer", [](TOrvista& M) { M.MapOptions()->SetShowTraffic(true); }},
      {"language", [](TOrvista& M) { M.MapOptions()->SetLanguage(lnPortuguese_Brazil); }},
      {"control position",
       [](TOrvista& M) { M.ControlsOptions()->ZoomControl()->SetPosition(cpLeftBottom); }},
      {"weather", [](TOrvista& M) { M.WeatherOptions()->SetShowInfoWindows(false); }},
      {"HTML name", [](TOrvista& M) { M.SetName("OTHER"); }},
      {"handler", [](TOrvista& M) { M.OnMapClick = [](TObject*, double, double, int, int) {}; }},
      {"client script",
       [](TOrvista& M) { M.ClientEvents()->MarkerClick()->Add("console.log(1);"); }},
  };
  // Each call uses a new application, so equal markup cannot come from state held by a common one.
  auto Render = [](TOrvista& Map) {
    platform::TIWApplication Application(
        "test", [](platform::TIWApplication*) { return std::make_unique<platform::TIWForm>(); });
    platform::TIWApplicationThreadScope Scope(&Application);
    platform::TIWBaseHTMLComponentContext Context(&Application, nullptr);
    return Map.RenderHTML(&Context)->Render();
  };
  TOrvista Plain(nullptr);
  Plain.SetName("MAP1");
  const std::string PlainMarkup = Render(Plain);
  for (const auto& [What, Change] : Changes) {
    SCOPED_TRACE(What);
    // Changed is rendered once before its change and so has an earlier text to reuse; Fresh is
    // rendered for the first time after the change. Both must end up with the same markup.
    TOrvista Changed(nullptr), Fresh(nullptr);
    Changed.SetName("MAP1");
    Fresh.SetName("MAP1");
    // Markup is compared as a whole; a failure names the change, not 32 KB of text.
    EXPECT_TRUE(Render(Changed) == PlainMarkup);
    Change(Changed);
    Change(Fresh);
    std::string Markup = Render(Changed);
    // Guards the comparison with Fresh: a change without effect on the markup would make that one
    // pass without testing anything.
    EXPECT_TRUE(Markup != PlainMarkup);
    // Plain is rendered between the two, both to show that the change did not leak into its text
    // and to put another control's text in between.
    EXPECT_TRUE(Render(Plain) == PlainMarkup);
    EXPECT_TRUE(Markup == Render(Fresh));
  }
}

// Clustering off (the default, or switched on and off again) renders exactly the page
// of a control without it; on, it adds only its script, between template and bridge.
TEST(PageRender, MarkerClusteringAddsItsScriptOnlyWhenOn) {
  auto Render = [](const std::function<void(TOrvista&)>& Change) {
    TOrvista Map(nullptr);
    Map.SetName("MAP1");
    Change(Map);
    platform::TIWApplication App(
        "s", [](platform::TIWApplication*) { return std::make_unique<platform::TIWForm>(); });
    std::string InitProc;
    platform::TIWBaseHTMLComponentContext Context(&App, &InitProc);
    return Map.RenderHTML(&Context)->Render();
  };
  const std::string Plain = Render([](TOrvista&) {});
  EXPECT_EQ(Plain.find("clustering"), std::string::npos);
  TOrvista Defaults(nullptr);
  EXPECT_EQ(Defaults.MarkerClustering(), false);
  EXPECT_EQ(Defaults.ClusterGridSize(), 60);
  EXPECT_EQ(Defaults.ClusterMaxZoom(), 15);
  // The grid size stays set while clustering is off, and must not leave a trace in the page.
  EXPECT_EQ(Render([](TOrvista& Map) {
              Map.SetMarkerClustering(true);
              Map.SetClusterGridSize(90);
              Map.SetMarkerClustering(false);
            }),
            Plain);

  const std::string Clustered = Render([](TOrvista& Map) {
    Map.SetMarkerClustering(true);
    Map.SetClusterGridSize(90);
    Map.SetClusterMaxZoom(12);
  });
  // The numbers follow the setters: grid size 90, then maximum zoom 12, in place of the defaults
  // 60 and 15.
  const std::string Script = "<script src=\"/maps/clustering.js\"></script>\r"
                             "<script>OrvistaMarkerClustering(\"MAP1\", 90, 12);</script>\r";
  std::size_t At = Clustered.find(Script);
  ASSERT_NE(At, std::string::npos) << Clustered.substr(0, 200);
  // Cutting the script out must give back the plain page character for character, which proves
  // that nothing else changed.
  EXPECT_EQ(Clustered.substr(0, At) + Clustered.substr(At + Script.size()), Plain);
  // A template function that is not found gives npos, which no position exceeds, so its absence
  // fails here too.
  EXPECT_GT(At, Clustered.find("function MAP1initializeZAver() {"));
}
