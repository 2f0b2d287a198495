// The names by which the map script API knows the map types and the weather
// layer's units and colours. The same tables fill the page template and the
// setters' scripts, so both always agree.
#include <array>

#include "orvista/IWOrvista.h"

namespace orvista {

namespace {

// The name at Value's ordinal, or empty for a value outside the table.
template <std::size_t N>
std::string_view NameAt(const std::array<std::string_view, N>& Names, unsigned Value) {
  return Value < N ? Names[Value] : std::string_view();
}

constexpr std::array<std::string_view, 4> kMapTypeNames = {"ROADMAP", "SATELLITE", "HYBRID",
                                                           "TERRAIN"};
constexpr std::array<std::string_view, 2> kTemperatureNames = {"CELSIUS", "FAHRENHEIT"};
constexpr std::array<std::string_view, 2> kLabelColorNames = {"BLACK", "WHITE"};
constexpr std::array<std::string_view, 3> kWindSpeedNames = {"KILOMETERS_PER_HOUR",
                                                             "METERS_PER_SECOND", "MILES_PER_HOUR"};

} // namespace

std::string_view MapTypeScriptName(TMapType Value) {
  return NameAt(kMapTypeNames, Value);
}

std::string_view TemperatureScriptName(TWeatherTemperatures Value) {
  return NameAt(kTemperatureNames, Value);
}

std::string_view LabelColorScriptName(TWeatherLabelColor Value) {
  return NameAt(kLabelColorNames, Value);
}

std::string_view WindSpeedScriptName(TWeatherWindSpeed Value) {
  return NameAt(kWindSpeedNames, Value);
}

} // namespace orvista
