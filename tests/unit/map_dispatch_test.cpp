/*
 * Sends state records to a map control and checks what comes out: which handler runs, the typed
 * arguments it gets, the options that change and the scripts in the reply. In most tests a session
 * posts a record with a callback name, so that the control reads the record first and raises the
 * event after. Others call SetValue and then Submit or a DoOnAsync method directly, which works
 * because the parsed fields stay in the control between the calls. The CommandChannel tests go the
 * other way, from the control to the page, where scripts are delivered only while a callback runs.
 */
#include <gtest/gtest.h>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaMarkers.h"
#include "support/MapSession.h"
#include "support/StateRecord.h"
#include "support/TestSupport.h"

using namespace orvista;
using namespace orvista::detail; // the state record's field names
using test::Wrapped;

namespace {
// Takes only the fields a test cares about. Record({}) names none and is still a complete record
// that the control accepts, unlike a text with too few fields.
std::string Record(std::initializer_list<std::pair<detail::TStateField, std::string>> Fields) {
  return test::StateRecord(Fields);
}
} // namespace

TEST(EventDispatch, ParsesTheRecordUnderEitherSeparator) {
  for (char Separator : {'.', ','}) {
    // The numbers in the record use a point in both passes, so a parser that followed the
    // process-wide separator would fail on "1.5" in the ',' pass.
    test::ScopedDecimalSeparator Scope(Separator);
    test::TMapSession Session;
    double Latitude = 0;
    int32_t X = 0;
    // Starts as the value that is not expected, so the mbLeft check below cannot pass unless the
    // handler ran.
    TMouseButton Button = mbRight;
    Session.Map().OnAsyncMapClick = [&](TObject* Sender, TStrings*, double Lat, double, int32_t PX,
                                        int32_t, TMouseButton B) {
      EXPECT_EQ(Sender, &Session.Map());
      Latitude = Lat;
      X = PX;
      Button = B;
    };
    auto Result = Session.Post(
        "MAP1.DoOnAsyncMapClick",
        Record(
            {{sfLatitude, "1.5"}, {sfLongitude, "-2e-7"}, {sfPointerX, "120"}, {sfButton, "0"}}));
    ASSERT_EQ(Result.Outcome, platform::TIWRequestOutcome::Ok) << Result.Error;
    EXPECT_EQ(Latitude, 1.5);
    EXPECT_EQ(X, 120);
    EXPECT_EQ(Button, mbLeft);
  }
}

TEST(EventDispatch, TypedArgumentsOfEachKind) {
  test::TMapSession Session;
  TOrvista& Map = Session.Map();
  std::vector<std::string> Seen;
  Map.OnAsyncOrvistaError = [&](TObject*, TStrings* Params, TErrorType E) {
    // Params is set here because the page reports the error in a callback. It is null when the
    // control raises the same event itself, as the test without a session shows.
    Seen.push_back("error " + std::to_string(E) + (Params ? " params" : ""));
  };
  Map.OnAsyncPolygonClick = [&](TObject*, TStrings*, int32_t Id, TMouseButton B) {
    Seen.push_back("polygon " + std::to_string(Id) + " " + std::to_string(B));
  };
  Map.OnAsyncMarkerDragEnd = [&](TObject*, TStrings*, const std::string& Title, int32_t Id,
                                 double Lat, double) {
    Seen.push_back("drag " + Title + " " + std::to_string(Id) + " " + FormatGeneral(Lat));
  };
  Map.OnAsyncBoundsRetrieved = [&](TObject*, TStrings*, TBounds* B) {
    // Takes one coordinate from each corner, so swapped corners would give other numbers than 10
    // and -20.25.
    Seen.push_back("bounds " + FormatGeneral(B->NorthEast()->Latitude()) + " " +
                   FormatGeneral(B->SouthWest()->Longitude()));
  };
  Map.OnAsyncMapTypeChange = [&](TObject*, TStrings*, int32_t Type) {
    Seen.push_back("type " + std::to_string(Type));
  };
  Session.Post("MAP1.DoOnAsyncZAverError", Record({{sfErrorType, "4"}}));
  Session.Post("MAP1.DoOnAsyncPolygonClick", Record({{sfPolygonIndex, "3"}, {sfButton, "1"}}));
  // A title keeps its "^" and "%": the writer in the page escapes them.
  Session.Post(
      "MAP1.DoOnAsyncMarkerDragEnd",
      Record({{sfMarkerTitle, "a%5Eb%25c \"d\""}, {sfMarkerIndex, "2"}, {sfLatitude, "48.5"}}));
  Session.Post("MAP1.DoOnAsyncBoundsRetrieved",
               Record({{sfNorthEastLatitude, "10"}, {sfSouthWestLongitude, "-20.25"}}));
  Session.Post("MAP1.DoOnAsyncMapTypeChange", Record({{sfMapType, "2"}}));
  // One list for all five posts checks their order too, and that no post raised a second of these
  // handlers.
  EXPECT_EQ(Seen,
            (std::vector<std::string>{"error 4 params", "polygon 3 1", "drag a^b%c \"d\" 2 48.5",
                                      "bounds 10 -20.25", "type 2"}));
  // The last post also changed the control: map type 2 reached the handler as a plain number and
  // reads as mtHybrid in the options.
  EXPECT_EQ(Map.MapOptions()->MapType(), mtHybrid);
}

