// Several maps in one form: the first renders the page it always rendered, every
// later one the same script under its own names, and each map's commands reach
// only its own script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "fixtures/FixtureServer.h"
#include "map/MapNamespace.h"
#include "map/PageTemplate.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPointLayers.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWForm.h"
#include "support/MapSession.h"

using namespace orvista;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A map with a bit of everything its page carries: clustering, a point layer, a
// handler of each kind and a client script.
void Furnish(TOrvista& Map) {
  Map.SetMarkerClustering(true);
  Map.PointLayers()->Add();
  Map.OnAsyncMapClick = [](TObject*, TStrings*, double, double, int32_t, int32_t, TMouseButton) {};
  Map.OnMarkerClick = [](TObject*, const std::string&, int, double, double, TMouseButton) {};
  Map.ClientEvents()->MarkerClick()->Add("console.log(allmarkers.length);");
  Map.MapOptions()->SetShowTraffic(true);
}

// The page with its per-session token and its script nonces taken out.
std::string WithoutToken(const std::string& Page) {
  std::string Text = std::regex_replace(Page, std::regex("name=\"ov-token\" value=\"[^\"]*\""),
                                        "name=\"ov-token\" value=\"\"");
  return std::regex_replace(Text, std::regex("nonce=\"[0-9a-f]*\""), "nonce=\"\"");
}

