/*
 * Compares, as exact text, the JavaScript that a map control generates to report browser events to
 * the server. A generated function marks the control as changed, writes its arguments with setHI
 * into numbered slots of a "^"-separated field, and then calls back with processAjaxEvent, submits
 * with SubmitClick or does neither, depending on the event and the handlers assigned. The fixture
 * names its control MAP1, which is why that name runs through the expected texts. The script is
 * fetched anew for each check, so a test can assign a handler between two checks and see the
 * function change.
 */
#include <gtest/gtest.h>

#include "orvista/IWOrvista.h"

using namespace orvista;

namespace {
// The bridge function of one event, from "function MAP1<Name>(" to its closing "}".
std::string BridgeFunction(const std::string& Script, const std::string& Name) {
  // The "(" ends the name: without it "ExternalMapMove" would also match "ExternalMapMoveEnd".
  std::string Head = "function MAP1" + Name + "(";
  size_t Start = Script.find(Head);
  if (Start == std::string::npos) return "";
  // Braces are not counted: a function ends where the next one with the prefix begins, and the
  // last one runs to the end of the script.
  size_t Next = Script.find("function MAP1", Start + Head.size());
  return Script.substr(Start, Next == std::string::npos ? std::string::npos : Next - Start);
}

// The opening statements of the generated functions, which enter MAP1 in window.ChangedControls
// unless it is there already. Spaces, tab and "\r" belong to the comparison.
const std::string kNotice =
    "  if (!containsName(\"MAP1\")) {\r \t window.ChangedControls += \"MAP1,\";\r  }\r";

struct BridgeTest : ::testing::Test {
  BridgeTest() : Map(nullptr) { Map.SetName("MAP1"); }
  std::string Function(const std::string& Name) { return BridgeFunction(Map.GetJSEvents(), Name); }
  TOrvista Map;
};
} // namespace

TEST_F(BridgeTest, WriterFunctionEscapesTheFieldSeparator) {
  // "%" must be replaced before "^", or the "%" of a fresh "%5E" would be escaped again. In this
  // order "a^b%" becomes "a^b%25" and then "a%5Eb%25". Position 0 also demands that the writer
  // comes first in the script.
  EXPECT_EQ(Map.GetJSEvents().find(
                "function setHI(pid,pvalue) {  newval = FindElem(\"MAP1\").value;  ar = "
                "newval.split(\"^\");  ar[pid] = String(pvalue).replace(/%/g, \"%25\")"
                ".replace(/\\^/g, \"%5E\");  FindElem(\"MAP1\").value = ar.join(\"^\");}"),
            0u);
}

TEST_F(BridgeTest, WithoutHandlersOnlyTheAlwaysEventsCallBack) {
  EXPECT_EQ(Function("ExternalMarkerMouseDown"),
            "function MAP1ExternalMarkerMouseDown(title, IdMarker, lat, lon) {" + kNotice +
                "setHI(0, lat);setHI(1, lon);setHI(9, IdMarker);setHI(13, title);}");
  EXPECT_EQ(Function("ExternalMapZoomChange"),
            "function MAP1ExternalMapZoomChange(ZoomLevel) {" + kNotice +
                "setHI(14, ZoomLevel); processAjaxEvent('onMapZoomChange', MAP1IWCL,"
                "'MAP1.DoOnAsyncMapZoomChange',true, null, true);}");
  // The click has no button argument, so slot 10 gets a fixed 0, the left button. The flag is set
  // even with no handler assigned.
  EXPECT_EQ(Function("ExternalMapClick"),
            "function MAP1ExternalMapClick(lat, lon, x, y) {" + kNotice +
                "setHI(0, lat);setHI(1, lon);setHI(17, x);setHI(18, y);setHI(10, 0);"
                "syncEventStarted = true;}");
  // The callback of a mouse move is guarded by the flag that a click sets; without a handler the
  // guard stays, with an empty body.
  EXPECT_EQ(Function("ExternalMapMouseMove"),
            "function MAP1ExternalMapMouseMove(lat, lon, x, y) {" + kNotice +
                "setHI(0, lat);setHI(1, lon);setHI(17, x);setHI(18, y);if (! syncEventStarted){}}");
  // These five report position, zoom or map type, which the control copies into its options, so
  // they call back even when no handler is assigned.
  for (const char* Always : {"ExternalMapMoveEnd", "ExternalMapTypeChange", "ExternalMapZoomChange",
                             "ExternalMapCenterChange", "ExternalStreetViewMove"})
    EXPECT_NE(Function(Always).find("processAjaxEvent("), std::string::npos) << Always;
  EXPECT_EQ(Function("ExternalMapTilesLoad"),
            "function MAP1ExternalMapTilesLoad() {" + kNotice + "}");
}

