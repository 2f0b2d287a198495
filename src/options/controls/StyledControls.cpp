// The zoom control and the map type selector: a position, a style and a
// visibility. Position and style are separate commands, each naming only itself.
#include "options/controls/ControlScript.h"
#include "orvista/IWOrvistaControls.h"

namespace orvista {

using controls::CheckedOrvista;
using controls::NestedOptionScript;
using controls::SendPosition;
using controls::SendVisible;

namespace {

void SendStyle(TIWControl* Control, std::string_view OptionsKey, std::string_view StylePrefix,
               std::string_view StyleName) {
  TOrvista* Orvista = CheckedOrvista(Control);
  if (StyleName.empty()) return; // a style outside the table would not parse
  std::string Member = "style: ";
  Member.append(StylePrefix);
  Orvista->ExecJScript(NestedOptionScript(Orvista, OptionsKey, Member, StyleName));
}

} // namespace

void TZoomControl::SetPosition(TControlPosition Value) {
  FPosition = Value;
  SendPosition(FOrvista, "zoomControlOptions", Value);
}

void TZoomControl::SetStyle(TZoomStyle Value) {
  FStyle = Value;
  SendStyle(FOrvista, "zoomControlOptions", "google.maps.ZoomControlStyle.",
            ZoomStyleScriptName(Value));
}

void TZoomControl::SetVisible(bool Value) {
  FVisible = Value;
  SendVisible(FOrvista, "zoomControl", Value);
}

void TZoomControl::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TZoomControl*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source); // refuses null and other classes
    return;
  }
  FPosition = Other->FPosition;
  FVisible = Other->FVisible;
  FStyle = Other->FStyle;
}

void TMapTypeControl::SetPosition(TControlPosition Value) {
  FPosition = Value;
  SendPosition(FOrvista, "mapTypeControlOptions", Value);
}

void TMapTypeControl::SetStyle(TMapTypeStyle Value) {
  FStyle = Value;
  SendStyle(FOrvista, "mapTypeControlOptions", "google.maps.MapTypeControlStyle.",
            MapTypeStyleScriptName(Value));
}

void TMapTypeControl::SetVisible(bool Value) {
  FVisible = Value;
  SendVisible(FOrvista, "mapTypeControl", Value);
}

void TMapTypeControl::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TMapTypeControl*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source); // refuses null and other classes
    return;
  }
  FVisible = Other->FVisible;
  FStyle = Other->FStyle;
  FPosition = Other->FPosition;
}

} // namespace orvista
