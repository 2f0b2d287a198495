// The pan control, the scale bar and the street view figure: each has only a
// position and a visibility.
#include "options/controls/ControlScript.h"
#include "orvista/IWOrvistaControls.h"

namespace orvista {

using controls::SendPosition;
using controls::SendVisible;

void TPanControl::SetPosition(TControlPosition Value) {
  FPosition = Value;
  SendPosition(FOrvista, "panControlOptions", Value);
}

void TPanControl::SetVisible(bool Value) {
  FVisible = Value;
  SendVisible(FOrvista, "panControl", Value);
}

void TPanControl::CopySettingsFrom(const TPanControl& Source) {
  FPosition = Source.FPosition;
  FVisible = Source.FVisible;
}

void TScaleControl::SetPosition(TControlPosition Value) {
  FPosition = Value;
  SendPosition(FOrvista, "scaleControlOptions", Value);
}

void TScaleControl::SetVisible(bool Value) {
  FVisible = Value;
  SendVisible(FOrvista, "scaleControl", Value);
}

void TScaleControl::CopySettingsFrom(const TScaleControl& Source) {
  FPosition = Source.FPosition;
  FVisible = Source.FVisible;
}

void TStreetViewControl::SetPosition(TControlPosition Value) {
  FPosition = Value;
  SendPosition(FOrvista, "streetViewControlOptions", Value);
}

void TStreetViewControl::SetVisible(bool Value) {
  FVisible = Value;
  SendVisible(FOrvista, "streetViewControl", Value);
}

void TStreetViewControl::CopySettingsFrom(const TStreetViewControl& Source) {
  FPosition = Source.FPosition;
  FVisible = Source.FVisible;
}

} // namespace orvista
