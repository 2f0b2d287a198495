// The marker model: construction values, the full Add overloads, copying, and the
// scripts that the setters and the collection hooks send during a callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaMarkers.h"
#include "support/MapSession.h"

using namespace orvista;
using orvista::test::TMapSession;
using orvista::test::Wrapped;

namespace {

using TScripts = std::vector<std::string>;

// Builds the expected scripts in sending order. Comparing whole vectors checks content, number and
// order at once, so an extra script fails as well as a missing one.
TScripts WrappedAll(std::initializer_list<std::string> Scripts) {
  TScripts Result;
  for (const std::string& Script : Scripts)
    Result.push_back(Wrapped(Script));
  return Result;
}

// Each test gets a fixture of its own, and with it a new session whose map starts without markers.
// Callback runs a function as if the browser had called and returns the scripts queued meanwhile,
// which is how the tests see what a setter sends.
class MarkerModel : public ::testing::Test {
protected:
  TMarkers& Markers() { return *Session.Map().Markers(); }
  // Three markers added outside any callback, so the browser has heard of none.
  void AddThree() {
    // Three give a middle marker with a neighbour on either side, so a script with a wrong index
    // or a missed shift after a deletion is noticed.
    for (int I = 0; I < 3; ++I)
      Markers().Add();
  }
  TMapSession Session;
};

} // namespace

TEST_F(MarkerModel, ConstructionValues) {
  TMarker* Marker = Markers().Add();
  EXPECT_EQ(Markers().GetOwner(), &Session.Map());
  EXPECT_EQ(Marker->Orvista(), &Session.Map());
  // Title and z-index both come from the marker's place in the collection: the first gets Marker0
  // and 0, the fourth below Marker3 and 3.
  EXPECT_EQ(Marker->Title(), "Marker0");
  EXPECT_EQ(Marker->Zindex(), 0);
  EXPECT_TRUE(Marker->Visible());
  EXPECT_TRUE(Marker->Draggable());
  EXPECT_TRUE(Marker->Clickable());
  EXPECT_FALSE(Marker->Flat());
  EXPECT_FALSE(Marker->InitialDropAnimation());
  EXPECT_EQ(Marker->Latitude(), 0);
  EXPECT_EQ(Marker->Longitude(), 0);
  EXPECT_EQ(Marker->Icon(), "");
  EXPECT_EQ(Marker->Tag(), 0);

  TMapLabel* Label = Marker->MapLabel();
  EXPECT_EQ(Label->Owner(), Marker);
  EXPECT_EQ(Label->GetOwner(), Marker);
  EXPECT_EQ(Label->Text(), "");
  // 16777215 is 256 * 256 * 256 - 1, all three colour channels at 255; in the creation script it
  // is written as #FFFFFF.
  EXPECT_EQ(Label->Color(), 16777215);
  EXPECT_EQ(Label->BorderColor(), 0);
  EXPECT_EQ(Label->Margin(), 2);
  EXPECT_EQ(Label->Font()->Name(), "Arial");
  EXPECT_EQ(Label->Font()->Size(), 12);
  EXPECT_EQ(Label->Font()->Color(), 0);

  Markers().Add();
  Markers().Add();
  TMarker* Fourth = Markers().Add();
  EXPECT_EQ(Fourth->Title(), "Marker3");
  EXPECT_EQ(Fourth->Zindex(), 3);
}

