// Edits and drawn shapes posted through the real host: sound geometry updates or
// extends the model before the handler runs; unsound geometry is refused with a log
// line, the model unchanged and the session going on. And a page without editing
// or drawing carries none of it.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "orvista/IWOrvistaDrawing.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"
#include "services/providers/ServiceLog.h"
#include "support/MapSession.h"

using namespace orvista;

namespace {
// The map of the tests: an editable polyline (0), a plain one (1), an editable circle
// (polygon 0) and an editable rectangle (polygon 1).
void AddShapes(TOrvista& Map) {
  // The order of the Add calls below fixes the positions the tests post as Index. Polylines and
  // polygons are counted apart, so both lists start at 0.
  TPath Line;
  Line.Add(48.86, 2.26);
  Line.Add(48.86, 2.32);
  // This line takes the sound edits posted with Index 0. The next one, added from its path alone,
  // is refused as not editable.
  Map.Polylines()->Add(true, true, false, nullptr, &Line, 0, 255, 3, true, 0);
  Map.Polylines()->Add(&Line);
  TMapPolygon* Circle = Map.Polygons()->Add()->Polygon();
  Circle->SetPolygonType(ptCircle);
  Circle->SetEditable(true);
  Circle->Center()->SetLatitude(48.85);
  Circle->Center()->SetLongitude(2.27);
  // A later edit stores 513 here, while the refused edits must leave 300.
  Circle->SetRadius(300);
  TMapPolygon* Box = Map.Polygons()->Add()->Polygon();
  Box->SetPolygonType(ptRectangle);
  Box->SetEditable(true);
}

// Each test gets a new session holding the shapes of AddShapes and its own log. Tests send what
// the page would send through Post, then read the model back through PathOf, Line and Shape.
class DrawingEvents : public ::testing::Test {
protected:
  void SetUp() override {
    // The sink captures this fixture. It is set after the members are built, so lines logged while
    // Session starts do not reach Logged.
    services::SetServiceLogSink([this](const std::string& Line) { Logged.push_back(Line); });
  }
  // Taken out before the fixture is destroyed, since the sink would otherwise go on writing to a
  // vector that no longer exists.
  void TearDown() override { services::SetServiceLogSink(nullptr); }

  // Raises MAP1's callback with the given request parameters, as the drawing module does.
  platform::TIWRequestResult Post(const std::string& CallBack,
                                  std::vector<std::pair<std::string, std::string>> Fields) {
    // Every entry is one Name=Value string. The page token and the callback name come first, then
    // the fields of the test in the order given.
    TStringList Params;
    Params.Add(std::string(platform::IWFieldToken) + "=" + Session.Application().PageToken());
    Params.Add(std::string(platform::IWFieldCallBack) + "=MAP1." + CallBack);
    for (auto& [Name, Value] : Fields)
      Params.Add(Name + "=" + Value);
    return Session.Application().ProcessCallBack(Params);
  }

  // std::to_string writes six decimals, so 48.5 reads "48.500000" and a change below the sixth
  // decimal would not show. Every point ends with a semicolon, the last one too.
  std::string PathOf(const TPath& Path) {
    std::string Text;
    for (int I = 0; I < Path.Count(); ++I)
      Text += std::to_string(Path.Point(I).Latitude) + "," +
              std::to_string(Path.Point(I).Longitude) + ";";
    return Text;
  }
  TPolyline& Line(int I) { return *Session.Map().Polylines()->GetItem(I)->Polyline(); }
  TMapPolygon& Shape(int I) { return *Session.Map().Polygons()->GetItem(I)->Polygon(); }

  // Declared before Session so that it is built first and destroyed last.
  std::vector<std::string> Logged;
  test::TMapSession Session{AddShapes};
};
} // namespace

