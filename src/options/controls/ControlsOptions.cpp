// The owner of the six UI control settings objects and the navigation control
// style. It keeps exactly one settings object of each kind for its whole life:
// writing one of them copies the given object's values into the owned one.
#include "options/controls/ControlScript.h"
#include "orvista/IWOrvistaControls.h"

namespace orvista {

using controls::CheckAssignSource;

TControlsOptions::TControlsOptions(TIWControl* AOrvista) : FOrvista(AOrvista) {
  FPanControl = std::make_unique<TPanControl>(AOrvista);
  FZoomControl = std::make_unique<TZoomControl>(AOrvista);
  FMapTypeControl = std::make_unique<TMapTypeControl>(AOrvista);
  FScaleControl = std::make_unique<TScaleControl>(AOrvista);
  FStreetViewControl = std::make_unique<TStreetViewControl>(AOrvista);
  FOverviewMapControl = std::make_unique<TOverviewMapControl>(AOrvista);
}

TControlsOptions::~TControlsOptions() {
  FOverviewMapControl.reset();
  FStreetViewControl.reset();
  FScaleControl.reset();
  FMapTypeControl.reset();
  FZoomControl.reset();
  FPanControl.reset();
}

void TControlsOptions::SetControlsType(TControlsType Value) {
  FControlsType = Value;
  TOrvista* Orvista = controls::CheckedOrvista(FOrvista);
  std::string_view Name = ControlsTypeScriptName(Value);
  if (Name.empty()) return; // a type outside the table would not parse
  Orvista->ExecJScript(controls::NestedOptionScript(
      Orvista, "navigationControlOptions", "style: google.maps.NavigationControlStyle.", Name));
}

void TControlsOptions::SetPanControl(const TPanControl* Value) {
  CheckAssignSource(Value, "TPanControl");
  FPanControl->CopySettingsFrom(*Value);
}

void TControlsOptions::SetZoomControl(const TZoomControl* Value) {
  CheckAssignSource(Value, "TZoomControl");
  FZoomControl->CopySettingsFrom(*Value);
}

void TControlsOptions::SetMapTypeControl(const TMapTypeControl* Value) {
  CheckAssignSource(Value, "TMapTypeControl");
  FMapTypeControl->CopySettingsFrom(*Value);
}

void TControlsOptions::SetScaleControl(const TScaleControl* Value) {
  CheckAssignSource(Value, "TScaleControl");
  FScaleControl->CopySettingsFrom(*Value);
}

void TControlsOptions::SetStreetViewControl(const TStreetViewControl* Value) {
  CheckAssignSource(Value, "TStreetViewControl");
  FStreetViewControl->CopySettingsFrom(*Value);
}

void TControlsOptions::SetOverviewMapControl(const TOverviewMapControl* Value) {
  CheckAssignSource(Value, "TOverviewMapControl");
  FOverviewMapControl->CopySettingsFrom(*Value);
}

void TControlsOptions::CopySettingsFrom(const TControlsOptions& Source) {
  FControlsType = Source.FControlsType;
  FPanControl->CopySettingsFrom(*Source.FPanControl);
  FZoomControl->CopySettingsFrom(*Source.FZoomControl);
  FMapTypeControl->CopySettingsFrom(*Source.FMapTypeControl);
  FScaleControl->CopySettingsFrom(*Source.FScaleControl);
  FStreetViewControl->CopySettingsFrom(*Source.FStreetViewControl);
  FOverviewMapControl->CopySettingsFrom(*Source.FOverviewMapControl);
}

} // namespace orvista
