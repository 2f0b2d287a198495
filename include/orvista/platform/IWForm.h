/// @file
/// A form: one page of a session, holding its controls in creation order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvista/platform/Classes.h"
#include "orvista/platform/IWControl.h"

namespace orvista::platform {

class TIWApplication;
class TIWControl;

/// One page: it owns the controls created with it as owner and renders them in
/// creation order. The host builds one per page of a session through the
/// program's form factory.
class TIWForm : public TComponent, public TIWControlContainer {
public:
  /// Forms belong to their session; the owner is usually null.
  explicit TIWForm(TComponent* AOwner = nullptr);
  ~TIWForm() override;
  std::string ClassName() const override { return "TIWForm"; }

  /// The page's title ("Orvista" by default), written escaped into its title element.
  const std::string& Title() const { return FTitle; }
  /// Sets the title; set it while the form is built.
  void SetTitle(const std::string& Value) { FTitle = Value; }
  /// The language of the page's text, as a BCP 47 tag ("en" by default, "fr",
  /// "pt-BR"): the page's html element carries it as its lang attribute, which
  /// screen readers and browsers use to pronounce and translate the page; empty
  /// writes no lang attribute. Set it while the form is built.
  const std::string& Language() const { return FLanguage; }
  /// Sets the page's language.
  void SetLanguage(const std::string& Value) { FLanguage = Value; }

  /// The number of controls on the form.
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  /// The control at Index, in creation order (outside 0 to ControlCount() - 1: EListError).
  TIWControl* Controls(int Index) const;
  /// The control with that HTML name (exact match), or null.
  TIWControl* FindControl(std::string_view AHTMLName) const override;

private:
  void InsertControl(TIWControl* AControl) override;
  void RemoveControl(TIWControl* AControl) override;

  std::string FTitle = "Orvista";
  std::string FLanguage = "en";
  std::vector<TIWControl*> FControls;
};

/// Builds the form of a new session. The session object is passed so that the
/// form can register callbacks or read the session while it is built.
using TIWFormFactory = std::function<std::unique_ptr<TIWForm>(TIWApplication* AApplication)>;

} // namespace orvista::platform
