/*
 * Renders the demo's button, text box and event log, and ties them to the server through start-up
 * scripts. Each control builds its element ids and callback names from HTMLName, so the markup,
 * the script and the registered callback must agree on the same suffixes. A click runs the
 * button's function on the server; a typed text comes back through SetValue; a log line is kept on
 * the server and, during a callback, also sent to the page as a script call.
 */
#include "DemoControls.h"

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWRenderContext.h"

namespace demo {

namespace {
// The script in TDemoLog::RenderHTML trims the page's list to 200 as well; change both together,
// or the page and a fresh render will show different lengths.
constexpr size_t kKeptLines = 200;
}

TDemoButton::TDemoButton(TComponent* AOwner, std::string ACaption, std::function<void()> AOnClick)
    : TIWControl(AOwner), FCaption(std::move(ACaption)), FOnClick(std::move(AOnClick)) {}

std::unique_ptr<TIWHTMLTag> TDemoButton::RenderHTML(TIWBaseHTMLComponentContext* AContext) {
  const std::string& H = HTMLName();
  // The name registered here must equal the one the click script passes to processAjaxEvent. The
  // lambda holds this, so the registration must not outlive the button.
  KeepCallBack(
      AContext->WebApplication()->RegisterCallBack(H + ".DoClick", [this](orvista::TStrings*) {
        // Calling an empty std::function would throw, so a button without a handler does nothing.
        if (FOnClick) FOnClick();
      }));
  auto Button = TIWHTMLTag::CreateTag("button");
  // Without this type, a button inside a form would submit it when clicked.
  Button->AddStringParam("type", "button");
  Button->AddStringParam("id", H + "_BUTTON");
  Button->AddStringParam("class", "demo-button");
  // The handler is attached from the start-up script, not written as an attribute,
  // so that a page under a strict Content-Security-Policy runs it.
  AContext->AddToInitProc("document.getElementById(\"" + H +
                          "_BUTTON\").addEventListener(\"click\", function () { "
                          "processAjaxEvent('onclick', " +
                          HTMLControlImplementation()->GetIWCLName() + ",'" + H +
                          ".DoClick',true, null, true); });\n");
  Button->AddEscapedText(FCaption);
  return Button;
}

TDemoEdit::TDemoEdit(TComponent* AOwner, std::string APlaceholder, std::string AText)
    : TIWControl(AOwner), FPlaceholder(std::move(APlaceholder)), FText(std::move(AText)) {}

std::unique_ptr<TIWHTMLTag> TDemoEdit::RenderHTML(TIWBaseHTMLComponentContext* AContext) {
  const std::string& H = HTMLName();
  auto Input = TIWHTMLTag::CreateTag("input");
  Input->AddStringParam("type", "text");
  // The name is the bare HTMLName, the same one the script adds to ChangedControls; only the id
  // has the suffix. The containsName test keeps a name from being listed twice.
  Input->AddStringParam("name", H);
  Input->AddStringParam("class", "demo-edit");
  Input->AddStringParam("placeholder", FPlaceholder);
  Input->AddStringParam("aria-label", FPlaceholder);
  Input->AddStringParam("id", H + "_EDIT");
  // SetValue stores into the same field, so a full render shows the last text the server received.
  Input->AddStringParam("value", FText);
  // Listed as changed at every keystroke, so the next callback carries the text.
  AContext->AddToInitProc("document.getElementById(\"" + H +
                          "_EDIT\").addEventListener(\"input\", function () { "
                          "if (!containsName(\"" +
                          H + "\")) window.ChangedControls += \"" + H + ",\"; });\n");
  return Input;
}

TDemoLog::TDemoLog(TComponent* AOwner) : TIWControl(AOwner) {}

void TDemoLog::Add(const std::string& ALine) {
  FLines.push_front(ALine);
  // One line goes in per call, so dropping one is enough to keep the limit.
  if (FLines.size() > kKeptLines) FLines.pop_back();
  auto* Application = orvista::platform::GGetWebApplicationThreadVar();
  // Outside a callback, or on a thread without an application, there is no response to add to. The
  // line then waits in FLines for the next full render.
  if (Application != nullptr && Application->IsCallBack())
    Application->CallBackResponse()->AddJavaScriptToExecute("demoLog(\"" + HTMLName() + "\", \"" +
                                                            orvista::ScriptString(ALine) + "\");");
}

std::unique_ptr<TIWHTMLTag> TDemoLog::RenderHTML(TIWBaseHTMLComponentContext* AContext) {
  // Defines the function that Add calls. It takes the log's id, so several logs can share it, and
  // sets textContent, so a line shows as plain text even if it contains markup.
  AContext->AddToInitProc(
      "window.demoLog = function (id, line) {"
      " var list = document.getElementById(id + '_LINES');"
      " var item = document.createElement('li'); item.textContent = line;"
      " list.insertBefore(item, list.firstChild);"
      " while (list.children.length > 200) list.removeChild(list.lastChild); };\n");
  auto Box = TIWHTMLTag::CreateTag("div");
  Box->AddStringParam("class", "demo-log");
  // These rules also style the buttons and text boxes, which bring none of their own; a page
  // without a log shows them unstyled.
  Box->AddTag("style")->AddRawText(
      "body { font: 13px system-ui, sans-serif; background: #f4f5f7; }"
      ".demo-button { width: 100%; height: 100%; font: 13px system-ui, sans-serif; cursor: "
      "pointer; }"
      ".demo-edit { width: 100%; height: 100%; box-sizing: border-box; font: 13px system-ui, "
      "sans-serif; padding: 0 6px; }"
      ".demo-log { height: 100%; box-sizing: border-box; border: 1px solid #ccd; background: #fff;"
      " overflow: auto; padding: 6px 8px; }"
      ".demo-log-title { font-weight: 600; margin-bottom: 4px; }"
      ".demo-log ol { margin: 0; padding-left: 2.6em; font: 12px ui-monospace, monospace; }"
      ".demo-log li { padding: 1px 0; border-bottom: 1px solid #eef; overflow-wrap: anywhere; }");
  TIWHTMLTag* Title = Box->AddTag("div");
  Title->AddStringParam("class", "demo-log-title");
  Title->AddEscapedText("Server events");
  TIWHTMLTag* List = Box->AddTag("ol");
  // Numbers the list downwards, so the newest line at the top has the highest number and the
  // oldest one shown is 1.
  List->AddStringParam("reversed", "reversed");
  List->AddStringParam("id", HTMLName() + "_LINES");
  // FLines is already newest first, matching the script, which inserts above the first item.
  for (const auto& Line : FLines)
    List->AddTag("li")->AddEscapedText(Line);
  return Box;
}

} // namespace demo