TEST_F(DrawingEvents, AnEditUpdatesTheModelBeforeTheHandlerWhichSeesItsItemIndex) {
  std::string SeenPath;
  // The value -1 stands until the handler runs, which shows whether it was called.
  int32_t SeenIndex = -1;
  Session.Map().OnAsyncPolylineEdit = [&](TObject*, TStrings*, int32_t ItemIndex,
                                          TPolyline* Polyline) {
    // The path is copied inside the handler. Read after Post returns, it would look the same even
    // if the model had been updated after the handler.
    SeenIndex = ItemIndex;
    SeenPath = PathOf(*Polyline->Path());
  };
  auto Result =
      Post("DoOnAsyncPolylineEdit",
           {{"Index", "0"}, {"Kind", "polyline"}, {"Path", "48.5,2.5;48.6,2.6;1e-1,-180"}});
  EXPECT_EQ(Result.Outcome, platform::TIWRequestOutcome::Ok);
  EXPECT_EQ(SeenIndex, Line(0).ItemIndex());
  // The third point was posted as "1e-1,-180": exponent form is read as a number, and -180 itself
  // is still within the range.
  EXPECT_EQ(SeenPath, "48.500000,2.500000;48.600000,2.600000;0.100000,-180.000000;");
  EXPECT_TRUE(Logged.empty());

  // Unassigned, the model is updated all the same; and the next update from the server
  // carries the user's path.
  Session.Map().OnAsyncPolylineEdit = nullptr;
  // This post carries no Kind field, unlike the first one, and the edit is taken all the same.
  Post("DoOnAsyncPolylineEdit", {{"Index", "0"}, {"Path", "10,20;11,21"}});
  EXPECT_EQ(PathOf(*Line(0).Path()), "10.000000,20.000000;11.000000,21.000000;");
  auto Scripts = Session.Callback([&] { Session.Map().UpdateMapPolyline(&Line(0)); });
  ASSERT_EQ(Scripts.size(), 1u);
  // The script writes each point as g(latitude,longitude), so the text looked for can only come
  // from the path posted just before.
  EXPECT_NE(Scripts[0].find("[g(10,20),g(11,21)]"), std::string::npos) << Scripts[0];
}

TEST_F(DrawingEvents, CircleAndRectangleEditsStoreTheirCentreRadiusAndBounds) {
  int32_t Seen = -1;
  Session.Map().OnAsyncPolygonEdit = [&](TObject*, TStrings*, int32_t ItemIndex, TMapPolygon*) {
    Seen = ItemIndex;
  };
  Post("DoOnAsyncPolygonEdit",
       {{"Index", "0"}, {"Kind", "circle"}, {"Center", "48.8,2.2"}, {"Radius", "512.6"}});
  EXPECT_EQ(Seen, Shape(0).ItemIndex());
  EXPECT_DOUBLE_EQ(Shape(0).Center()->Latitude(), 48.8);
  EXPECT_DOUBLE_EQ(Shape(0).Center()->Longitude(), 2.2);
  // The posted 512.6 is rounded to the nearest whole number; cutting off the decimals would give
  // 512.
  EXPECT_EQ(Shape(0).Radius(), 513);
  Post("DoOnAsyncPolygonEdit", {{"Index", "1"}, {"Kind", "rectangle"}, {"Bounds", "1,2,3,4"}});
  EXPECT_EQ(Seen, Shape(1).ItemIndex());
  // Bounds are posted as south, west, north, east. From "1,2,3,4" the south-west corner takes
  // longitude 2 and the north-east corner latitude 3.
  EXPECT_DOUBLE_EQ(Shape(1).Bounds()->SouthWest()->Longitude(), 2);
  EXPECT_DOUBLE_EQ(Shape(1).Bounds()->NorthEast()->Latitude(), 3);
  EXPECT_TRUE(Logged.empty());
}

