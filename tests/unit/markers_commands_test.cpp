// The marker commands of the map control: the exact scripts they send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaMarkers.h"
#include "support/MapSession.h"
#include "support/TestSupport.h"

using namespace orvista;
using orvista::test::TMapSession;
using orvista::test::Wrapped;

// Fixes the whole argument list for a marker that has only its position and title set. Numbers
// travel as quoted strings in their shortest form, 2 and not 2.0, and the label's values are sent
// although the label has no text.
TEST(MarkerCommands, CreationCallOfAMarkerWithConstructionValues) {
  TMapSession Session;
  TMarker* Marker = Session.Map().Markers()->Add();
  Marker->SetLatitude(1.5);
  Marker->SetLongitude(2);
  Marker->SetTitle("A");
  const std::string Expected =
      "createMapMarker(\"1.5\", \"2\", \"A\", true, true, true, false, false, \"\" , 0 , \"\", "
      "\"#FFFFFF\", \"#000000\", 2, \"Arial\", \"#000000\", 12  );";
  bool Result = false;
  // Callback runs the lambda as a browser callback and returns the scripts it produced. Result is
  // filled during that run, so it can only be checked afterwards.
  EXPECT_EQ(Session.Callback([&] { Result = Session.Map().CreateMapMarker(Marker); }),
            std::vector<std::string>{Wrapped(Expected)});
  EXPECT_TRUE(Result);

  // The server's own decimal separator never reaches the script.
  orvista::test::ScopedDecimalSeparator Comma(',');
  EXPECT_EQ(Session.Callback([&] { Session.Map().CreateMapMarker(Marker); }),
            std::vector<std::string>{Wrapped(Expected)});
}

TEST(MarkerCommands, CreationCallCarriesTheLabelAndEscapesEveryText) {
  TMapSession Session;
  TMarker* Marker = Session.Map().Markers()->Add();
  // Quote, backslash and line break are escaped for the script string, whereas the caret and ]]>
  // arrive unchanged.
  Marker->SetTitle("Quote \" back \\ and\r\nbreak ^ ]]>");
  Marker->SetIcon("/icons/a\"b.png");
  Marker->SetZindex(-3);
  TMapLabel* Label = Marker->MapLabel();
  Label->SetText("Gate \"B\"");
  Label->SetColor(platform::clBtnFace); // a system colour, resolved to RGB
  // The lowest byte of the number is red and the highest blue, so 0x123456 is written as #563412.
  Label->SetBorderColor(0x123456);
  Label->SetMargin(4);
  Label->Font()->SetName("Times \"New\" Roman");
  Label->Font()->SetColor(platform::clBlue);
  Label->Font()->SetSize(9);
  EXPECT_EQ(
      Session.Callback([&] { Session.Map().CreateMapMarker(Marker); }),
      std::vector<std::string>{Wrapped(
          "createMapMarker(\"0\", \"0\", \"Quote \\\" back \\\\ and\\r\\nbreak ^ ]]>\", true, "
          "true, true, false, false, \"/icons/a\\\"b.png\" , -3 , \"Gate &quot;B&quot;\", "
          "\"#F0F0F0\", \"#563412\", 4, \"Times \\\"New\\\" Roman\", \"#0000FF\", 9  );")});
}

TEST(MarkerCommands, IndexCommandsSendTheirCall) {
  TMapSession Session;
  TOrvista& Map = Session.Map();
  struct TCase {
    std::function<bool()> Command;
    const char* Script;
  };
  // The map has no markers here, and -1 is no valid position either. The commands still send the
  // index as given, without checking it against the collection.
  const std::vector<TCase> Cases = {
      {[&] { return Map.DeleteMapMarker(4); }, "deleteMapMarker(4);"},
      {[&] { return Map.DeleteAllMapMarker(); }, "deleteAllMapMarker();"},
      {[&] { return Map.StartMarkerBounceAnimation(0); }, "startMarkerBounceAnimation(0);"},
      {[&] { return Map.StopMarkerBounceAnimation(12); }, "stopMarkerBounceAnimation(12);"},
      {[&] { return Map.CloseMarkerInfoWindowHtml(-1); }, "closeMarkerInfoWindowHtml(-1);"},
      {[&] { return Map.OpenMarkerInfoWindowHtml(2, "<a href=\"x\">Paris\\</a>\n"); },
       "openMarkerInfoWindowHtml(2,\"<a href=\\\"x\\\">Paris\\\\<\\/a>\\n\");"},
  };
  for (const TCase& Case : Cases) {
    bool Result = false;
    EXPECT_EQ(Session.Callback([&] { Result = Case.Command(); }),
              std::vector<std::string>{Wrapped(Case.Script)});
    EXPECT_TRUE(Result) << Case.Script;
  }
  // The commands leave the collection alone.
  Map.Markers()->Add();
  // The marker was added outside a callback. Its survival shows that the command only addresses
  // the browser and that the two sides are emptied separately.
  Session.Callback([&] { Map.DeleteAllMapMarker(); });
  EXPECT_EQ(Map.Markers()->Count(), 1);
}

// A result of true therefore does not mean that the browser was told anything. The empty response
// at the end is the actual evidence.
TEST(MarkerCommands, OutsideACallbackTheyReportSuccessAndSendNothing) {
  TMapSession Session;
  Session.OutsideCallback([&] {
    TOrvista& Map = Session.Map();
    EXPECT_TRUE(Map.CreateMapMarker(Map.Markers()->Add()));
    EXPECT_TRUE(Map.DeleteMapMarker(0));
    EXPECT_TRUE(Map.OpenMarkerInfoWindowHtml(0, "x"));
    EXPECT_TRUE(Session.Application().CallBackResponse()->JavaScriptToExecute().empty());
  });
}
