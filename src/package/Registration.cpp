/*
 * Puts the three components on one palette page, each as a class name paired with a function that
 * creates it.
 */
#include "orvista/IWOrvistaReg.h"

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaGeocoding.h"
#include "orvista/IWOrvistaReverseGeocoding.h"
#include "orvista/platform/ComponentRegistry.h"

namespace orvista {

// Registering constructs no component: each lambda runs new only when it is called, and hands the
// Owner it receives to the constructor.
void Register() {
  const std::string Page(kOrvistaPalettePage);
  platform::RegisterComponents(
      Page, {{"TOrvista", [](TComponent* Owner) -> TComponent* { return new TOrvista(Owner); }}});
  platform::RegisterComponents(Page, {{"TOrvistaGeocoding", [](TComponent* Owner) -> TComponent* {
                                         return new TOrvistaGeocoding(Owner);
                                       }}});
  platform::RegisterComponents(Page,
                               {{"TOrvistaReverseGeocoding", [](TComponent* Owner) -> TComponent* {
                                   return new TOrvistaReverseGeocoding(Owner);
                                 }}});
}

} // namespace orvista