TEST_F(BridgeTest, AsynchronousHandlerWinsOverTheSubmit) {
  Map.OnMapClick = [](TObject*, double, double, int32_t, int32_t) {};
  EXPECT_EQ(
      Function("ExternalMapClick"),
      "function MAP1ExternalMapClick(lat, lon, x, y) {" + kNotice +
          "setHI(0, lat);setHI(1, lon);setHI(17, x);setHI(18, y);setHI(10, 0);"
          "syncEventStarted = true; return SubmitClick(\"MAP1\", \"mapclick\", true, \"\");\r}");
  // OnMapClick stays assigned, yet the submit disappears: with both handlers present the
  // asynchronous one is used alone. The flag is now set after the callback has been started.
  Map.OnAsyncMapClick = [](TObject*, TStrings*, double, double, int32_t, int32_t, TMouseButton) {};
  EXPECT_EQ(Function("ExternalMapClick"),
            "function MAP1ExternalMapClick(lat, lon, x, y) {" + kNotice +
                "setHI(0, lat);setHI(1, lon);setHI(17, x);setHI(18, y);setHI(10, 0);"
                " processAjaxEvent('onMapClick', MAP1IWCL,'MAP1.DoOnAsyncMapClick',true, null, "
                "true);syncEventStarted = true;}");
}

TEST_F(BridgeTest, SubmitNamesOfTheSynchronousEvents) {
  Map.OnMarkerClick = [](TObject*, const std::string&, int32_t, double, double, TMouseButton) {};
  Map.OnPolygonDblClick = [](TObject*, int32_t) {};
  Map.OnPolylineClick = [](TObject*, int32_t, TMouseButton) {};
  // The submit name is the event name in lower case without "On"; Submit on the server looks it up
  // to choose the handler.
  EXPECT_EQ(Function("ExternalMarkerClick"),
            "function MAP1ExternalMarkerClick(title, IdMarker, lat, lon, Button) {" + kNotice +
                "setHI(0, lat);setHI(1, lon);setHI(9, IdMarker);setHI(10, Button);setHI(13, "
                "title); return SubmitClick(\"MAP1\", \"markerclick\", true, \"\");\r}");
  EXPECT_NE(Function("ExternalPolygonDblClick").find("\"polygondblclick\""), std::string::npos);
  // Despite the parameter name IdMarker the value goes to slot 11, where the server expects the
  // polyline id; markers use slot 9.
  EXPECT_EQ(Function("ExternalPolylineClick"),
            "function MAP1ExternalPolylineClick(IdMarker, MouseButton) {" + kNotice +
                "setHI(11, IdMarker);setHI(10, MouseButton); return SubmitClick(\"MAP1\", "
                "\"polylineclick\", true, \"\");\r}");
}

TEST_F(BridgeTest, ClientScriptRunsBeforeTheCallback) {
  Map.ClientEvents()->MapMove()->Add("first();");
  Map.ClientEvents()->MapMove()->Add("second();");
  Map.OnAsyncMapMove = [](TObject*, TStrings*, double, double, int32_t, int32_t) {};
  // The client lines stand after the slot writes and outside the syncEventStarted guard, so they
  // run even when the guard holds back the callback.
  EXPECT_EQ(
      Function("ExternalMapMove"),
      "function MAP1ExternalMapMove(lat, lon) {" + kNotice +
          "setHI(2, lat);setHI(3, lon);first();\r\nsecond();\r\nif (! syncEventStarted) { "
          "processAjaxEvent('onMapMove', MAP1IWCL,'MAP1.DoOnAsyncMapMove',true, null, true);}}");
}

TEST_F(BridgeTest, ErrorEventRaisesItsOwnCallback) {
  Map.OnAsyncOrvistaError = [](TObject*, TStrings*, TErrorType) {};
  // The names differ on purpose of the lookup: the page function and the server method say
  // ZAverError, while the event passed to processAjaxEvent is onOrvistaError.
  EXPECT_EQ(Function("ExternalZAverError"),
            "function MAP1ExternalZAverError(ErrorType) {" + kNotice +
                "setHI(8, ErrorType); processAjaxEvent('onOrvistaError', MAP1IWCL,"
                "'MAP1.DoOnAsyncZAverError',true, null, true);}");
}

TEST_F(BridgeTest, RightClickIsAMapClickWithTheRightButton) {
  // Here the page passes the button, so slot 10 takes the argument instead of the fixed 0 of
  // ExternalMapClick.
  EXPECT_EQ(Function("ExternalMapMapClick"),
            "function MAP1ExternalMapMapClick(lat, lon, button, x, y) {" + kNotice +
                "setHI(0, lat);setHI(1, lon);setHI(10, button);setHI(17, x);setHI(18, y);}");
  Map.OnAsyncMapClick = [](TObject*, TStrings*, double, double, int32_t, int32_t, TMouseButton) {};
  // Both click functions name the same server method; the handler tells them apart by the button.
  EXPECT_NE(Function("ExternalMapMapClick").find("'MAP1.DoOnAsyncMapClick'"), std::string::npos);
}

TEST_F(BridgeTest, DefinesEveryBridgeFunctionOnce) {
  std::string Script = Map.GetJSEvents();
  size_t Count = 0;
  // Counting by the prefix leaves out setHI, which does not carry it.
  for (size_t I = Script.find("function MAP1External"); I != std::string::npos;
       I = Script.find("function MAP1External", I + 1))
    ++Count;
  EXPECT_EQ(Count, 39u); // the 38 events and the right click
}
