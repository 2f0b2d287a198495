// The server-to-browser command channel and the control's asynchronous tag.
#include "orvista/IWOrvista.h"

namespace orvista {

bool TOrvista::ExecJScript(const std::string& Script) {
  bool Result = false;
  try {
    platform::TIWApplication* Application = platform::GGetWebApplicationThreadVar();
    if (Application == nullptr) throw Exception("No session is being served on this thread");
    if (Application->IsCallBack()) {
      std::string Wrapped;
      Wrapped.reserve(Script.size() + 12);
      Wrapped.append("<![CDATA[").append(Script).append("]]>");
      Application->CallBackResponse()->AddJavaScriptToExecute(Wrapped);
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