TEST_F(MarkerModel, FullAddStoresItsValuesAndCreatesExactlyOneBrowserMarker) {
  TMarker* Full = nullptr;
  // The pointer is set inside the callback and used after it, which works because the marker stays
  // in the collection.
  TScripts Sent = Session.Callback([&] {
    Full = Markers().Add(1.5, -2.25, "Full", "pin.png", false, false, false, true, true, 7);
  });
  ASSERT_EQ(Sent.size(), 1u);
  // The five flags stand in the order draggable, visible, clickable, flat, drop animation,
  // followed by icon and z-index and then the label's text, colours, margin and font. The order
  // has to match the parameters of createMapMarker in the page.
  EXPECT_EQ(Sent[0], Wrapped("createMapMarker(\"1.5\", \"-2.25\", \"Full\", false, false, false, "
                             "true, true, \"pin.png\" , 7 , \"\", \"#FFFFFF\", \"#000000\", 2, "
                             "\"Arial\", \"#000000\", 12  );"));
  EXPECT_EQ(Full->Icon(), "pin.png");
  EXPECT_TRUE(Full->InitialDropAnimation());
  // The trailing 7 of the call is the z-index, as the script shows; the tag has no parameter and
  // keeps 0.
  EXPECT_EQ(Full->Tag(), 0);

  // The three-argument form: not draggable and Zindex 0, unlike a bare Add.
  TMarker* Short = nullptr;
  Sent = Session.Callback([&] { Short = Markers().Add(3, 4, "Short"); });
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_EQ(Sent[0], Wrapped("createMapMarker(\"3\", \"4\", \"Short\", false, true, true, false, "
                             "false, \"\" , 0 , \"\", \"#FFFFFF\", \"#000000\", 2, \"Arial\", "
                             "\"#000000\", 12  );"));
  EXPECT_FALSE(Short->Draggable());
  EXPECT_EQ(Short->Zindex(), 0);
  EXPECT_EQ(Short->Title(), "Short");

  // A bare Add and an update block send nothing.
  Sent = Session.Callback([&] {
    // A marker added this way exists in the model, but the browser is not told to create it.
    Markers().Add();
    Markers().BeginUpdate();
    // The same form of Add sent one script above, so the silence here is due to the update block.
    // EndUpdate does not send the creation afterwards either.
    Markers().Add(5, 6, "Blocked");
    Markers().EndUpdate();
  });
  EXPECT_TRUE(Sent.empty());
}

TEST_F(MarkerModel, MarkerSettersSendTheirScriptForTheCurrentIndex) {
  AddThree();
  TMarker* Marker = Markers().GetItem(1);
  Marker->SetLatitude(0.5); // stored outside a callback: the position script carries both

  struct TCase {
    const char* Name;
    std::function<void(TMarker*)> Set;
    const char* Script;
  };
  // The cases run in this order on one marker and build on each other. The longitude case sends
  // the 0.5 stored above, and the latitude cases then send the -73.985656 it left behind, so
  // moving a case changes the scripts expected. The length test in each script makes it do nothing
  // in a browser that has no marker at that index.
  const std::vector<TCase> Cases = {
      {"Clickable", [](TMarker* M) { M->SetClickable(true); },
       "if (1<allmarkers.length) allmarkers[1].setClickable(true);"},
      {"Clickable", [](TMarker* M) { M->SetClickable(false); },
       "if (1<allmarkers.length) allmarkers[1].setClickable(false);"},
      {"Draggable", [](TMarker* M) { M->SetDraggable(true); },
       "if (1<allmarkers.length) allmarkers[1].setDraggable(true);"},
      {"Draggable", [](TMarker* M) { M->SetDraggable(false); },
       "if (1<allmarkers.length) allmarkers[1].setDraggable(false);"},
      {"Flat", [](TMarker* M) { M->SetFlat(true); },
       "if (1<allmarkers.length) allmarkers[1].setFlat(true);"},
      {"Flat", [](TMarker* M) { M->SetFlat(false); },
       "if (1<allmarkers.length) allmarkers[1].setFlat(false);"},
      {"Longitude", [](TMarker* M) { M->SetLongitude(-73.985656); },
       "if (1<allmarkers.length) allmarkers[1].setPosition(new "
       "google.maps.LatLng(0.5,-73.985656));"},
      {"Latitude", [](TMarker* M) { M->SetLatitude(40.748817); },
       "if (1<allmarkers.length) allmarkers[1].setPosition(new "
       "google.maps.LatLng(40.748817,-73.985656));"},
      {"Latitude, tiny", [](TMarker* M) { M->SetLatitude(0.000001); },
       "if (1<allmarkers.length) allmarkers[1].setPosition(new "
       "google.maps.LatLng(1E-6,-73.985656));"},
      {"Title", [](TMarker* M) { M->SetTitle("Tower"); },
       "if (1<allmarkers.length) allmarkers[1].setTitle(\"Tower\");"},
      {"Zindex", [](TMarker* M) { M->SetZindex(-12); },
       "if (1<allmarkers.length) allmarkers[1].setZIndex(-12);"},
  };
  for (const TCase& Case : Cases) {
    // One callback for each case keeps its script apart from those of the others.
    TScripts Sent = Session.Callback([&] { Case.Set(Marker); });
    EXPECT_EQ(Sent, WrappedAll({Case.Script})) << Case.Name;
  }
  // The values left by the last case for each property, which shows that the setters store as well
  // as send.
  EXPECT_EQ(Marker->Latitude(), 0.000001);
  EXPECT_EQ(Marker->Longitude(), -73.985656);
  EXPECT_EQ(Marker->Zindex(), -12);

  // Every call sends, also when the value does not change; nothing else sends.
  TScripts Sent = Session.Callback([&] {
    // The last title case already stored Tower, so this repeats an unchanged value. The five
    // setters after it change values but must stay silent.
    Marker->SetTitle("Tower");
    Marker->SetIcon("other.png");
    Marker->SetInitialDropAnimation(true);
    Marker->SetTag(9);
    Marker->MapLabel()->SetColor(platform::clRed);
    Marker->MapLabel()->SetMargin(5);
  });
  EXPECT_EQ(Sent, WrappedAll({"if (1<allmarkers.length) allmarkers[1].setTitle(\"Tower\");"}));
}

