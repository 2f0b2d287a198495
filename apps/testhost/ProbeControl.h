// A test control that exercises every path of the host: callbacks that echo the
// posted value, send several scripts (one failing), fail, or do nothing, and a
// form submit that is shown on the next page. Given a host label (several test
// hosts behind a proxy), the echo names the host that answered it.
#pragma once

#include <string>

#include "orvista/platform/IWControl.h"

namespace orvista::testhost {

class TIWProbe : public platform::TIWControl {
public:
  explicit TIWProbe(platform::TComponent* AOwner, std::string AHostLabel = {});
  std::string ClassName() const override { return "TIWProbe"; }

  void SetValue(const std::string& AValue) override;
  void Submit(const std::string& AValue) override;
  std::unique_ptr<platform::TIWHTMLTag>
  RenderHTML(platform::TIWBaseHTMLComponentContext* AContext) override;

private:
  void AddScript(const std::string& AScript);
  void Echo(int ADelayMs);

  std::string FHostLabel;
  std::string FValue;
  std::string FSubmits; // "param:value;" per submit, oldest first
};

} // namespace orvista::testhost