TEST(EventDispatch, OptionsFollowTheBrowser) {
  test::TMapSession Session;
  TOrvista& Map = Session.Map();
  // Returns a copy of the body, since the next post replaces LastResult. The parameter hides the
  // Record function inside the lambda only; the calls below still build their argument with the
  // function.
  auto Post = [&](const std::string& CallBack, const std::string& Record) {
    Session.Post(CallBack, Record);
    EXPECT_EQ(Session.LastResult.Outcome, platform::TIWRequestOutcome::Ok)
        << Session.LastResult.Error;
    return Session.LastResult.Body;
  };
  std::string Body = Post("MAP1.DoOnAsyncMapMoveEnd",
                          Record({{sfCenterLatitude, "50.1"}, {sfCenterLongitude, "8.6"}}));
  EXPECT_EQ(Map.MapOptions()->DefaultLatitude(), 50.1);
  EXPECT_EQ(Map.MapOptions()->DefaultLongitude(), 8.6);
  EXPECT_EQ(Body.find("<execute>"), std::string::npos) << Body; // nothing sent back
  Body = Post("MAP1.DoOnAsyncMapCenterChange",
              Record({{sfCenterLatitude, "51"}, {sfCenterLongitude, "9"}}));
  EXPECT_EQ(Map.MapOptions()->DefaultLatitude(), 51);
  EXPECT_EQ(Body.find("<execute>"), std::string::npos);
  // A zoom change, unlike a new centre, is answered with a script: 12 goes into the options and
  // comes back to the page as setzoommap(12).
  Body = Post("MAP1.DoOnAsyncMapZoomChange", Record({{sfZoomLevel, "12"}}));
  EXPECT_EQ(Map.MapOptions()->ZoomMap(), 12);
  EXPECT_NE(Body.find("<execute><![CDATA[setzoommap(12);]]></execute>"), std::string::npos) << Body;
  Post("MAP1.DoOnAsyncStreetViewMove",
       Record({{sfStreetViewLatitude, "40.5"}, {sfStreetViewLongitude, "-3.5"}}));
  EXPECT_EQ(Map.StreetViewOptions()->DefaultLatitude(), 40.5);
  EXPECT_EQ(Map.StreetViewOptions()->DefaultLongitude(), -3.5);
}

TEST(EventDispatch, TilesLoadedCreatesTheModelOnce) {
  // Two markers exist before the page reports its tiles, so the first callback has to create
  // exactly two.
  test::TMapSession Session([](TOrvista& Map) {
    Map.Markers()->Add();
    Map.Markers()->Add();
  });
  TOrvista& Map = Session.Map();
  int Finished = 0;
  Map.OnAsyncDownloadFinish = [&](TObject*, TStrings*) { ++Finished; };
  std::string First = Session.Post("MAP1.DoOnAsyncMapTilesLoad", Record({})).Body;
  EXPECT_TRUE(Map.LaunchFinished());
  EXPECT_EQ(Finished, 1);
  size_t Created = 0;
  // Searching on from I + 1 steps past the match just counted; without it the loop would find the
  // same call for ever.
  for (size_t I = First.find("createMapMarker("); I != std::string::npos;
       I = First.find("createMapMarker(", I + 1))
    ++Created;
  EXPECT_EQ(Created, 2u) << First;
  // The launch is already finished, so the same callback now sends no script and does not raise
  // the event again.
  std::string Second = Session.Post("MAP1.DoOnAsyncMapTilesLoad", Record({})).Body;
  EXPECT_EQ(Second.find("<execute>"), std::string::npos);
  EXPECT_EQ(Finished, 1);
  // A submit starts the page anew: the next tiles-loaded callback creates again.
  Map.Submit("whatever");
  EXPECT_FALSE(Map.LaunchFinished());
}

