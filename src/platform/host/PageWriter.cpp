#include "platform/host/PageWriter.h"

#include <algorithm>
#include <cctype>

#include "orvista/platform/IWControl.h"
#include "orvista/platform/IWForm.h"
#include "orvista/platform/IWRenderContext.h"
#include "orvista/platform/Settings.h"
#include "platform/host/ScriptNonces.h"

#include "platform/text/AsciiText.h"

namespace orvista::platform::host {

void AppendScriptElementText(std::string& Out, std::string_view AScript) {
  std::size_t Run = 0;
  for (std::size_t I = AScript.find('<'); I != std::string_view::npos;
       I = AScript.find('<', I + 1)) {
    std::string_view Rest = AScript.substr(I);
    // Case is ignored because the HTML parser also accepts "</SCRIPT" as the end tag.
    if (StartsWithNoCase(Rest, "</script") || StartsWithNoCase(Rest, "<!--")) {
      // Copies up to and including the '<'; after the backslash, Run continues with the character
      // behind it, so "x</script" becomes "x<\/script".
      Out.append(AScript.substr(Run, I + 1 - Run));
      Out += '\\';
      Run = I + 1;
    }
  }
  Out.append(AScript.substr(Run));
}

std::string WritePage(TIWForm& AForm, TIWApplication* AApplication, const std::string& APageToken,
                      std::string_view AScriptNonce, std::string_view ALivePageId) {
  TIWForm* Form = &AForm;

  // The client objects come before the controls' markup; the names are checked
  // before any control renders.
  std::string ClientObjects;
  for (int I = 0; I < Form->ControlCount(); ++I) {
    TIWControl* Control = Form->Controls(I);
    const std::string& Name = Control->HTMLName();
    if (!IsValidHTMLName(Name))
      throw EIWHTMLNameError("a control of class " + Control->ClassName() +
                             " has no valid HTML name ('" + Name + "')");
    std::string ClientObject = Control->HTMLControlImplementation()->GetIWCLName();
    if (!IsValidHTMLName(ClientObject))
      throw EIWHTMLNameError("'" + ClientObject + "' is not a valid client object name");
    ClientObjects += "var " + ClientObject + "=OVHost.control(\"" + Name + "\");\n";
  }

  // The page is written once, into room for the last page this thread wrote.
  thread_local std::size_t LastPageSize = 0;
  std::string Page;
  Page.reserve(std::max<std::size_t>(LastPageSize, 1024) + ClientObjects.size() + 256);
  Page += "<!DOCTYPE html>\n<html";
  if (!Form->Language().empty()) {
    Page += " lang=\"";
    AppendEscapedAttribute(Page, Form->Language());
    Page += '"';
  }
  Page += "><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
          "content=\"width=device-width, initial-scale=1\"><link rel=\"icon\" "
          "href=\"data:,\"><title>";
  AppendEscapedText(Page, Form->Title());
  // The nonce goes into the host's own script elements as their first attribute.
  std::string Nonce;
  if (!AScriptNonce.empty()) Nonce.append(" nonce=\"").append(AScriptNonce).append("\"");
  Page += "</title>\n";
  // Every URL of the page lives under the application's base path ("" at the root);
  // host.js finds the callback's URL from its own.
  std::string_view Base = BasePathOf(*Settings());
  // One of the host's script elements, AFile under the base path; AData is the
  // value of its data-page attribute, when it has one.
  auto AppendHostScript = [&](std::string_view AFile, std::string_view AData) {
    Page.append("<script").append(Nonce).append(" src=\"").append(Base).append(AFile);
    if (!AData.empty()) {
      Page += "\" data-page=\"";
      AppendEscapedAttribute(Page, AData);
    }
    Page += "\"></script>\n";
  };
  AppendHostScript("/host.js", {});
  // A live page: its connection to the host, which pushes come through.
  if (!ALivePageId.empty()) AppendHostScript("/live.js", ALivePageId);
  // The form is the page's main content: a landmark that assistive technology can
  // jump to.
  Page += "</head>\n<body>\n<main>\n<form method=\"post\" action=\"";
  Page += Base;
  Page += "/\" id=\"ov-form\" autocomplete=\"off\" "
          "style=\"position:relative;margin:0;height:100%\">\n";
  Page += "<input type=\"hidden\" name=\"ov-token\" value=\"";
  AppendEscapedAttribute(Page, APageToken);
  Page += "\">\n<input type=\"hidden\" name=\"ov-submit\" value=\"\">\n"
          "<input type=\"hidden\" name=\"ov-param\" value=\"\">\n<script";
  Page += Nonce;
  Page += ">\n";
  Page += ClientObjects;
  Page += "</script>\n";

  // The controls render in the page: they register callbacks and add start-up script.
  std::string InitProc;
  TIWBaseHTMLComponentContext Context(AApplication, &InitProc);
  for (int I = 0; I < Form->ControlCount(); ++I) {
    TIWControl* Control = Form->Controls(I);
    std::unique_ptr<TIWHTMLTag> Tag = Control->RenderHTML(&Context);
    Control->ClearInvalidated();
    auto Container = TIWHTMLTag::CreateTag("div");
    Container->AddStringParam("id", Control->HTMLName());
    Container->AddStringParam("class", "ov-control");
    Container->AddStringParam("style", Control->ContainerStyle());
    if (Control->TabOrder() >= 0) Container->AddIntegerParam("data-taborder", Control->TabOrder());
    if (Tag) Container->AddTag(std::move(Tag));
    Page.reserve(Page.size() + Container->RenderedSize() + 1);
    if (AScriptNonce.empty()) {
      Container->RenderTo(Page);
    } else {
      // The nonces go in as the markup is written; the texts that controls share
      // between their pages are read once (the thread keeps what it found).
      TScriptNonceWriter Nonces(Page, AScriptNonce);
      Container->RenderTo(Page,
                          [&Nonces](std::string&, const std::shared_ptr<const std::string>& Text) {
                            Nonces.WriteShared(Text);
                          });
      Nonces.Finish();
    }
    Page += '\n';
  }
  Page += "</form>\n</main>\n<script";
  Page += Nonce;
  Page += " type=\"text/plain\" id=\"ov-startup\">";
  AppendScriptElementText(Page, InitProc);
  Page += "</script>\n</body></html>\n";
  LastPageSize = Page.size();
  return Page;
}

} // namespace orvista::platform::host