// The marker and its label are separate objects in the page, so one change of visibility takes two
// scripts, and the expected order is marker first.
TEST_F(MarkerModel, VisibleSendsTheMarkerThenTheLabelScript) {
  AddThree();
  TMarker* Marker = Markers().GetItem(2);
  EXPECT_EQ(Session.Callback([&] { Marker->SetVisible(false); }),
            WrappedAll({"if (2<allmarkers.length) allmarkers[2].setVisible(false);",
                        "if (2<alllabels.length) alllabels[2].hide();"}));
  EXPECT_FALSE(Marker->Visible());
  // The label's show() is sent although its text is empty here; SetVisible does not look at the
  // text, unlike SetText.
  EXPECT_EQ(Session.Callback([&] { Marker->SetVisible(true); }),
            WrappedAll({"if (2<allmarkers.length) allmarkers[2].setVisible(true);",
                        "if (2<alllabels.length) alllabels[2].show();"}));
}

TEST_F(MarkerModel, TextsBecomeSafeScriptStrings) {
  AddThree();
  TMarker* Marker = Markers().GetItem(1);
  struct TCase {
    std::string Text;
    const char* Written;
  };
  const std::vector<TCase> Titles = {
      {"Say \"hi\"", "Say \\\"hi\\\""},
      {"C:\\maps\\", "C:\\\\maps\\\\"},
      {"one\r\ntwo\nthree", "one\\r\\ntwo\\nthree"},
      {"</script><b>", "<\\/script><b>"},
      {"Caf\x01"
       "e\tx\u2028",
       "Caf\\u0001e\\u0009x\\u2028"},
  };
  for (const TCase& Case : Titles) {
    TScripts Sent = Session.Callback([&] { Marker->SetTitle(Case.Text); });
    EXPECT_EQ(Sent, WrappedAll({std::string("if (1<allmarkers.length) allmarkers[1].setTitle(\"") +
                                Case.Written + "\");"}))
        << Case.Text;
    // Escaping belongs to the script alone: the model returns the text as it was set.
    EXPECT_EQ(Marker->Title(), Case.Text);
  }

  // Label texts are shown as HTML: a double quote travels as "&quot;".
  const std::vector<TCase> Labels = {
      {"", "if (1<alllabels.length) { alllabels[1].hide(); alllabels[1].setText(\"\"); }"},
      {"Gate \"B\"", "if (1<alllabels.length) { alllabels[1].show(); "
                     "alllabels[1].setText(\"Gate &quot;B&quot;\"); }"},
      {"\"", "if (1<alllabels.length) { alllabels[1].show(); alllabels[1].setText(\"&quot;\"); }"},
      {"a\\b\nc", "if (1<alllabels.length) { alllabels[1].show(); "
                  "alllabels[1].setText(\"a\\\\b\\nc\"); }"},
  };
  // The text also decides whether the label is shown: an empty one sends hide(), any of the others
  // show(), in the same script as setText.
  for (const TCase& Case : Labels) {
    TScripts Sent = Session.Callback([&] { Marker->MapLabel()->SetText(Case.Text); });
    EXPECT_EQ(Sent, WrappedAll({Case.Written})) << Case.Text;
    EXPECT_EQ(Marker->MapLabel()->Text(), Case.Text);
  }
}

