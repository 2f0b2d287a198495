// What the map options send to the browser when a setting changes during a
// callback. Outside a callback the command channel drops the script, so the
// setters then only store the value for the next full render.
#include "options/OptionScript.h"
#include "orvista/IWOrvista.h"

namespace orvista {

using options::MapScript;
using options::SetMapFlagScript;

void TMapOptions::SetLanguage(TLanguageName Value) {
  FLanguage = Value; // the language is a parameter of the script loader: render only
}

void TMapOptions::SetDraggable(bool Value) {
  FDraggable = Value;
  FOrvista->ExecJScript(SetMapFlagScript(FOrvista, "draggable", Value));
}

void TMapOptions::SetZoomMap(TZoomMap Value) {
  FZoomMap = Value;
  std::string Script = "setzoommap(";
  Script.append(platform::IntToStr(Value)).append(");");
  FOrvista->ExecJScript(Script);
}

void TMapOptions::SetMapType(TMapType Value) {
  FMapType = Value;
  std::string_view Name = MapTypeScriptName(Value);
  if (Name.empty()) return;
  std::string Script = MapScript(FOrvista, ".setMapTypeId(google.maps.MapTypeId.");
  Script.append(Name).append(");");
  FOrvista->ExecJScript(Script);
}

// Each coordinate pans to the full pair as it stands after the store, so setting
// both pans twice, the second time to the final position.
void TMapOptions::SetDefaultLatitude(double Value) {
  FDefaultLatitude = Value;
  FOrvista->MapPanTo(FDefaultLatitude, FDefaultLongitude);
}

void TMapOptions::SetDefaultLongitude(double Value) {
  FDefaultLongitude = Value;
  FOrvista->MapPanTo(FDefaultLatitude, FDefaultLongitude);
}

void TMapOptions::SetPreloaderVisible(bool Value) {
  FPreloaderVisible = Value; // kept for the form file; nothing in the page uses it
}

void TMapOptions::SetDisableDoubleClickZoom(bool Value) {
  FDisableDoubleClickZoom = Value;
  FOrvista->ExecJScript(SetMapFlagScript(FOrvista, "disableDoubleClickZoom", Value));
}

void TMapOptions::SetEnableKeyboard(bool Value) {
  FEnableKeyboard = Value;
  FOrvista->ExecJScript(SetMapFlagScript(FOrvista, "keyboardShortcuts", Value));
}

void TMapOptions::SetShowTraffic(bool Value) {
  FShowTraffic = Value;
  FOrvista->ExecJScript(Value ? "ShowTraffic();" : "HideTraffic();");
}

// "HideBicyling" is the client library's own spelling of that function.
void TMapOptions::SetShowBicycling(bool Value) {
  FShowBicycling = Value;
  FOrvista->ExecJScript(Value ? "ShowBicycling();" : "HideBicyling();");
}

void TMapOptions::SetShowPanoramio(bool Value) {
  FShowPanoramio = Value;
  FOrvista->ExecJScript(Value ? "ShowPanoramio();" : "HidePanoramio();");
}

void TMapOptions::SetShowCloud(bool Value) {
  FShowCloud = Value;
  FOrvista->ExecJScript(Value ? "ShowCloud();" : "HideCloud();");
}

void TMapOptions::SetShowWeather(bool Value) {
  FShowWeather = Value;
  FOrvista->ExecJScript(Value ? "ShowWeather();" : "HideWeather();");
}

void TMapOptions::SetScrollWheel(bool Value) {
  FScrollWheel = Value;
  FOrvista->ExecJScript(SetMapFlagScript(FOrvista, "scrollwheel", Value));
}

void TMapOptions::SetDisableControls(bool Value) {
  FDisableControls = Value;
  FOrvista->ExecJScript(SetMapFlagScript(FOrvista, "disableDefaultUI", Value));
}

} // namespace orvista
