// The owner of the six UI control settings objects and the navigation control
// style. It keeps exactly one settings object of each kind for its whole life:
// writing one of them copies the given object's values into the owned one.
#include "options/controls/ControlScript.h"
#include "orvista/IWOrvistaControls.h"

namespace orvista {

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
  FPanControl->Assign(Value);
}

void TControlsOptions::SetZoomControl(const TZoomControl* Value) {
  FZoomControl->Assign(Value);
}

void TControlsOptions::SetMapTypeControl(const TMapTypeControl* Value) {
  FMapTypeControl->Assign(Value);
}

void TControlsOptions::SetScaleControl(const TScaleControl* Value) {
  FScaleControl->Assign(Value);
}

void TControlsOptions::SetStreetViewControl(const TStreetViewControl* Value) {
  FStreetViewControl->Assign(Value);
}

void TControlsOptions::SetOverviewMapControl(const TOverviewMapControl* Value) {
  FOverviewMapControl->Assign(Value);
}

void TControlsOptions::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TControlsOptions*>(Source);
  if (Other == nullptr) {
    TPersistent::Assign(Source); // refuses null and other classes
    return;
  }
  FControlsType = Other->FControlsType;
  FPanControl->Assign(Other->FPanControl.get());
  FZoomControl->Assign(Other->FZoomControl.get());
  FMapTypeControl->Assign(Other->FMapTypeControl.get());
  FScaleControl->Assign(Other->FScaleControl.get());
  FStreetViewControl->Assign(Other->FStreetViewControl.get());
  FOverviewMapControl->Assign(Other->FOverviewMapControl.get());
}

} // namespace orvista
