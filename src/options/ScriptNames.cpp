// The names by which the map script API knows the map types and the weather
// layer's units and colours. The same tables fill the page template and the
// setters' scripts, so both always agree.
#include <array>

#include "options/OptionScript.h"

#include "orvista/IWOrvista.h"

namespace orvista {

namespace {

constexpr std::array<std::string_view, 4> kMapTypeNames = {"ROADMAP", "SATELLITE", "HYBRID",
                                                           "TERRAIN"};
constexpr std::array<std::string_view, 2> kTemperatureNames = {"CELSIUS", "FAHRENHEIT"};
constexpr std::array<std::string_view, 2> kLabelColorNames = {"BLACK", "WHITE"};
constexpr std::array<std::string_view, 3> kWindSpeedNames = {"KILOMETERS_PER_HOUR",
                                                             "METERS_PER_SECOND", "MILES_PER_HOUR"};

} // namespace

std::string_view MapTypeScriptName(TMapType Value) {
  return options::ScriptNameAt(kMapTypeNames, Value);
}

std::string_view TemperatureScriptName(TWeatherTemperatures Value) {
  return options::ScriptNameAt(kTemperatureNames, Value);
}

std::string_view LabelColorScriptName(TWeatherLabelColor Value) {
  return options::ScriptNameAt(kLabelColorNames, Value);
}

std::string_view WindSpeedScriptName(TWeatherWindSpeed Value) {
  return options::ScriptNameAt(kWindSpeedNames, Value);
}

} // namespace orvista