std::string Fixture(const char* Name) {
  std::ifstream In(std::string(ORVISTA_FIXTURE_DIR) + "/pages/" + Name, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

TEST(SeveralMaps, AOneMapFormRendersThePageItAlwaysRendered) {
  test::TMapSession Session(Furnish);
  EXPECT_EQ(WithoutToken(Session.Page()), Fixture("one-map-page.html"));
}

// The part of a page that one control's container holds.
std::string ContainerOf(const std::string& Page, const std::string& Name) {
  size_t Start = Page.find("<div id=\"" + Name + "\" class=\"ov-control\"");
  if (Start == std::string::npos) return "";
  return Page.substr(Start, Page.find("\n", Start) - Start);
}

// Where Name stands in Text as a name of its own (no name character on either side,
// no "." before it).
std::vector<size_t> StandingAlone(const std::string& Text, const std::string& Name) {
  auto IsNamePart = [](char C) {
    return std::isalnum(static_cast<unsigned char>(C)) || C == '_' || C == '$';
  };
  std::vector<size_t> Found;
  for (size_t At = Text.find(Name); At != std::string::npos; At = Text.find(Name, At + 1)) {
    bool Before = At > 0 && (IsNamePart(Text[At - 1]) || Text[At - 1] == '.');
    bool After = At + Name.size() < Text.size() && IsNamePart(Text[At + Name.size()]);
    if (!Before && !After) Found.push_back(At);
  }
  return Found;
}

TEST(SeveralMaps, TheFirstMapIsUnchangedAndALaterOneWritesItsNamesUnderItsNamespace) {
  test::TMapSession One(Furnish);
  test::TMapSession Three(Furnish, {"MAP2", "MAP3"});
  Furnish(Three.Map(0));
  Furnish(Three.Map(1));
  Three.Map(1).SetMarkerClustering(false);
  const std::string Page =
      WithoutToken(*Three.Application().RenderPage(Three.Application().PageId()));

  EXPECT_EQ(ContainerOf(Page, "MAP1"), ContainerOf(WithoutToken(One.Page()), "MAP1"));
  const std::string First = ContainerOf(Page, "MAP1");
  for (const std::string Name : {"MAP2", "MAP3"}) {
    const std::string Map = ContainerOf(Page, Name);
    ASSERT_FALSE(Map.empty()) << Name;
    const std::string N = Name + "_";
    // The maps API is loaded once, by the first map.
    EXPECT_THAT(Map, Not(HasSubstr("/maps/api/js")));
    for (const std::string& Declared :
         {"var " + N + "allmarkers = [];", "function " + N + "createMapMarker(lat, lng,",
          "function " + N + "setHI(pid,pvalue)", N + "setHI(0, lat);",
          N + "Label.prototype.draw = function() {", "function " + Name + "initializeZAver() {",
          "<div id=\"" + Name + "map\"></div>", "map: " + Name + "map,",
          "OrvistaMarkerClustering(\"" + Name + "\", 60, 15, \"" + N + "\");"}) {
      // MAP3 has clustering off.
      if (Name == "MAP2" || Declared.find("OrvistaMarkerClustering") == std::string::npos) {
        EXPECT_THAT(Map, HasSubstr(Declared)) << Name;
      }
    }
    // Every page-wide name the first map writes is written under the namespace here,
    // in the same places: no bare one is left, and members of that name stay.
    for (const char* PageWide : {"allmarkers", "GetMousePos", "Label", "setHI", "syncEventStarted",
                                 "trafficLayer", "mx", "streetviewPanorama", "createMapMarker"}) {
      ASSERT_TRUE(detail::IsPageWideName(PageWide)) << PageWide;
      EXPECT_THAT(StandingAlone(Map, PageWide), testing::IsEmpty()) << Name << " " << PageWide;
      EXPECT_EQ(StandingAlone(Map, N + PageWide).size(), StandingAlone(First, PageWide).size())
          << Name << " " << PageWide;
    }
    EXPECT_THAT(Map, HasSubstr(".setMap(" + Name + "map)"));
    // A regular expression's flag is no name.
    EXPECT_THAT(Map, HasSubstr("function " + N + "g(Lat, Lon)"));
    EXPECT_THAT(Map, HasSubstr("String(pvalue).replace(/%/g, \"%25\")"));
  }
  EXPECT_THAT(Page, HasSubstr("MAP3initializeZAver();"));
  EXPECT_TRUE(Three.Application().HasCallBack("MAP3.DoOnAsyncMarkerClick"));
}

// Beside Google's API as on the local engine, the page loads the API once, with the
// first map; each clustered map asks for the clustering script, which loads its
// library once.
TEST(SeveralMaps, GooglesApiIsLoadedOnceForAllTheMaps) {
  test::ScopedSettings Google([](auto& S) { S.MapsEndpoint = "https://maps.googleapis.com"; });
  test::TMapSession Session(Furnish, {"MAP2"});
  Session.Map(0).SetMarkerClustering(true);
  const std::string Page = *Session.Application().RenderPage(Session.Application().PageId());
  auto Count = [&Page](const std::string& Text) {
    size_t N = 0;
    for (size_t At = Page.find(Text); At != std::string::npos; At = Page.find(Text, At + 1))
      ++N;
    return N;
  };
  EXPECT_EQ(Count("https://maps.googleapis.com/maps/api/js?"), 1u);
  EXPECT_THAT(ContainerOf(Page, "MAP1"), HasSubstr("https://maps.googleapis.com/maps/api/js?"));
  EXPECT_EQ(Count("/maps/clustering.js\"></script>"), 2u);
  EXPECT_THAT(ContainerOf(Page, "MAP2"),
              HasSubstr("OrvistaMarkerClustering(\"MAP2\", 60, 15, \"MAP2_\");"));
}

// Each map's commands reach its own script, in the order they were queued, whichever
// map's handler queues them; a text inside a command is never renamed.
TEST(SeveralMaps, CommandsCarryTheNamespaceOfTheMapTheyAreFor) {
  test::TMapSession Session({}, {"MAP2"});
  TOrvista& First = Session.Map();
  TOrvista& Second = Session.Map(0);
  TMarker* Marker = Second.Markers()->Add(1, 2, "allmarkers g");
  std::vector<std::string> Sent = Session.Callback([&] {
    Second.MapOptions()->SetZoomMap(4);
    First.MapOptions()->SetZoomMap(5);
    Second.CreateMapMarker(Marker);
    Second.ExecJScript("trafficLayer.setMap(MAP2map); x.allmarkers = allmarkers;");
    Second.RemoveDirections();
    First.DeleteAllMapMarker();
  });
  ASSERT_EQ(Sent.size(), 6u);
  EXPECT_EQ(Sent[0], test::Wrapped("MAP2_setzoommap(4);"));
  EXPECT_EQ(Sent[1], test::Wrapped("setzoommap(5);"));
  EXPECT_THAT(Sent[2],
              testing::StartsWith("<![CDATA[MAP2_createMapMarker(\"1\", \"2\", \"allmarkers g\","));
  EXPECT_EQ(Sent[3],
            test::Wrapped("MAP2_trafficLayer.setMap(MAP2map); x.allmarkers = MAP2_allmarkers;"));
  EXPECT_EQ(Sent[4],
            test::Wrapped("if (MAP2_directionsDisplay) MAP2_directionsDisplay.setMap(null);"));
  EXPECT_EQ(Sent[5], test::Wrapped("deleteAllMapMarker();"));
}

// Every name the page template declares at its top level is either written with the
// HTML name or one of the page-wide names a later map renames: a name added to the
// template and not to that list would be shared by every map of the page.
TEST(SeveralMaps, EveryNameTheTemplateDeclaresIsTheMapsOwnOrRenamed) {
  std::string Template(detail::kPageTemplate);
  for (char& C : Template)
    if (C == '\r') C = '\n';
  const std::regex Declaration("(^|\n)(function|var) ([A-Za-z_$][A-Za-z0-9_$%]*)");
  int Declared = 0;
  for (std::sregex_iterator It(Template.begin(), Template.end(), Declaration), End; It != End;
       ++It, ++Declared) {
    const std::string Name = (*It)[3];
    if (Name.starts_with("%htmlname%")) continue;
    EXPECT_TRUE(detail::IsPageWideName(Name)) << Name;
  }
  EXPECT_GT(Declared, 40);
  // Names the template assigns without declaring them, and the bridge's writer.
  for (const char* Name : {"elmap", "setHI"})
    EXPECT_TRUE(detail::IsPageWideName(Name)) << Name;
}

TEST(SeveralMaps, NamespacingRenamesOnlyNamesStandingAsNames) {
  const std::pair<const char*, const char*> Cases[] = {
      {"deleteMapMarker(2);", "N_deleteMapMarker(2);"},
      {"allmarkers[0].setMap(null); marker.allmarkers",
       "N_allmarkers[0].setMap(null); marker.allmarkers"},
      {"Label.prototype = new google.maps.OverlayView();",
       "N_Label.prototype = new google.maps.OverlayView();"},
      {"allmarkers2 + myallmarkers + $mx + mx_", "allmarkers2 + myallmarkers + $mx + mx_"},
      {"f(\"g\", 'mx \\' my', `Label`) + g(1, 2)", "f(\"g\", 'mx \\' my', `Label`) + N_g(1, 2)"},
      {"// allmarkers\rmx = 0; /* my */ my = 1;", "// allmarkers\rN_mx = 0; /* my */ N_my = 1;"},
      {"s.replace(/[/g]mx/g, '') + mx / my / 2", "s.replace(/[/g]mx/g, '') + N_mx / N_my / 2"},
      {"x = 1e5 + 0x1f + 2.5e-3;g();", "x = 1e5 + 0x1f + 2.5e-3;N_g();"},
      {"obj . mx; if (!syncEventStarted) {", "obj . mx; if (!N_syncEventStarted) {"},
      {"unterminated('mx", "unterminated('mx"},
  };
  for (const auto& [Script, Expected] : Cases)
    EXPECT_EQ(detail::Namespaced(Script, "N_"), Expected) << Script;
}

} // namespace