TEST_F(DrawingEvents, UnsoundEditsAreRefusedWithALogLineAndTheModelStays) {
  std::string Million;
  for (int I = 0; I < 1'000'000; ++I)
    Million += "1,1;";
  // The last semicolon goes, so the text holds exactly 1000000 points with no empty one at the
  // end.
  Million.pop_back();
  // Logged is here the fragment the log line must contain, not the fixture's list of lines.
  struct TCase {
    const char* CallBack;
    std::vector<std::pair<std::string, std::string>> Fields;
    const char* Logged;
  };
  // Points are counted from 0 in the log, so the NaN in "1,2;NaN,3" is at point 1. Index 2 is one
  // past the two polylines, and "0x1" is not taken as 1. Polygon 0 is a circle, so rectangle
  // bounds are of another kind. In "5,2,3,4" the south, 5, is above the north, 3. "1e999" is too
  // large for a double and counts as not finite.
  const TCase Cases[] = {
      {"DoOnAsyncPolylineEdit",
       {{"Index", "0"}, {"Path", "1,2;NaN,3"}},
       "not two finite numbers at point 1"},
      {"DoOnAsyncPolylineEdit", {{"Index", "0"}, {"Path", "1,2;Infinity,3"}}, "not two finite"},
      {"DoOnAsyncPolylineEdit", {{"Index", "0"}, {"Path", "1,2;3,inf"}}, "not two finite"},
      {"DoOnAsyncPolylineEdit", {{"Index", "0"}, {"Path", "1,2;91,3"}}, "latitude beyond 90"},
      {"DoOnAsyncPolylineEdit", {{"Index", "0"}, {"Path", "1,2;3,180.5"}}, "longitude beyond 180"},
      {"DoOnAsyncPolylineEdit", {{"Index", "0"}, {"Path", "1,2;3,"}}, "not two finite"},
      {"DoOnAsyncPolylineEdit", {{"Index", "0"}, {"Path", "1,2"}}, "1 points (at least 2)"},
      {"DoOnAsyncPolylineEdit",
       {{"Index", "0"}, {"Path", Million}},
       "1000000 points (at most 100000)"},
      {"DoOnAsyncPolylineEdit",
       {{"Index", "2"}, {"Path", "1,2;3,4"}},
       "no polyline at that position"},
      {"DoOnAsyncPolylineEdit", {{"Index", "-1"}, {"Path", "1,2;3,4"}}, "no polyline"},
      {"DoOnAsyncPolylineEdit", {{"Index", "0x1"}, {"Path", "1,2;3,4"}}, "no polyline"},
      {"DoOnAsyncPolylineEdit", {{"Index", "1"}, {"Path", "1,2;3,4"}}, "polyline is not editable"},
      {"DoOnAsyncPolygonEdit",
       {{"Index", "0"}, {"Kind", "rectangle"}, {"Bounds", "1,2,3,4"}},
       "another kind"},
      {"DoOnAsyncPolygonEdit",
       {{"Index", "0"}, {"Kind", "circle"}, {"Center", "1,2"}, {"Radius", "-5"}},
       "radius outside"},
      {"DoOnAsyncPolygonEdit",
       {{"Index", "0"}, {"Kind", "circle"}, {"Center", "1,2"}, {"Radius", "nan"}},
       "radius that is not"},
      {"DoOnAsyncPolygonEdit",
       {{"Index", "0"}, {"Kind", "circle"}, {"Center", "1,2"}, {"Radius", "3e7"}},
       "radius outside"},
      {"DoOnAsyncPolygonEdit",
       {{"Index", "1"}, {"Kind", "rectangle"}, {"Bounds", "5,2,3,4"}},
       "south lies north"},
      {"DoOnAsyncPolygonEdit",
       {{"Index", "1"}, {"Kind", "rectangle"}, {"Bounds", "1,2,3"}},
       "four finite"},
      {"DoOnAsyncPolygonEdit", {{"Index", "9"}, {"Kind", "circle"}}, "no polygon at that position"},
      {"DoOnAsyncOverlayComplete",
       {{"Kind", "polygon"}, {"Path", "1,2;3,4;5,1e999"}},
       "not two finite"},
      {"DoOnAsyncOverlayComplete",
       {{"Kind", "marker"}, {"Position", "-90.1,0"}},
       "latitude beyond 90"},
      {"DoOnAsyncOverlayComplete", {{"Kind", "hexagon"}}, "no kind that is drawn"},
  };
  // Taken once before all the cases, so the comparison after the loop covers every refused edit.
  const std::string Before = PathOf(*Line(0).Path());
  for (const TCase& Case : Cases) {
    // Emptied for each case, so the one line expected below belongs to this post.
    Logged.clear();
    auto Result = Post(Case.CallBack, Case.Fields);
    // A refusal still answers Ok: it is told by the log line and not by the outcome of the
    // request.
    EXPECT_EQ(Result.Outcome, platform::TIWRequestOutcome::Ok) << Case.Logged;
    // An ASSERT, because the checks below read Logged[0], which must exist.
    ASSERT_EQ(Logged.size(), 1u) << Case.Logged;
    EXPECT_NE(Logged[0].find("orvista: MAP1: "), std::string::npos) << Logged[0];
    EXPECT_NE(Logged[0].find(" refused: "), std::string::npos) << Logged[0];
    EXPECT_NE(Logged[0].find(Case.Logged), std::string::npos) << Logged[0];
  }
  EXPECT_EQ(PathOf(*Line(0).Path()), Before);
  EXPECT_EQ(Shape(0).Radius(), 300);
  // Still the two polygons of AddShapes and no marker: the refused drawn shapes were not added
  // either.
  EXPECT_EQ(Session.Map().Polygons()->Count(), 2);
  EXPECT_EQ(Session.Map().Markers()->Count(), 0);
  // The session goes on: a sound edit after all of them is taken.
  Post("DoOnAsyncPolylineEdit", {{"Index", "0"}, {"Path", "5,6;7,8"}});
  EXPECT_EQ(PathOf(*Line(0).Path()), "5.000000,6.000000;7.000000,8.000000;");
}

