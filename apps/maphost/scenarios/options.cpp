// "options": every event is logged; a map click whose latitude is a step number
// (raised by the test through the click bridge) runs that step's option changes
// or view commands during the callback, then logs {"event": "Step", "Step": n}.
#include <cmath>
#include <functional>
#include <map>

#include "Scenario.h"
#include "orvista/IWOrvistaControls.h"

namespace {

using orvista::TOrvista;

// The steps, by number; each runs inside the map click's callback.
const std::map<int, std::function<void(TOrvista&)>>& Steps() {
  // Built on the first call and then shared by all sessions, so a step must work only on the map
  // it is given and keep no state of its own.
  static const std::map<int, std::function<void(TOrvista&)>> All = {
      {1,
       [](TOrvista& M) {
         orvista::TMapOptions* O = M.MapOptions();
         O->SetMapType(orvista::mtSatellite);
         O->SetDraggable(false);
         O->SetScrollWheel(false);
         O->SetEnableKeyboard(false);
         O->SetDisableDoubleClickZoom(true);
         O->SetZoomMap(12);
       }},
      {2,
       [](TOrvista& M) {
         orvista::TMapOptions* O = M.MapOptions();
         O->SetShowTraffic(true);
         O->SetShowBicycling(true);
         O->SetShowPanoramio(true);
         O->SetShowCloud(true);
         O->SetShowWeather(true);
         // The weather settings change in the same callback that turns the weather layer on.
         orvista::TWeatherOptions* W = M.WeatherOptions();
         W->SetTemperatureUnit(orvista::wtFahrenheit);
         W->SetLabelColor(orvista::wlcWhite);
         W->SetWindSpeedUnit(orvista::wwsMetersPerSecond);
         W->SetShowInfoWindows(false);
       }},
      {3,
       [](TOrvista& M) {
         // Turns off the five layers of step 2 but leaves its WeatherOptions values as they were
         // set.
         orvista::TMapOptions* O = M.MapOptions();
         O->SetShowTraffic(false);
         O->SetShowBicycling(false);
         O->SetShowPanoramio(false);
         O->SetShowCloud(false);
         O->SetShowWeather(false);
       }},
      {4,
       [](TOrvista& M) {
         orvista::TControlsOptions* C = M.ControlsOptions();
         // Changes one property on each of six controls, then the overall controls type.
         C->PanControl()->SetPosition(orvista::cpBottomCenter);
         C->ScaleControl()->SetVisible(false);
         C->ZoomControl()->SetPosition(orvista::cpRightCenter);
         C->MapTypeControl()->SetStyle(orvista::mtsDropDownMenu);
         C->StreetViewControl()->SetVisible(false);
         C->OverviewMapControl()->SetOpen(true);
         C->SetControlsType(orvista::ctSmall);
       }},
      {5, [](TOrvista& M) { M.MapPanTo(40.4168, -3.7038); }},
      {6, [](TOrvista& M) { M.MapPanBy(100, 50); }},
      {7,
       [](TOrvista& M) {
         // Spans latitude 40 to 41 and longitude -4 to -3, which contains the point step 5 pans
         // to. Bounds is a local, so the pointer passed on is good only until this step returns.
         orvista::TBounds Bounds;
         Bounds.NorthEast()->SetLatitude(41);
         Bounds.NorthEast()->SetLongitude(-3);
         Bounds.SouthWest()->SetLatitude(40);
         Bounds.SouthWest()->SetLongitude(-4);
         M.MapZoomTo(&Bounds);
       }},
      {8, [](TOrvista& M) { M.GetMapBounds(); }},
      {9, [](TOrvista& M) { M.SwitchToStreetView(); }},
      {10,
       [](TOrvista& M) {
         M.StreetViewOptions()->SetDefaultLatitude(51.500729);
         M.StreetViewOptions()->SetDefaultLongitude(-0.124625);
         M.SwitchToMap();
       }},
  };
  return All;
}

maphost::TScenarioRegistrar Options("options", [](maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  const maphost::TScenarioContext* Context = &C;
  // Copied after LogEveryEvent has assigned the logging handler and before the next statement
  // replaces it; calling an empty copy would throw.
  auto Logged = C.Map->OnAsyncMapClick;
  C.Map->OnAsyncMapClick = [Logged, Context](orvista::TObject* Sender, orvista::TStrings* Params,
                                             double Lat, double Lon, int32_t X, int32_t Y,
                                             orvista::TMouseButton Button) {
    // Runs first, so the click's own line comes before anything the step logs.
    Logged(Sender, Params, Lat, Lon, X, Y, Button);
    // Rounding absorbs small errors in the reported latitude: 6.9999 gives step 7, where a plain
    // cast would give 6.
    int Step = static_cast<int>(std::lround(Lat));
    auto Found = Steps().find(Step);
    // A latitude that matches no step, such as 48.85 (rounded to 49), leaves just the click's line
    // in the log.
    if (Found == Steps().end()) return;
    Found->second(*Context->Map);
    // Written once the step's calls have returned, so a step that throws leaves no Step line.
    Context->Log("Step", {{"Step", static_cast<int64_t>(Step)}});
  };
});

} // namespace
