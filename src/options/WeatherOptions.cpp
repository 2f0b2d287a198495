// The weather options address the page's single weather layer object, which is
// shared by every map of the page and carries no HTML-name prefix.
#include "orvista/IWOrvista.h"

namespace orvista {

namespace {

// weatherLayer.setOptions( {Key:Prefix + Name} ); nothing for a name outside its table.
void SendWeatherOption(TOrvista* Orvista, std::string_view Key, std::string_view Prefix,
                       std::string_view Name) {
  if (Name.empty()) return;
  std::string Script = "weatherLayer.setOptions( {";
  Script.append(Key).append(":").append(Prefix).append(Name).append("} );");
  Orvista->ExecJScript(Script);
}

} // namespace

void TWeatherOptions::SetTemperatureUnit(TWeatherTemperatures Value) {
  FTemperatureUnit = Value;
  SendWeatherOption(FOrvista, "temperatureUnits", "google.maps.weather.TemperatureUnit.",
                    TemperatureScriptName(Value));
}

void TWeatherOptions::SetLabelColor(TWeatherLabelColor Value) {
  FLabelColor = Value;
  SendWeatherOption(FOrvista, "labelColor", "google.maps.weather.LabelColor.",
                    LabelColorScriptName(Value));
}

void TWeatherOptions::SetWindSpeedUnit(TWeatherWindSpeed Value) {
  FWindSpeedUnit = Value;
  SendWeatherOption(FOrvista, "windSpeedUnits", "google.maps.weather.WindSpeedUnit.",
                    WindSpeedScriptName(Value));
}

// The layer's option says the opposite: showing info windows is not suppressing them.
void TWeatherOptions::SetShowInfoWindows(bool Value) {
  FShowInfoWindows = Value;
  FOrvista->ExecJScript(Value ? "weatherLayer.setOptions( {suppressInfoWindows:false} );"
                              : "weatherLayer.setOptions( {suppressInfoWindows:true} );");
}

} // namespace orvista