TEST_F(DrawingEvents, ADrawnShapeJoinsTheModelWithTheItemIndexItWasAnnouncedWith) {
  std::vector<TDrawnShape> Seen;
  // The handler holds this by reference, so setting it later turns the same handler from accepting
  // to declining.
  bool Decline = false;
  Session.Map().OnAsyncOverlayComplete = [&](TObject*, TStrings*, const TDrawnShape& Shape,
                                             bool& Accept) {
    Seen.push_back(Shape);
    Accept = !Decline;
  };
  std::vector<std::string> Scripts;
  // Draw keeps the response body of each post, and the handler adds one shape per post, so
  // Scripts[N] and Seen[N] belong to the same drawing.
  auto Draw = [&](std::vector<std::pair<std::string, std::string>> Fields) {
    auto Result = Post("DoOnAsyncOverlayComplete", std::move(Fields));
    Scripts.push_back(Result.Body);
  };
  Draw({{"Kind", "polygon"}, {"Path", "1,2;3,4;5,6"}});
  Draw({{"Kind", "circle"}, {"Center", "1,2"}, {"Radius", "250"}});
  Draw({{"Kind", "rectangle"}, {"Bounds", "1,2,3,4"}});
  Draw({{"Kind", "polyline"}, {"Path", "1,2;3,4"}});
  Draw({{"Kind", "marker"}, {"Position", "7,8"}});
  Decline = true;
  // The same polygon as the first one, so only the handler's answer can make the result differ.
  Draw({{"Kind", "polygon"}, {"Path", "1,2;3,4;5,6"}});

  // Six and not five: the handler is asked about the declined shape too.
  ASSERT_EQ(Seen.size(), 6u);
  TPolygons& Polygons = *Session.Map().Polygons();
  // Two polygons from AddShapes plus the drawn polygon, circle and rectangle make 5. New ones go
  // to the end, at positions 2 to 4.
  ASSERT_EQ(Polygons.Count(), 5);
  EXPECT_EQ(Seen[0].Kind, dmPolygon);
  EXPECT_EQ(Seen[0].ItemIndex, Polygons.GetItem(2)->Polygon()->ItemIndex());
  EXPECT_EQ(PathOf(*Polygons.GetItem(2)->Polygon()->Path()),
            "1.000000,2.000000;3.000000,4.000000;5.000000,6.000000;");
  EXPECT_EQ(Seen[1].ItemIndex, Polygons.GetItem(3)->Polygon()->ItemIndex());
  EXPECT_EQ(Polygons.GetItem(3)->Polygon()->PolygonType(), ptCircle);
  EXPECT_EQ(Polygons.GetItem(3)->Polygon()->Radius(), 250);
  EXPECT_EQ(Polygons.GetItem(4)->Polygon()->PolygonType(), ptRectangle);
  EXPECT_DOUBLE_EQ(Polygons.GetItem(4)->Polygon()->Bounds()->NorthEast()->Longitude(), 4);
  // Two polylines from AddShapes plus the drawn one, which is therefore at position 2.
  ASSERT_EQ(Session.Map().Polylines()->Count(), 3);
  EXPECT_EQ(Seen[3].ItemIndex, Line(2).ItemIndex());
  ASSERT_EQ(Session.Map().Markers()->Count(), 1);
  EXPECT_EQ(Seen[4].ItemIndex, 0);
  // Each accepted shape is drawn as the model's overlay; the declined one is not.
  EXPECT_NE(Scripts[0].find("createMapPolygon("), std::string::npos);
  EXPECT_NE(Scripts[1].find("\"circle\""), std::string::npos);
  EXPECT_NE(Scripts[3].find("createMapPolyline("), std::string::npos);
  EXPECT_NE(Scripts[4].find("createMapMarker("), std::string::npos);
  EXPECT_EQ(Scripts[5].find("createMapPolygon("), std::string::npos);
}

