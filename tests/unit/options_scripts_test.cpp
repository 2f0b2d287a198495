// The script that every option setter and view command sends during a callback,
// for a map control named MAP1, in the server's default locale and in one whose
// decimal separator is ",".
#include <gtest/gtest.h>

#include "options_test_support.h"
#include "orvista/IWOrvistaControls.h"
#include "support/TestSupport.h"

namespace orvista::test {
namespace {

using Scripts = std::vector<std::string>;

// One row of a table: Code runs inside a callback of a fresh session, and Expected lists the
// scripts it must send, in order. An empty Expected is a real check too, because it requires that
// nothing is sent.
struct ScriptCase {
  // Becomes part of the GoogleTest test name through CaseName, so it must be unique within its
  // table and hold only letters, digits and underscores.
  const char* Name;
  // Receives the session's map. It may hold EXPECT checks of its own, for results that can't be
  // seen in the scripts.
  std::function<void(TOrvista&)> Code;
  // Script texts as ScriptsOf returns them, with any CDATA wrapper already removed. They are
  // compared character by character, so spacing counts.
  Scripts Expected;
};

// MO, SV, WO and CO keep the table rows short. Each dereferences the map's pointer afresh on every
// call, so no row holds a reference beyond its own callback.
TMapOptions& MO(TOrvista& M) {
  return *M.MapOptions();
}
TStreetViewOptions& SV(TOrvista& M) {
  return *M.StreetViewOptions();
}
TWeatherOptions& WO(TOrvista& M) {
  return *M.WeatherOptions();
}
TControlsOptions& CO(TOrvista& M) {
  return *M.ControlsOptions();
}

// Built on the first call and kept for the whole run, so the returned reference stays valid. Each
// row starts from a new session, which is why 48.85904 and 2.294297 appear wherever a row leaves a
// coordinate alone. Language and PreloaderVisible expect no script at all.
const std::vector<ScriptCase>& MapOptionCases() {
  static const std::vector<ScriptCase> Cases = {
      {"Language", [](TOrvista& M) { MO(M).SetLanguage(lnGerman); }, {}},
      {"PreloaderVisible", [](TOrvista& M) { MO(M).SetPreloaderVisible(false); }, {}},
      {"DraggableTrue",
       [](TOrvista& M) { MO(M).SetDraggable(true); },
       {"MAP1map.setOptions( {draggable:true} );"}},
      {"DraggableFalse",
       [](TOrvista& M) { MO(M).SetDraggable(false); },
       {"MAP1map.setOptions( {draggable:false} );"}},
      {"ZoomMapCurrentValueTwice",
       [](TOrvista& M) {
         // Two identical calls give two scripts: the setter does not compare with the stored value
         // and skip the second one. A shortcut for unchanged values would break this row.
         MO(M).SetZoomMap(10);
         MO(M).SetZoomMap(10);
       },
       {"setzoommap(10);", "setzoommap(10);"}},
      {"ZoomMapLimits",
       [](TOrvista& M) {
         // Both numbers must reach the script as given, without being clamped or dropped.
         MO(M).SetZoomMap(0);
         MO(M).SetZoomMap(21);
       },
       {"setzoommap(0);", "setzoommap(21);"}},
      {"MapTypes",
       [](TOrvista& M) {
         // mtDefault is sent as ROADMAP; the other three keep their own names. The next row casts
         // 4 to TMapType and expects silence, so a value without a table entry must send nothing
         // rather than a broken type name.
         MO(M).SetMapType(mtDefault);
         MO(M).SetMapType(mtSatellite);
         MO(M).SetMapType(mtHybrid);
         MO(M).SetMapType(mtTerrain);
       },
       {"MAP1map.setMapTypeId(google.maps.MapTypeId.ROADMAP);",
        "MAP1map.setMapTypeId(google.maps.MapTypeId.SATELLITE);",
        "MAP1map.setMapTypeId(google.maps.MapTypeId.HYBRID);",
        "MAP1map.setMapTypeId(google.maps.MapTypeId.TERRAIN);"}},
      {"MapTypeOutsideTable", [](TOrvista& M) { MO(M).SetMapType(static_cast<TMapType>(4)); }, {}},
      {"DefaultLatitudePansWithUnchangedLongitude",
       [](TOrvista& M) { MO(M).SetDefaultLatitude(40.416775); },
       {"MAP1map.panTo(new google.maps.LatLng(40.416775, 2.294297));"}},
      {"DefaultLongitudePansWithUnchangedLatitude",
       [](TOrvista& M) { MO(M).SetDefaultLongitude(-3.70379); },
       {"MAP1map.panTo(new google.maps.LatLng(48.85904, -3.70379));"}},
      {"BothCoordinatesPanTwice",
       [](TOrvista& M) {
         // Each setter pans at once with both coordinates. The first pan therefore combines the
         // new latitude with the old longitude, (-33.8688, 2.294297), and only the second reaches
         // (-33.8688, 151.2093). Swapping the calls would change the first script.
         MO(M).SetDefaultLatitude(-33.8688);
         MO(M).SetDefaultLongitude(151.2093);
       },
       {"MAP1map.panTo(new google.maps.LatLng(-33.8688, 2.294297));",
        "MAP1map.panTo(new google.maps.LatLng(-33.8688, 151.2093));"}},
      {"DisableDoubleClickZoom",
       [](TOrvista& M) {
         // The option is already phrased as a negative in the script, so the value passes through
         // uninverted: true gives disableDoubleClickZoom:true.
         MO(M).SetDisableDoubleClickZoom(true);
         MO(M).SetDisableDoubleClickZoom(false);
       },
       {"MAP1map.setOptions( {disableDoubleClickZoom:true} );",
        "MAP1map.setOptions( {disableDoubleClickZoom:false} );"}},
      {"EnableKeyboard",
       [](TOrvista& M) {
         // The script key differs from the setter's name, but the sense is the same: true gives
         // keyboardShortcuts:true.
         MO(M).SetEnableKeyboard(true);
         MO(M).SetEnableKeyboard(false);
       },
       {"MAP1map.setOptions( {keyboardShortcuts:true} );",
        "MAP1map.setOptions( {keyboardShortcuts:false} );"}},
      {"ScrollWheel",
       [](TOrvista& M) {
         MO(M).SetScrollWheel(true);
         MO(M).SetScrollWheel(false);
       },
       {"MAP1map.setOptions( {scrollwheel:true} );", "MAP1map.setOptions( {scrollwheel:false} );"}},
      {"DisableControls",
       [](TOrvista& M) {
         // True here means the default controls go away, and it is sent as disableDefaultUI:true
         // without inversion.
         MO(M).SetDisableControls(true);
         MO(M).SetDisableControls(false);
       },
       {"MAP1map.setOptions( {disableDefaultUI:true} );",
        "MAP1map.setOptions( {disableDefaultUI:false} );"}},
      {"Layers",
       [](TOrvista& M) {
         // Layers do not go through setOptions. Turning one on or off calls its own parameterless
         // function, so ten setter calls give ten scripts in call order.
         MO(M).SetShowTraffic(true);
         MO(M).SetShowTraffic(false);
         MO(M).SetShowBicycling(true);
         MO(M).SetShowBicycling(false);
         MO(M).SetShowPanoramio(true);
         MO(M).SetShowPanoramio(false);
         MO(M).SetShowCloud(true);
         MO(M).SetShowCloud(false);
         MO(M).SetShowWeather(true);
         MO(M).SetShowWeather(false);
       },
       {"ShowTraffic();", "HideTraffic();", "ShowBicycling();", "HideBicyling();",
        "ShowPanoramio();", "HidePanoramio();", "ShowCloud();", "HideCloud();", "ShowWeather();",
        "HideWeather();"}},
  };
  return Cases;
}

// Street view setters and weather setters behave differently: the position and camera of street
// view are only stored until it is shown, while each weather setter sends its option at once to
// weatherLayer. The InitStreetView row expects the same script as SetVisible(true) with the
// initial values.
const std::vector<ScriptCase>& StreetViewAndWeatherCases() {
  static const std::vector<ScriptCase> Cases = {
      {"StreetViewPositionAndCameraSendNothing",
       [](TOrvista& M) {
         // None of these five calls may send anything. The stored values are seen only when street
         // view is shown, as the row with the camera checks.
         SV(M).SetDefaultLatitude(1.5);
         SV(M).SetDefaultLongitude(2.5);
         SV(M).SetHeading(90);
         SV(M).SetPitch(10);
         SV(M).SetZoom(2);
       },
       {}},
      {"StreetViewVisibleWithInitialValues",
       [](TOrvista& M) { SV(M).SetVisible(true); },
       {"showStreetview(\"48.85904\", \"2.294297\", 0, 0, 0 );"}},
      {"StreetViewVisibleTwiceWithCamera",
       [](TOrvista& M) {
         // The setters run in a different order from the script's arguments, which are latitude,
         // longitude, heading, zoom and pitch. Heading 360, zoom 5 and pitch -30 must come out as
         // 360, 5, -30, so a mix-up of two camera values shows. The coordinates are quoted
         // strings, the camera values bare numbers.
         SV(M).SetDefaultLatitude(-22.951916);
         SV(M).SetDefaultLongitude(-43.210487);
         SV(M).SetPitch(-30);
         SV(M).SetHeading(360);
         SV(M).SetZoom(5);
         SV(M).SetVisible(true);
         // Showing street view when it is already visible sends the full script again, with the
         // same position and camera.
         SV(M).SetVisible(true);
       },
       {"showStreetview(\"-22.951916\", \"-43.210487\", 360, 5, -30 );",
        "showStreetview(\"-22.951916\", \"-43.210487\", 360, 5, -30 );"}},
      {"StreetViewHiddenWhileHidden",
       [](TOrvista& M) { SV(M).SetVisible(false); },
       {"streetviewPanorama.setVisible(false);"}},
      {"InitStreetView",
       [](TOrvista& M) { SV(M).InitStreetView(); },
       {"showStreetview(\"48.85904\", \"2.294297\", 0, 0, 0 );"}},
      {"WeatherLabelColor",
       [](TOrvista& M) {
         WO(M).SetLabelColor(wlcBlack);
         WO(M).SetLabelColor(wlcWhite);
       },
       {"weatherLayer.setOptions( {labelColor:google.maps.weather.LabelColor.BLACK} );",
        "weatherLayer.setOptions( {labelColor:google.maps.weather.LabelColor.WHITE} );"}},
      {"WeatherShowInfoWindows",
       [](TOrvista& M) {
         // The sense is inverted on the way out: showing info windows means not suppressing them,
         // so true must give suppressInfoWindows:false.
         WO(M).SetShowInfoWindows(true);
         WO(M).SetShowInfoWindows(false);
       },
       {"weatherLayer.setOptions( {suppressInfoWindows:false} );",
        "weatherLayer.setOptions( {suppressInfoWindows:true} );"}},
      {"WeatherTemperatureUnit",
       [](TOrvista& M) {
         // The four literals below are only two scripts: a literal without a comma after it joins
         // the next one. A comma added in the wrong place would change the expected count.
         WO(M).SetTemperatureUnit(wtCelsius);
         WO(M).SetTemperatureUnit(wtFahrenheit);
       },
       {"weatherLayer.setOptions( "
        "{temperatureUnits:google.maps.weather.TemperatureUnit.CELSIUS} );",
        "weatherLayer.setOptions( "
        "{temperatureUnits:google.maps.weather.TemperatureUnit.FAHRENHEIT} );"}},
      {"WeatherWindSpeedUnit",
       [](TOrvista& M) {
         // Three calls give three scripts, each literal pair below forming one, in the order of
         // the calls.
         WO(M).SetWindSpeedUnit(wwsKilometersPerHour);
         WO(M).SetWindSpeedUnit(wwsMetersPerSecond);
         WO(M).SetWindSpeedUnit(wwsMilesPerHour);
       },
       {"weatherLayer.setOptions( "
        "{windSpeedUnits:google.maps.weather.WindSpeedUnit.KILOMETERS_PER_HOUR} );",
        "weatherLayer.setOptions( "
        "{windSpeedUnits:google.maps.weather.WindSpeedUnit.METERS_PER_SECOND} );",
        "weatherLayer.setOptions( "
        "{windSpeedUnits:google.maps.weather.WindSpeedUnit.MILES_PER_HOUR} );"}},
      {"WeatherValuesOutsideTables",
       [](TOrvista& M) {
         // Casts to values with no script name: the rows above use two colours, two temperature
         // units and three wind speeds. Each call must send nothing, and the test still requires
         // the callback to end with Ok.
         WO(M).SetLabelColor(static_cast<TWeatherLabelColor>(2));
         WO(M).SetTemperatureUnit(static_cast<TWeatherTemperatures>(2));
         WO(M).SetWindSpeedUnit(static_cast<TWeatherWindSpeed>(3));
       },
       {}},
  };
  return Cases;
}

// Controls send through the map's setOptions in two shapes. Visibility is a flat key such as
// scaleControl:false, while position, style and open state sit in a nested object named after the
// control, such as zoomControlOptions. The row that casts 12 to TControlPosition expects no
// script.
const std::vector<ScriptCase>& ControlCases() {
  static const std::vector<ScriptCase> Cases = {
      {"PanControlToBottomCenter",
       [](TOrvista& M) { CO(M).PanControl()->SetPosition(cpBottomCenter); },
       {"MAP1map.setOptions( {  panControlOptions: {    position: "
        "google.maps.ControlPosition.BOTTOM_CENTER  }} );"}},
      {"ScaleControlHidden",
       [](TOrvista& M) { CO(M).ScaleControl()->SetVisible(false); },
       {"MAP1map.setOptions( {scaleControl:false} );"}},
      {"PositionsOfEveryPositionedControl",
       [](TOrvista& M) {
         // Each control must name its own options object, so every call uses a different position
         // to expose a crossed pair. The pan control has its own row above.
         CO(M).ZoomControl()->SetPosition(cpLeftCenter);
         CO(M).MapTypeControl()->SetPosition(cpRightTop);
         CO(M).ScaleControl()->SetPosition(cpBottomRight);
         CO(M).StreetViewControl()->SetPosition(cpLeftTop);
       },
       {"MAP1map.setOptions( {  zoomControlOptions: {    position: "
        "google.maps.ControlPosition.LEFT_CENTER  }} );",
        "MAP1map.setOptions( {  mapTypeControlOptions: {    position: "
        "google.maps.ControlPosition.RIGHT_TOP  }} );",
        "MAP1map.setOptions( {  scaleControlOptions: {    position: "
        "google.maps.ControlPosition.BOTTOM_RIGHT  }} );",
        "MAP1map.setOptions( {  streetViewControlOptions: {    position: "
        "google.maps.ControlPosition.LEFT_TOP  }} );"}},
      {"PositionOutsideTable",
       [](TOrvista& M) { CO(M).PanControl()->SetPosition(static_cast<TControlPosition>(12)); },
       {}},
      {"ZoomStylesNameOnlyTheStyle",
       [](TOrvista& M) {
         // Only the style appears in the nested object; the control's position is not sent along
         // with it.
         CO(M).ZoomControl()->SetStyle(zsDefault);
         CO(M).ZoomControl()->SetStyle(zsSmall);
         CO(M).ZoomControl()->SetStyle(zsLarge);
       },
       {"MAP1map.setOptions( {  zoomControlOptions: {    style: "
        "google.maps.ZoomControlStyle.DEFAULT  }} );",
        "MAP1map.setOptions( {  zoomControlOptions: {    style: "
        "google.maps.ZoomControlStyle.SMALL  }} );",
        "MAP1map.setOptions( {  zoomControlOptions: {    style: "
        "google.maps.ZoomControlStyle.LARGE  }} );"}},
      {"MapTypeStyles",
       [](TOrvista& M) {
         // The script constants cannot be derived from the enum names by splitting at capitals:
         // mtsDropDownMenu becomes DROPDOWN_MENU, not DROP_DOWN_MENU.
         CO(M).MapTypeControl()->SetStyle(mtsDefault);
         CO(M).MapTypeControl()->SetStyle(mtsDropDownMenu);
         CO(M).MapTypeControl()->SetStyle(mtsHorizontalBar);
       },
       {"MAP1map.setOptions( {  mapTypeControlOptions: {    style: "
        "google.maps.MapTypeControlStyle.DEFAULT  }} );",
        "MAP1map.setOptions( {  mapTypeControlOptions: {    style: "
        "google.maps.MapTypeControlStyle.DROPDOWN_MENU  }} );",
        "MAP1map.setOptions( {  mapTypeControlOptions: {    style: "
        "google.maps.MapTypeControlStyle.HORIZONTAL_BAR  }} );"}},
      {"OverviewMapOpen",
       [](TOrvista& M) {
         // The property is called opened in the script, and the flag is written as the word true
         // or false, not as 1 or 0.
         CO(M).OverviewMapControl()->SetOpen(true);
         CO(M).OverviewMapControl()->SetOpen(false);
       },
       {"MAP1map.setOptions( {  overviewMapControlOptions: {    opened: true  }} );",
        "MAP1map.setOptions( {  overviewMapControlOptions: {    opened: false  }} );"}},
      {"VisibilityKeysCurrentValue",
       [](TOrvista& M) {
         // Six changes in one callback remain six scripts; they are not merged into a single
         // setOptions call.
         CO(M).PanControl()->SetVisible(true);
         CO(M).ZoomControl()->SetVisible(true);
         CO(M).MapTypeControl()->SetVisible(true);
         CO(M).ScaleControl()->SetVisible(true);
         CO(M).StreetViewControl()->SetVisible(true);
         CO(M).OverviewMapControl()->SetVisible(true);
       },
       {"MAP1map.setOptions( {panControl:true} );", "MAP1map.setOptions( {zoomControl:true} );",
        "MAP1map.setOptions( {mapTypeControl:true} );",
        "MAP1map.setOptions( {scaleControl:true} );",
        "MAP1map.setOptions( {streetViewControl:true} );",
        "MAP1map.setOptions( {overviewMapControl:true} );"}},
      {"ControlsTypes",
       [](TOrvista& M) {
         // Five calls but four scripts: the last one casts 4, which has no style name, and must
         // add nothing to the list.
         CO(M).SetControlsType(ctDefault);
         CO(M).SetControlsType(ctAndroid);
         CO(M).SetControlsType(ctSmall);
         CO(M).SetControlsType(ctZoomPan);
         CO(M).SetControlsType(static_cast<TControlsType>(4));
       },
       {"MAP1map.setOptions( {  navigationControlOptions: {    style: "
        "google.maps.NavigationControlStyle.DEFAULT  }} );",
        "MAP1map.setOptions( {  navigationControlOptions: {    style: "
        "google.maps.NavigationControlStyle.ANDROID  }} );",
        "MAP1map.setOptions( {  navigationControlOptions: {    style: "
        "google.maps.NavigationControlStyle.SMALL  }} );",
        "MAP1map.setOptions( {  navigationControlOptions: {    style: "
        "google.maps.NavigationControlStyle.ZOOM_PAN  }} );"}},
  };
  return Cases;
}

// Rows for commands on the map itself. Where a command returns a success flag, the row checks it
// inside the callback, while the scripts are compared afterwards by the test body.
const std::vector<ScriptCase>& ViewCommandCases() {
  static const std::vector<ScriptCase> Cases = {
      {"MapPanTo",
       [](TOrvista& M) { EXPECT_TRUE(M.MapPanTo(48.85904, 2.294297)); },
       {"MAP1map.panTo(new google.maps.LatLng(48.85904, 2.294297));"}},
      {"MapPanBy",
       [](TOrvista& M) { EXPECT_TRUE(M.MapPanBy(-100, 50)); },
       {"MAP1map.panBy(-100, 50);"}},
      {"MapZoomToWritesSouthWestFirst",
       [](TOrvista& M) {
         // Bounds lives only until this lambda returns, so the command has to read the corners
         // during the call. North-east is filled first but written second: (-10.5, -20.25)
         // precedes (10, 20). Whole numbers appear without a decimal part, and the space after the
         // final semicolon belongs to the expected text.
         TBounds Bounds;
         Bounds.NorthEast()->SetLatitude(10);
         Bounds.NorthEast()->SetLongitude(20);
         Bounds.SouthWest()->SetLatitude(-10.5);
         Bounds.SouthWest()->SetLongitude(-20.25);
         EXPECT_TRUE(M.MapZoomTo(&Bounds));
       },
       {"MAP1map.fitBounds(new google.maps.LatLngBounds(new google.maps.LatLng(-10.5, -20.25), "
        "new google.maps.LatLng(10, 20))); "}},
      {"GetMapBounds", [](TOrvista& M) { EXPECT_TRUE(M.GetMapBounds()); }, {"getBounds();"}},
      {"SwitchToStreetViewOpensAtMapCentre",
       [](TOrvista& M) { M.SwitchToStreetView(); },
       {"showStreetview(\"48.85904\", \"2.294297\", 0, 0, 0 );"}},
      {"SwitchToMapPansTwiceThenHides",
       [](TOrvista& M) {
         // These two calls send nothing themselves. SwitchToMap then carries the street view
         // position over to the map one coordinate at a time, so the first pan pairs the new
         // latitude 51.500729 with the map's old longitude 2.294297. The second pan has both new
         // values, and hiding the panorama comes last.
         SV(M).SetDefaultLatitude(51.500729);
         SV(M).SetDefaultLongitude(-0.124625);
         M.SwitchToMap();
       },
       {"MAP1map.panTo(new google.maps.LatLng(51.500729, 2.294297));",
        "MAP1map.panTo(new google.maps.LatLng(51.500729, -0.124625));",
        "streetviewPanorama.setVisible(false);"}},
  };
  return Cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ScriptCase. Failure messages then show the row's name instead of a dump of its bytes.
void PrintTo(const ScriptCase& Case, std::ostream* Out) {
  *Out << Case.Name;
}

// The parameter pairs a table row with a decimal separator. The fixture holds no state; the test
// body makes its own session.
class OptionScripts : public ::testing::TestWithParam<std::tuple<ScriptCase, char>> {};

// Runs once for each pair of row and separator, with the same expected text for both, since script
// numbers must not follow the server's locale.
TEST_P(OptionScripts, SendsExactlyTheseScriptsInOrder) {
  const auto& [Case, Separator] = GetParam();
  // Declared before Session, so the separator is in force while the session is created and used,
  // and is released after it. With "," in force, locale-dependent formatting would write 48.85904
  // as 48,85904, which a script reads as two arguments.
  ScopedDecimalSeparator Locale(Separator);
  TMapSession Session;
  // Compares whole lists, so a missing, extra or reordered script fails as surely as a wrong one.
  EXPECT_EQ(ScriptsOf(Session, Case.Code), Case.Expected);
  // Without this check, a row that expects no scripts could pass because its callback had failed.
  EXPECT_EQ(Session.LastResult.Outcome, platform::TIWRequestOutcome::Ok);
}

// Both separators use the same rows, so the suffix is what keeps the names unique: MapTypes
// becomes MapTypes_DotLocale and MapTypes_CommaLocale. Any separator other than "." gets the comma
// suffix, so a third one would need a name of its own.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<ScriptCase, char>>& Info) {
  return std::string(std::get<0>(Info.param).Name) +
         (std::get<1>(Info.param) == '.' ? "_DotLocale" : "_CommaLocale");
}

// Combine pairs every row with both separators, so a new row in the table gives two tests without
// further code.
INSTANTIATE_TEST_SUITE_P(MapOptions, OptionScripts,
                         ::testing::Combine(::testing::ValuesIn(MapOptionCases()),
                                            ::testing::Values('.', ',')),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(StreetViewAndWeather, OptionScripts,
                         ::testing::Combine(::testing::ValuesIn(StreetViewAndWeatherCases()),
                                            ::testing::Values('.', ',')),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Controls, OptionScripts,
                         ::testing::Combine(::testing::ValuesIn(ControlCases()),
                                            ::testing::Values('.', ',')),
                         CaseName);
// The prefixes keep the four instantiations of the one test apart. Here six rows times two
// separators give twelve tests.
INSTANTIATE_TEST_SUITE_P(ViewCommands, OptionScripts,
                         ::testing::Combine(::testing::ValuesIn(ViewCommandCases()),
                                            ::testing::Values('.', ',')),
                         CaseName);

} // namespace
} // namespace orvista::test