TEST_F(MarkerModel, PlainLabelTextIsSentAsTextNotMarkup) {
  AddThree();
  TMarker* Marker = Markers().GetItem(1);
  struct TCase {
    std::string Text;
    const char* Written;
  };
  // The ampersand is escaped along with the brackets and quotes, so a text that already reads
  // &amp; arrives as &amp;amp; and is displayed as typed. An empty text hides the label, as with
  // SetText.
  const std::vector<TCase> Plain = {
      {"<img src=x onerror=alert(1)>",
       "if (1<alllabels.length) { alllabels[1].show(); "
       "alllabels[1].setText(\"&lt;img src=x onerror=alert(1)&gt;\"); }"},
      {"Tom & \"Jerry\" </script>",
       "if (1<alllabels.length) { alllabels[1].show(); "
       "alllabels[1].setText(\"Tom &amp; &quot;Jerry&quot; &lt;/script&gt;\"); }"},
      {"&amp;",
       "if (1<alllabels.length) { alllabels[1].show(); alllabels[1].setText(\"&amp;amp;\"); }"},
      {"", "if (1<alllabels.length) { alllabels[1].hide(); alllabels[1].setText(\"\"); }"},
  };
  for (const TCase& Case : Plain) {
    TScripts Sent = Session.Callback([&] { Marker->MapLabel()->SetPlainText(Case.Text); });
    EXPECT_EQ(Sent, WrappedAll({Case.Written})) << Case.Text;
  }
  // The stored text is the escaped markup, so a marker created later shows the same.
  Marker->MapLabel()->SetPlainText("a<b");
  // Unlike SetText, reading Text() back does not return what was passed in. Handing the result to
  // SetPlainText again would escape it twice.
  EXPECT_EQ(Marker->MapLabel()->Text(), "a&lt;b");
}

TEST_F(MarkerModel, EveryMarkerLeavingIsDeletedOnceAtItsPosition) {
  AddThree();
  TMarker* Last = Markers().GetItem(2);
  EXPECT_EQ(Session.Callback([&] { Markers().Delete(1); }), WrappedAll({"deleteMapMarker(1);"}));
  ASSERT_EQ(Markers().Count(), 2);
  // The last marker moved from index 2 to 1, and the setter below must use the new index because
  // the page's array has closed the gap too.
  EXPECT_EQ(Last->Index(), 1);
  EXPECT_EQ(Session.Callback([&] { Last->SetZindex(4); }),
            WrappedAll({"if (1<allmarkers.length) allmarkers[1].setZIndex(4);"}));

  // Added outside a callback, so nothing is sent; it brings the count back to three for Clear.
  Markers().Add();
  // Going from the highest index down keeps the remaining indexes valid. After deleting 0 first,
  // the marker meant by 1 would already stand at 0.
  EXPECT_EQ(Session.Callback([&] { Markers().Clear(); }),
            WrappedAll({"deleteMapMarker(2);", "deleteMapMarker(1);", "deleteMapMarker(0);"}));
  EXPECT_EQ(Markers().Count(), 0);
}

TEST_F(MarkerModel, ADestroyedCollectionDeletesItsMarkersLastFirst) {
  TScripts Sent = Session.Callback([&] {
    // The collection is local to the callback, so its destructor runs while scripts are still
    // being collected. The bare Add calls send nothing, which leaves the deletions. Their indexes
    // are positions in Own, not in the map's own collection.
    TMarkers Own(&Session.Map());
    Own.Add();
    Own.Add();
  });
  EXPECT_EQ(Sent, WrappedAll({"deleteMapMarker(1);", "deleteMapMarker(0);"}));
}

TEST_F(MarkerModel, ReplacingTheWholeCollectionDeletesAndCreatesNothing) {
  AddThree();
  // A local object passed by address: the map has to copy the contents, since Other is destroyed
  // when the test ends.
  TMarkers Other(nullptr);
  Other.Add()->SetTitle("Copied");
  TScripts Sent = Session.Callback([&] { Session.Map().SetMarkers(&Other); });
  EXPECT_EQ(Sent,
            WrappedAll({"deleteMapMarker(2);", "deleteMapMarker(1);", "deleteMapMarker(0);"}));
  ASSERT_EQ(Markers().Count(), 1);
  EXPECT_EQ(Markers().GetItem(0)->Title(), "Copied");
}