TEST(EventDispatch, StreetViewOpensAtLoadWhenVisible) {
  test::TMapSession Session;
  Session.Map().StreetViewOptions()->SetVisible(true); // outside a callback: sends nothing
  Session.Map().OnAsyncDownloadFinish = [](TObject*, TStrings*) {};
  std::string Body = Session.Post("MAP1.DoOnAsyncMapTilesLoad", Record({})).Body;
  // The test sets nothing but the visibility, so these coordinates are the defaults of the street
  // view options.
  EXPECT_NE(Body.find("showStreetview(\"48.85904\", \"2.294297\", 0, 0, 0 );"), std::string::npos)
      << Body;
}

// A record the control must refuse, with a name that tells in a failure message which pass of the
// loop it came from.
struct BadRecord {
  const char* Name;
  std::string Record;
};

TEST(EventDispatch, BadRecordsFailTheCallbackAndTheSessionGoesOn) {
  // The short record has five fields between its "^" signs, fewer than the control reads. The
  // overflow case, 99999999999, is above 2147483647, the largest value of the int32_t that
  // handlers receive as an index.
  const BadRecord Cases[] = {
      {"empty number field", Record({{sfLongitude, ""}})},
      {"too few fields", "1^2^3^4^5"},
      {"text in a number", Record({{sfCenterLongitude, "north"}})},
      {"error code out of range", Record({{sfErrorType, "9"}})},
      {"button out of range", Record({{sfButton, "3"}})},
      {"integer overflow", Record({{sfMarkerIndex, "99999999999"}})},
  };
  for (const auto& Case : Cases) {
    // A new session for each case keeps the fields left by one bad record away from the next.
    test::TMapSession Session;
    int Raised = 0;
    // The idle event passes on no field of the record. That it still fails shows that the whole
    // record is read before any event is raised, whichever field is bad.
    Session.Map().OnAsyncMapIdle = [&](TObject*, TStrings*) { ++Raised; };
    auto Result = Session.Post("MAP1.DoOnAsyncMapIdle", Case.Record);
    EXPECT_EQ(Result.Outcome, platform::TIWRequestOutcome::HandlerFailed) << Case.Name;
    EXPECT_EQ(Raised, 0) << Case.Name;
    // The same session must take a good record afterwards; Raised goes to 1 only now.
    Result = Session.Post("MAP1.DoOnAsyncMapIdle", Record({}));
    EXPECT_EQ(Result.Outcome, platform::TIWRequestOutcome::Ok) << Case.Name;
    EXPECT_EQ(Raised, 1) << Case.Name;
  }
}

// Fields are stored one by one as they are read, and an exception does not undo those already
// stored. A caller that catches the error therefore goes on with a mix of new and old values.
TEST(EventDispatch, FieldsBeforeABadOneKeepTheirNewValues) {
  TOrvista Map(nullptr);
  double Lat = 0, Lon = 0;
  Map.OnAsyncMapMouseMove = [&](TObject*, TStrings*, double A, double B, int32_t, int32_t) {
    Lat = A;
    Lon = B;
  };
  Map.SetValue(Record({{sfLatitude, "7"}, {sfLongitude, "8"}}));
  EXPECT_THROW(Map.SetValue(Record({{sfLatitude, "1"}, {sfLongitude, "x"}})), EConvertError);
  // 3 and 4 replace the latitude and longitude stored before, then the missing fields raise
  // EListError. The event below therefore reports 3 and 4, not the 7 and 8 of the last record that
  // was read to its end.
  EXPECT_THROW(Map.SetValue("3^4^5"), EListError);
  Map.DoOnAsyncMapMouseMove(nullptr);
  EXPECT_EQ(Lat, 3); // field 0 of the short record was stored
  EXPECT_EQ(Lon, 4);
  Map.SetValue(""); // changes nothing
  Map.DoOnAsyncMapMouseMove(nullptr);
  EXPECT_EQ(Lat, 3);
}

