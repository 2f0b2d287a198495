#include "orvista/platform/IWForm.h"

#include <algorithm>

#include "orvista/platform/IWControl.h"

namespace orvista::platform {

TIWForm::TIWForm(TComponent* AOwner) : TComponent(AOwner) {}

TIWForm::~TIWForm() {
  // Owned controls are destroyed by TComponent after this body; they must not
  // report back to a form that is being taken apart.
  for (TIWControl* Control : FControls) {
    Control->FForm = nullptr;
    Control->FContainer = nullptr;
  }
  FControls.clear();
}

TIWControl* TIWForm::Controls(int Index) const {
  if (Index < 0 || Index >= ControlCount())
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FControls[static_cast<std::size_t>(Index)];
}

TIWControl* TIWForm::FindControl(std::string_view AHTMLName) const {
  for (TIWControl* Control : FControls)
    if (Control->HTMLName() == AHTMLName) return Control;
  return nullptr;
}

void TIWForm::InsertControl(TIWControl* AControl) {
  AControl->FForm = this;
  FControls.push_back(AControl);
}

void TIWForm::RemoveControl(TIWControl* AControl) {
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
}

} // namespace orvista::platform
