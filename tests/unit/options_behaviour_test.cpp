// How the option objects and view commands behave around the scripts: storing
// outside a callback, the model after view commands, the checked control
// reference, ownership of the UI control settings and position placeholders.
#include <gtest/gtest.h>

#include "options_test_support.h"
#include "orvista/IWOrvistaControls.h"

namespace orvista::test {
namespace {

using Scripts = std::vector<std::string>;

// Every setter outside a callback only stores: a later callback carries nothing
// of it, and the view commands report success without sending.
TEST(OptionsOutsideCallback, SettersStoreAndSendNothing) {
  TMapSession Session;
  TOrvista& M = Session.Map();
  Session.OutsideCallback([&] {
    // The references shorten the long run of setters. The same objects are read again after the
    // callback to show that the values were kept.
    TMapOptions& MO = *M.MapOptions();
    MO.SetLanguage(lnJapanese);
    MO.SetDraggable(false);
    MO.SetZoomMap(17);
    MO.SetMapType(mtTerrain);
    MO.SetDefaultLatitude(35.6586);
    MO.SetDefaultLongitude(139.7454);
    MO.SetPreloaderVisible(false);
    MO.SetDisableDoubleClickZoom(true);
    MO.SetEnableKeyboard(false);
    MO.SetShowTraffic(true);
    MO.SetShowBicycling(true);
    MO.SetShowPanoramio(true);
    MO.SetShowCloud(true);
    MO.SetShowWeather(true);
    MO.SetScrollWheel(false);
    MO.SetDisableControls(true);
    TStreetViewOptions& SV = *M.StreetViewOptions();
    SV.SetDefaultLatitude(1.25);
    SV.SetDefaultLongitude(-2.5);
    SV.SetHeading(180);
    SV.SetPitch(-45);
    SV.SetZoom(3);
    SV.SetVisible(true);
    TWeatherOptions& WO = *M.WeatherOptions();
    WO.SetTemperatureUnit(wtFahrenheit);
    WO.SetLabelColor(wlcWhite);
    WO.SetWindSpeedUnit(wwsMilesPerHour);
    WO.SetShowInfoWindows(false);
    TControlsOptions& CO = *M.ControlsOptions();
    CO.SetControlsType(ctZoomPan);
    CO.PanControl()->SetPosition(cpRightBottom);
    CO.PanControl()->SetVisible(false);
    CO.ZoomControl()->SetStyle(zsLarge);
    CO.MapTypeControl()->SetStyle(mtsDropDownMenu);
    CO.OverviewMapControl()->SetOpen(true);
    // Left as constructed, since only its presence matters to MapZoomTo here.
    TBounds Bounds;
    EXPECT_TRUE(M.MapPanTo(1, 2));
    EXPECT_TRUE(M.MapPanBy(1, 2));
    EXPECT_TRUE(M.MapZoomTo(&Bounds));
    EXPECT_TRUE(M.GetMapBounds());
    // Order matters for the final checks. The map first takes over 1.25 and -2.5 from the street
    // view, which overwrites 35.6586 and 139.7454, and the second call copies the same pair back.
    M.SwitchToMap();
    M.SwitchToStreetView();
    EXPECT_TRUE(Session.Application().CallBackResponse()->JavaScriptToExecute().empty());
  });
  // Runs an empty callback afterwards. If a setter had queued its script instead of dropping it,
  // the script would come out here.
  EXPECT_EQ(ScriptsOf(Session, [](TOrvista&) {}), Scripts{});

  const TMapOptions& MO = *M.MapOptions();
  EXPECT_EQ(MO.Language(), lnJapanese);
  EXPECT_FALSE(MO.Draggable());
  EXPECT_EQ(MO.ZoomMap(), 17);
  EXPECT_EQ(MO.MapType(), mtTerrain);
  EXPECT_FALSE(MO.PreloaderVisible());
  EXPECT_TRUE(MO.DisableDoubleClickZoom());
  EXPECT_FALSE(MO.EnableKeyboard());
  EXPECT_TRUE(MO.ShowTraffic() && MO.ShowBicycling() && MO.ShowPanoramio() && MO.ShowCloud() &&
              MO.ShowWeather());
  EXPECT_FALSE(MO.ScrollWheel());
  EXPECT_TRUE(MO.DisableControls());
  // SwitchToMap copied the street view position, SwitchToStreetView copied it back.
  EXPECT_EQ(MO.DefaultLatitude(), 1.25);
  EXPECT_EQ(MO.DefaultLongitude(), -2.5);
  const TStreetViewOptions& SV = *M.StreetViewOptions();
  EXPECT_EQ(SV.DefaultLatitude(), 1.25);
  EXPECT_EQ(SV.DefaultLongitude(), -2.5);
  EXPECT_EQ(SV.Heading(), 180);
  EXPECT_EQ(SV.Pitch(), -45);
  EXPECT_EQ(SV.Zoom(), 3);
  EXPECT_TRUE(SV.Visible());
  const TWeatherOptions& WO = *M.WeatherOptions();
  EXPECT_EQ(WO.TemperatureUnit(), wtFahrenheit);
  EXPECT_EQ(WO.LabelColor(), wlcWhite);
  EXPECT_EQ(WO.WindSpeedUnit(), wwsMilesPerHour);
  EXPECT_FALSE(WO.ShowInfoWindows());
  const TControlsOptions& CO = *M.ControlsOptions();
  EXPECT_EQ(CO.ControlsType(), ctZoomPan);
  EXPECT_EQ(CO.PanControl()->Position(), cpRightBottom);
  EXPECT_FALSE(CO.PanControl()->Visible());
  EXPECT_EQ(CO.ZoomControl()->Style(), zsLarge);
  EXPECT_EQ(CO.MapTypeControl()->Style(), mtsDropDownMenu);
  EXPECT_TRUE(CO.OverviewMapControl()->Open());
}

// Panning and zooming move only the browser's view. The default centre is a setting of its own and
// keeps its construction value, so a later render starts from there and not from the panned
// position.
TEST(ViewCommands, LeaveTheModelsCentreAlone) {
  TMapSession Session;
  TBounds Bounds;
  // The returned scripts are ignored, as this test is about the model alone.
  ScriptsOf(Session, [&](TOrvista& M) {
    M.MapPanTo(10, 20);
    M.MapPanBy(5, 5);
    M.MapZoomTo(&Bounds);
  });
  EXPECT_EQ(Session.Map().MapOptions()->DefaultLatitude(), 48.85904);
  EXPECT_EQ(Session.Map().MapOptions()->DefaultLongitude(), 2.294297);
}

// Missing bounds raise an assertion failure instead of a result of false, so callers must check
// the pointer beforehand.
TEST(ViewCommands, MapZoomToRefusesMissingBounds) {
  TMapSession Session;
  EXPECT_THROW(Session.Map().MapZoomTo(nullptr), EAssertionFailed);
}

// The street view opens at the map's centre as it stands, here one set at form
// creation, and keeps that position.
TEST(ViewCommands, SwitchToStreetViewCopiesTheMapCentre) {
  TMapSession Session([](TOrvista& M) {
    M.MapOptions()->SetDefaultLatitude(35.6586);
    M.MapOptions()->SetDefaultLongitude(139.7454);
    M.StreetViewOptions()->SetHeading(45);
  });
  // The script carries the map's centre followed by the street view's own heading of 45. The
  // switch replaces the position only and leaves the heading as it was set.
  EXPECT_EQ(ScriptsOf(Session, [](TOrvista& M) { M.SwitchToStreetView(); }),
            Scripts{"showStreetview(\"35.6586\", \"139.7454\", 45, 0, 0 );"});
  EXPECT_EQ(Session.Map().StreetViewOptions()->DefaultLatitude(), 35.6586);
  EXPECT_EQ(Session.Map().StreetViewOptions()->DefaultLongitude(), 139.7454);
  EXPECT_TRUE(Session.Map().StreetViewOptions()->Visible());
}

// UI control settings whose control is not a map control.
struct ForeignControlCase {
  // Serves both as the suffix of the test name and as the printed parameter, so it has to be
  // unique and consist of letters, digits or underscores.
  const char* Name;
  std::function<void(TControlsOptions&)> Set;
  // Reads back the value that Set wrote, to be asked after Set has thrown.
  std::function<bool(const TControlsOptions&)> Stored;
};

// GoogleTest finds this overload through the namespace of the type and uses it in messages.
// Without it the parameter would be printed as raw bytes.
void PrintTo(const ForeignControlCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

class ControlsOnForeignControl : public ::testing::TestWithParam<ForeignControlCase> {};

TEST_P(ControlsOnForeignControl, StoresThenFailsWithInvalidCast) {
  // Tries no control at all and a control of the wrong class. The cast on nullptr is needed
  // because the braced list must have a single element type.
  for (TIWControl* Control : {static_cast<TIWControl*>(nullptr), new TIWControl(nullptr)}) {
    // Declared before Options, so it is destroyed after it and the control outlives the settings
    // that refer to it. For the null case it does nothing.
    std::unique_ptr<TIWControl> Owned(Control);
    // Construction accepts either control. The reference is checked only when a setter wants to
    // use it.
    TControlsOptions Options(Control);
    EXPECT_THROW(GetParam().Set(Options), EInvalidCast);
    // The value is stored before the cast fails, so a caller that catches the exception finds the
    // setting already changed.
    EXPECT_TRUE(GetParam().Stored(Options));
  }
}

// Eight cases cover the control type and each of the six control objects. The values differ from
// the initial layout tested below, so Stored cannot be true before Set has run.
INSTANTIATE_TEST_SUITE_P(
    EverySetter, ControlsOnForeignControl,
    ::testing::Values(
        ForeignControlCase{"ControlsType", [](auto& O) { O.SetControlsType(ctSmall); },
                           [](auto& O) { return O.ControlsType() == ctSmall; }},
        ForeignControlCase{"PanPosition", [](auto& O) { O.PanControl()->SetPosition(cpTopCenter); },
                           [](auto& O) { return O.PanControl()->Position() == cpTopCenter; }},
        ForeignControlCase{"PanVisible", [](auto& O) { O.PanControl()->SetVisible(false); },
                           [](auto& O) { return !O.PanControl()->Visible(); }},
        ForeignControlCase{"ZoomStyle", [](auto& O) { O.ZoomControl()->SetStyle(zsSmall); },
                           [](auto& O) { return O.ZoomControl()->Style() == zsSmall; }},
        ForeignControlCase{"MapTypeStyle",
                           [](auto& O) { O.MapTypeControl()->SetStyle(mtsHorizontalBar); },
                           [](auto& O) { return O.MapTypeControl()->Style() == mtsHorizontalBar; }},
        ForeignControlCase{"ScalePosition",
                           [](auto& O) { O.ScaleControl()->SetPosition(cpRightCenter); },
                           [](auto& O) { return O.ScaleControl()->Position() == cpRightCenter; }},
        ForeignControlCase{"StreetViewVisible",
                           [](auto& O) { O.StreetViewControl()->SetVisible(false); },
                           [](auto& O) { return !O.StreetViewControl()->Visible(); }},
        ForeignControlCase{"OverviewOpen", [](auto& O) { O.OverviewMapControl()->SetOpen(true); },
                           [](auto& O) { return O.OverviewMapControl()->Open(); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Builds the options inside a callback on a real map, where a script sent by the constructor would
// be captured. The expectations also document the layout that a new map starts with.
TEST(ControlsOptions, StartsWithTheInitialLayoutAndSendsNothing) {
  TMapSession Session;
  EXPECT_EQ(ScriptsOf(Session,
                      [](TOrvista& M) {
                        TControlsOptions Fresh(&M);
                        EXPECT_EQ(Fresh.ControlsType(), ctDefault);
                        EXPECT_EQ(Fresh.PanControl()->Position(), cpTopLeft);
                        EXPECT_EQ(Fresh.ZoomControl()->Position(), cpTopLeft);
                        EXPECT_EQ(Fresh.ZoomControl()->Style(), zsDefault);
                        EXPECT_EQ(Fresh.MapTypeControl()->Position(), cpTopRight);
                        EXPECT_EQ(Fresh.MapTypeControl()->Style(), mtsDefault);
                        EXPECT_EQ(Fresh.ScaleControl()->Position(), cpBottomLeft);
                        EXPECT_EQ(Fresh.StreetViewControl()->Position(), cpTopLeft);
                        EXPECT_TRUE(Fresh.OverviewMapControl()->Visible());
                        EXPECT_FALSE(Fresh.OverviewMapControl()->Open());
                        EXPECT_TRUE(
                            Fresh.PanControl()->Visible() && Fresh.ZoomControl()->Visible() &&
                            Fresh.MapTypeControl()->Visible() && Fresh.ScaleControl()->Visible() &&
                            Fresh.StreetViewControl()->Visible());
                        // The nested control objects refer to the same map as the options that own
                        // them.
                        EXPECT_EQ(Fresh.PanControl()->Orvista(), &M);
                        EXPECT_EQ(Fresh.OverviewMapControl()->Orvista(), &M);
                      }),
            Scripts{});
}

// Writing a settings object property, or assigning a whole TControlsOptions,
// copies values into the owned objects, which stay the same and keep their own
// control; nothing is sent, even during a callback.
TEST(ControlsOptions, AssignCopiesIntoTheOwnedObjects) {
  TMapSession Session;
  TOrvista& M = Session.Map();
  TControlsOptions& Options = *M.ControlsOptions();
  // Remembered before the assignments, to show later that the same objects are still in place.
  TZoomControl* OwnedZoom = Options.ZoomControl();
  TOverviewMapControl* OwnedOverview = Options.OverviewMapControl();
  TControlsOptions Source(nullptr); // its setters would fail: fill it through a real map
  Session.OutsideCallback([&] {
    // Filled has the real map because its setters need one. Working outside a callback keeps them
    // from sending.
    TControlsOptions Filled(&M);
    Filled.SetControlsType(ctAndroid);
    Filled.ZoomControl()->SetStyle(zsLarge);
    Filled.ZoomControl()->SetPosition(cpBottomRight);
    Filled.ZoomControl()->SetVisible(false);
    Filled.MapTypeControl()->SetPosition(cpLeftBottom);
    Filled.OverviewMapControl()->SetOpen(true);
    // Succeeds although Source has no control, so Assign stores the values without going through
    // the checked reference.
    Source.Assign(&Filled);
  });
  TZoomControl Zoom(nullptr);
  Zoom.Assign(Source.ZoomControl());
  EXPECT_EQ(ScriptsOf(Session,
                      [&](TOrvista&) {
                        // Copies the zoom settings alone, which is why the control type is still
                        // the default on the next line. Only the full Assign after it changes the
                        // type.
                        Options.SetZoomControl(&Zoom);
                        EXPECT_EQ(Options.ControlsType(), ctDefault);
                        Options.Assign(&Source);
                      }),
            Scripts{});
  EXPECT_EQ(Options.ZoomControl(), OwnedZoom);
  EXPECT_EQ(Options.OverviewMapControl(), OwnedOverview);
  EXPECT_EQ(Options.ControlsType(), ctAndroid);
  EXPECT_EQ(OwnedZoom->Style(), zsLarge);
  EXPECT_EQ(OwnedZoom->Position(), cpBottomRight);
  EXPECT_FALSE(OwnedZoom->Visible());
  EXPECT_EQ(Options.MapTypeControl()->Position(), cpLeftBottom);
  EXPECT_TRUE(OwnedOverview->Open());
  // Source and its zoom settings have no control. The owned objects still refer to the map, so the
  // reference is not among the copied values.
  EXPECT_EQ(OwnedZoom->Orvista(), &M);
  EXPECT_EQ(Options.Orvista(), &M);

  // The three refusals are a missing source for a property, a source of another control class, and
  // a missing source for the whole object.
  EXPECT_THROW(Options.SetPanControl(nullptr), EAssignError);
  EXPECT_THROW(Options.ZoomControl()->Assign(Options.PanControl()), EAssignError);
  EXPECT_THROW(Options.Assign(nullptr), EAssignError);
}

TEST(ReplaceTextControlPosition, ReplacesEveryOccurrenceInAnyCase) {
  EXPECT_EQ(ReplaceTextControlPosition("a %pos% b %POS% c %Pos%", "%pos%", cpLeftBottom),
            "a LEFT_BOTTOM b LEFT_BOTTOM c LEFT_BOTTOM");
  // An incomplete placeholder is ordinary text and stays as it is.
  EXPECT_EQ(ReplaceTextControlPosition("no placeholder %po", "%pos%", cpTopLeft),
            "no placeholder %po");
  // With two adjacent placeholders the search has to go on directly behind the first one, or the
  // second would be left standing.
  EXPECT_EQ(ReplaceTextControlPosition("%pos%%pos%", "%pos%", cpTopCenter), "TOP_CENTERTOP_CENTER");
  EXPECT_EQ(ReplaceTextControlPosition("", "%pos%", cpTopCenter), "");
}

TEST(ReplaceTextControlPosition, UsesTheScriptNameOfEveryPosition) {
  // Listed in the order of TControlPosition, since the loop turns the index into the enumerator.
  // An inserted or moved position has to be repeated here.
  const char* Expected[] = {"TOP_RIGHT",   "TOP_LEFT",      "TOP_CENTER",   "BOTTOM_RIGHT",
                            "BOTTOM_LEFT", "BOTTOM_CENTER", "LEFT_BOTTOM",  "LEFT_CENTER",
                            "LEFT_TOP",    "RIGHT_BOTTOM",  "RIGHT_CENTER", "RIGHT_TOP"};
  // The bound 12 is the length of the table above and must grow with it. The text has %p% and the
  // search %P%, so the comparison without regard to case is used in each round as well.
  for (int P = 0; P < 12; ++P)
    EXPECT_EQ(ReplaceTextControlPosition("[%p%]", "%P%", static_cast<TControlPosition>(P)),
              std::string("[") + Expected[P] + "]")
        << P;
}

} // namespace
} // namespace orvista::test
