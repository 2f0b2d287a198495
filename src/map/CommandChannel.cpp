// The server-to-browser command channel and the control's asynchronous tag.
#include "map/MapNamespace.h"
#include "map/RenderCache.h"
#include "orvista/IWOrvista.h"
#include "platform/text/CDataSection.h"

namespace orvista {

namespace {

// The session whose callback is being answered, null when none is; a thread that
// serves no session is a failure.
platform::TIWApplication* CallBackSession() {
  platform::TIWApplication* Application = platform::GGetWebApplicationThreadVar();
  if (Application == nullptr) throw Exception("No session is being served on this thread");
  return Application->IsCallBack() ? Application : nullptr;
}
} // namespace

bool TOrvista::ExecJScript(const std::string& Script) {
  return ExecJScript(std::string(Script));
}

// The script is handed over as "<![CDATA[" + Script + "]]>"; the host writes it
// into its response so that a "]]>" inside the script arrives intact.
bool TOrvista::ExecJScript(std::string&& Script) {
  bool Result = false;
  try {
    if (platform::TIWApplication* Application = CallBackSession()) {
      if (!FRenderCache->Namespace.empty())
        Script = detail::Namespaced(Script, FRenderCache->Namespace);
      Script.reserve(Script.size() + platform::kCDataOpen.size() + platform::kCDataClose.size());
      Script.insert(0, platform::kCDataOpen);
      Script.append(platform::kCDataClose);
      Application->CallBackResponse()->AddJavaScriptToExecute(std::move(Script));
    }
    Result = true;
  } catch (...) {
    if (OnAsyncOrvistaError && !FDestroying) OnAsyncOrvistaError(this, nullptr, etJavascriptError);
  }
  return Result;
}

bool TOrvista::ExecEnclosedJScript(std::string&& AEnclosed) {
  bool Result = false;
  try {
    if (platform::TIWApplication* Application = CallBackSession()) {
      if (!FRenderCache->Namespace.empty())
        AEnclosed = detail::Namespaced(AEnclosed, FRenderCache->Namespace);
      Application->CallBackResponse()->AddJavaScriptToExecute(std::move(AEnclosed));
    }
    Result = true;
  } catch (...) {
    if (OnAsyncOrvistaError && !FDestroying) OnAsyncOrvistaError(this, nullptr, etJavascriptError);
  }
  return Result;
}

std::unique_ptr<TIWXMLTag> TOrvista::RenderAsync(TIWBaseHTMLComponentContext* AContext) {
  try {
    auto Tag = TIWXMLTag::CreateTag("control");
    Tag->AddStringParam("id", HTMLName());
    Tag->AddStringParam("type", "TOrvista");
    RenderAsyncCommonProperties(AContext, Tag.get(), platform::IWAllAsyncProperties);
    return Tag;
  } catch (...) {
    return nullptr;
  }
}

} // namespace orvista