TEST_F(MarkerModel, AssignCopiesStoredValuesWithoutSending) {
  AddThree();
  TMarkers Source(nullptr); // a collection without a map: its setters send nothing
  // Each value set below differs from the one a new marker has (margin 6 against 2, size 9 against
  // 12, visible false against true), so a property left out of the copy shows up as its default.
  TMarker* From = Source.Add();
  From->SetLatitude(10);
  From->SetLongitude(20);
  From->SetTitle("From");
  From->SetIcon("i.png");
  From->SetDraggable(false);
  From->SetClickable(false);
  From->SetFlat(true);
  From->SetInitialDropAnimation(true);
  From->SetVisible(false);
  From->SetZindex(42);
  From->SetTag(7);
  From->MapLabel()->SetText("Label");
  From->MapLabel()->SetColor(platform::clYellow);
  From->MapLabel()->SetBorderColor(platform::clRed);
  From->MapLabel()->SetMargin(6);
  From->MapLabel()->Font()->SetName("Verdana");
  From->MapLabel()->Font()->SetSize(9);

  // Fetched before SetItem and checked after it: the values are copied into the existing marker,
  // which keeps its identity and its place.
  TMarker* To = Markers().GetItem(1);
  TScripts Sent = Session.Callback([&] { Markers().SetItem(1, From); });
  EXPECT_TRUE(Sent.empty());
  EXPECT_EQ(To->Latitude(), 10);
  EXPECT_EQ(To->Longitude(), 20);
  EXPECT_EQ(To->Title(), "From");
  EXPECT_EQ(To->Icon(), "i.png");
  EXPECT_FALSE(To->Draggable());
  EXPECT_FALSE(To->Clickable());
  EXPECT_TRUE(To->Flat());
  EXPECT_TRUE(To->InitialDropAnimation());
  EXPECT_FALSE(To->Visible());
  EXPECT_EQ(To->Zindex(), 42);
  EXPECT_EQ(To->Tag(), 7);
  TMapLabel* Label = To->MapLabel();
  // The label's contents are copied but not the label itself. It still belongs to the target
  // marker, and the same holds for its font further down, so later changes to the source do not
  // reach the copy.
  EXPECT_EQ(Label->Owner(), To);
  EXPECT_NE(Label, From->MapLabel());
  EXPECT_EQ(Label->Text(), "Label");
  EXPECT_EQ(Label->Color(), platform::clYellow);
  EXPECT_EQ(Label->BorderColor(), platform::clRed);
  EXPECT_EQ(Label->Margin(), 6);
  EXPECT_EQ(Label->Font()->Name(), "Verdana");
  EXPECT_EQ(Label->Font()->Size(), 9);
  EXPECT_NE(Label->Font(), From->MapLabel()->Font());

  // A font is neither a marker nor a label, and assigning from an unsuitable class has to raise
  // EAssignError instead of being ignored.
  TFont Font;
  EXPECT_THROW(To->Assign(&Font), EAssignError);
  EXPECT_THROW(Label->Assign(&Font), EAssignError);
}

TEST_F(MarkerModel, NothingIsSentOutsideACallback) {
  Session.OutsideCallback([&] {
    // Inside a callback this Add would send a creation script, as would the setters below send
    // theirs.
    TMarker* Marker = Markers().Add(1, 2, "Outside");
    Markers().Add();
    Marker->SetVisible(false);
    Marker->SetLatitude(3);
    Marker->SetTitle("Changed");
    Marker->MapLabel()->SetText("Text");
    // Removes the second marker, so Marker at index 0 remains valid for the checks that follow.
    Markers().Delete(1);
    // Read before the function returns, while the response still holds whatever the calls above
    // had queued.
    EXPECT_TRUE(Session.Application().CallBackResponse()->JavaScriptToExecute().empty());
    EXPECT_EQ(Marker->Latitude(), 3);
    EXPECT_EQ(Marker->Title(), "Changed");
    EXPECT_EQ(Marker->MapLabel()->Text(), "Text");
    EXPECT_FALSE(Marker->Visible());
  });
  EXPECT_EQ(Markers().Count(), 1);
}
