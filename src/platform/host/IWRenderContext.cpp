/*
 * Sends a script to the init procedure if there is one, otherwise to the session's callback
 * response; with neither it is dropped.
 */
#include "orvista/platform/IWRenderContext.h"
#include "orvista/platform/IWApplication.h"

namespace orvista::platform {

void TIWBaseHTMLComponentContext::AddToInitProc(std::string_view AScript) {
  if (FInitProc != nullptr) {
    FInitProc->append(AScript);
  } else if (FWebApplication != nullptr) {
    FWebApplication->CallBackResponse()->AddJavaScriptToExecute(std::string(AScript));
  }
}

} // namespace orvista::platform