// Submit needs no session here. It picks the event by name without regard to letter case and takes
// the arguments from the record stored by SetValue, so one record serves all three events.
TEST(EventDispatch, SubmitRaisesTheNamedSynchronousEvent) {
  TOrvista Map(nullptr);
  std::vector<std::string> Seen;
  Map.OnMapClick = [&](TObject*, double Lat, double, int32_t X, int32_t) {
    Seen.push_back("map " + FormatGeneral(Lat) + " " + std::to_string(X));
  };
  Map.OnPolylineDblClick = [&](TObject*, int32_t Id) {
    Seen.push_back("polyline " + std::to_string(Id));
  };
  Map.OnMarkerClick = [&](TObject*, const std::string& T, int32_t, double, double, TMouseButton B) {
    Seen.push_back("marker " + T + " " + std::to_string(B));
  };
  Map.SetValue(Record({{sfLatitude, "5.25"},
                       {sfPointerX, "7"},
                       {sfPolylineIndex, "4"},
                       {sfMarkerTitle, "Tower"},
                       {sfButton, "1"}}));
  Map.Submit("MapClick");
  Map.Submit("polylinedblclick");
  Map.Submit("MARKERCLICK");
  // An unknown name raises none of the handlers and does not throw.
  Map.Submit("nothing");
  EXPECT_EQ(Seen, (std::vector<std::string>{"map 5.25 7", "polyline 4", "marker Tower 1"}));
}

TEST(CommandChannel, DeliversScriptsInOrderOnlyInsideACallback) {
  test::TMapSession Session;
  TOrvista& Map = Session.Map();
  auto Scripts = Session.Callback([&] {
    EXPECT_TRUE(Map.ExecJScript("deleteAllMapMarker();"));
    EXPECT_TRUE(Map.ExecJScript("second();"));
  });
  EXPECT_EQ(Scripts,
            (std::vector<std::string>{Wrapped("deleteAllMapMarker();"), Wrapped("second();")}));
  // Outside a callback there is no reply to carry the script, yet the call returns true. The next
  // callback delivers nothing, so the script was dropped and not queued; a true result is no proof
  // of delivery.
  bool Result = false;
  Session.OutsideCallback([&] { Result = Map.ExecJScript("dropped();"); });
  EXPECT_TRUE(Result);
  EXPECT_EQ(Session.Callback([] {}), std::vector<std::string>{});
}

TEST(CommandChannel, AScriptHoldingTheCDataEndArrivesIntact) {
  test::TMapSession Session;
  // The text holds "]]>", which would end the CDATA section early and cut the script off after the
  // letter a.
  Session.Callback([&] { Session.Map().ExecJScript("openMarkerInfoWindowHtml(0,\"a]]>b\");"); });
  const std::string& Body = Session.LastResult.Body;
  // The writer splits the section so that an XML reader joins the text again.
  EXPECT_NE(
      Body.find(
          "<execute><![CDATA[openMarkerInfoWindowHtml(0,\"a]]]]><![CDATA[>b\");]]></execute>"),
      std::string::npos)
      << Body;
}

// Having no session differs from being outside a callback: the call returns false and also raises
// the error event, with null Params. Handlers of this event must not use Params unchecked.
TEST(CommandChannel, NoSessionIsAFailureReportedAsAnError) {
  TOrvista Map(nullptr);
  std::vector<TErrorType> Errors;
  Map.OnAsyncOrvistaError = [&](TObject* Sender, TStrings* Params, TErrorType E) {
    EXPECT_EQ(Sender, &Map);
    EXPECT_EQ(Params, nullptr);
    Errors.push_back(E);
  };
  EXPECT_FALSE(Map.ExecJScript("x();"));
  EXPECT_EQ(Errors, std::vector<TErrorType>{etJavascriptError});
}

TEST(CommandChannel, AsynchronousTagNamesTheControl) {
  test::TMapSession Session;
  platform::TIWBaseHTMLComponentContext Context(&Session.Application(), nullptr);
  auto Tag = Session.Map().RenderAsync(&Context);
  ASSERT_NE(Tag, nullptr);
  std::string Xml = Tag->Render();
  // Position 0 is required, not just a match, so the id and type must open the tag in this order.
  EXPECT_EQ(Xml.find("<control id=\"MAP1\" type=\"TOrvista\" "), 0u) << Xml;
  EXPECT_EQ(Tag->ParamCount(), 2 + platform::IWAsyncPropertyCount);
}
