// The small overview map: shown or not, and open or closed; it has no position.
#include "options/controls/ControlScript.h"
#include "orvista/IWOrvistaControls.h"

namespace orvista {

void TOverviewMapControl::SetVisible(bool Value) {
  FVisible = Value;
  controls::SendVisible(FOrvista, "overviewMapControl", Value);
}

void TOverviewMapControl::SetOpen(bool Value) {
  FOpen = Value;
  TOrvista* Orvista = controls::CheckedOrvista(FOrvista);
  Orvista->ExecJScript(controls::NestedOptionScript(Orvista, "overviewMapControlOptions",
                                                    "opened: ", BoolText(Value)));
}

void TOverviewMapControl::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TOverviewMapControl*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source); // refuses null and other classes
    return;
  }
  FOpen = Other->FOpen;
  FVisible = Other->FVisible;
}

} // namespace orvista
