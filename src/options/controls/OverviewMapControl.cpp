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
                                                    "opened: ", options::BoolText(Value)));
}

void TOverviewMapControl::CopySettingsFrom(const TOverviewMapControl& Source) {
  FOpen = Source.FOpen;
  FVisible = Source.FVisible;
}

} // namespace orvista
