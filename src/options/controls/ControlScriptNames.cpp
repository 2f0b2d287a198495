// The names by which the map script API knows control positions and styles. The
// same tables fill the page template and the setters' scripts.
#include <array>

#include "options/OptionScript.h"

#include "orvista/IWOrvistaControls.h"

namespace orvista {

namespace {

constexpr std::array<std::string_view, 12> kPositionNames = {
    "TOP_RIGHT",   "TOP_LEFT",    "TOP_CENTER", "BOTTOM_RIGHT", "BOTTOM_LEFT",  "BOTTOM_CENTER",
    "LEFT_BOTTOM", "LEFT_CENTER", "LEFT_TOP",   "RIGHT_BOTTOM", "RIGHT_CENTER", "RIGHT_TOP"};
constexpr std::array<std::string_view, 3> kZoomStyleNames = {"DEFAULT", "SMALL", "LARGE"};
constexpr std::array<std::string_view, 3> kMapTypeStyleNames = {"DEFAULT", "DROPDOWN_MENU",
                                                                "HORIZONTAL_BAR"};
constexpr std::array<std::string_view, 4> kControlsTypeNames = {"DEFAULT", "ANDROID", "SMALL",
                                                                "ZOOM_PAN"};

} // namespace

std::string_view ControlPositionScriptName(TControlPosition Value) {
  return options::ScriptNameAt(kPositionNames, Value);
}

std::string_view ZoomStyleScriptName(TZoomStyle Value) {
  return options::ScriptNameAt(kZoomStyleNames, Value);
}

std::string_view MapTypeStyleScriptName(TMapTypeStyle Value) {
  return options::ScriptNameAt(kMapTypeStyleNames, Value);
}

std::string_view ControlsTypeScriptName(TControlsType Value) {
  return options::ScriptNameAt(kControlsTypeNames, Value);
}

} // namespace orvista