TEST(DrawingPage, OnlyAPageThatEditsOrDrawsCarriesTheModuleAndItsCallbacks) {
  // Posts the callback without Index or Path and looks at the outcome alone. A refused edit also
  // answers Ok, so anything else means that the page does not know the callback.
  auto Registered = [](test::TMapSession& Session) {
    TStringList Params;
    Params.Add(std::string(platform::IWFieldToken) + "=" + Session.Application().PageToken());
    Params.Add(std::string(platform::IWFieldCallBack) + "=MAP1.DoOnAsyncPolylineEdit");
    return Session.Application().ProcessCallBack(Params).Outcome == platform::TIWRequestOutcome::Ok;
  };
  test::TMapSession Plain([](TOrvista& Map) {
    TPath Line;
    Line.Add(1, 2);
    Map.Polylines()->Add(&Line);
    Map.Drawing()->SetStrokeColor(0); // options alone do not make a page draw
  });
  EXPECT_EQ(Plain.Page().find("drawing.js"), std::string::npos);
  EXPECT_FALSE(Registered(Plain));

  // No drawing option is set here: the editable shapes alone bring in the module, with an empty
  // mode and the default colours.
  test::TMapSession Editable(AddShapes);
  EXPECT_NE(Editable.Page().find("/maps/drawing.js\"></script>"), std::string::npos);
  EXPECT_NE(Editable.Page().find("OVDrawing.attach(\"MAP1\",{mode:\"\",toolbar:false,"
                                 "stroke:\"#0033CC\",fill:\"#3366FF\",width:3});"),
            std::string::npos);
  EXPECT_TRUE(Registered(Editable));

  test::TMapSession Drawing([](TOrvista& Map) {
    Map.Drawing()->SetMode(dmRectangle);
    // The low byte of the colour is red, so 0x0000FF is written as #FF0000.
    Map.Drawing()->SetFillColor(0x0000FF);
  });
  EXPECT_NE(Drawing.Page().find("{mode:\"rectangle\",toolbar:false,stroke:\"#0033CC\","
                                "fill:\"#FF0000\""),
            std::string::npos);
  // During a callback the mode and toolbar go to the page at once.
  auto Scripts = Drawing.Callback([&] {
    Drawing.Map().Drawing()->SetMode(dmNone);
    Drawing.Map().Drawing()->SetToolbar(true);
  });
  // One script for each setter, in the order of the calls; dmNone is written as an empty mode. The
  // test of window.OVDrawing skips the call where the module is not loaded.
  ASSERT_EQ(Scripts.size(), 2u);
  EXPECT_EQ(Scripts[0], "<![CDATA[window.OVDrawing&&OVDrawing.setMode(\"MAP1\",\"\");]]>");
  EXPECT_EQ(Scripts[1], "<![CDATA[window.OVDrawing&&OVDrawing.setToolbar(\"MAP1\",true);]]>");
}
