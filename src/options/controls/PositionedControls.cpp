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

void TPanControl::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TPanControl*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source); // refuses null and other classes
    return;
  }
  FPosition = Other->FPosition;
  FVisible = Other->FVisible;
}

void TScaleControl::SetPosition(TControlPosition Value) {
  FPosition = Value;
  SendPosition(FOrvista, "scaleControlOptions", Value);
}

void TScaleControl::SetVisible(bool Value) {
  FVisible = Value;
  SendVisible(FOrvista, "scaleControl", Value);
}

void TScaleControl::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TScaleControl*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source); // refuses null and other classes
    return;
  }
  FPosition = Other->FPosition;
  FVisible = Other->FVisible;
}

void TStreetViewControl::SetPosition(TControlPosition Value) {
  FPosition = Value;
  SendPosition(FOrvista, "streetViewControlOptions", Value);
}

void TStreetViewControl::SetVisible(bool Value) {
  FVisible = Value;
  SendVisible(FOrvista, "streetViewControl", Value);
}

void TStreetViewControl::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TStreetViewControl*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source); // refuses null and other classes
    return;
  }
  FPosition = Other->FPosition;
  FVisible = Other->FVisible;
}

} // namespace orvista
