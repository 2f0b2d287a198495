/*
 * Renders a probe whose page script and server callbacks drive each other. RenderHTML registers
 * the callbacks and writes two script functions: one stores a value in the hidden input and fires
 * a callback by name, the other stores it and submits the form. The echo and the submit record
 * both read FValue, so the posted value has to arrive through SetValue first. Callback results
 * return as scripts that write to the page's OVTest object, while submits show up in the status
 * text of the next render.
 */
#include "ProbeControl.h"

#include <chrono>
#include <thread>

#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWRenderContext.h"

namespace orvista::testhost {

using namespace platform;

namespace {
// A script string literal in double quotes.
std::string Quoted(const std::string& Text) {
  // Escaping "<" as \x3C keeps a "</script>" in the text from ending an inline script element; for
  // example, a<"b becomes "a\x3C\"b".
  std::string Out = "\"";
  for (char C : Text) {
    switch (C) {
    case '"':
      Out += "\\\"";
      break;
    case '\\':
      Out += "\\\\";
      break;
    case '\n':
      Out += "\\n";
      break;
    case '\r':
      Out += "\\r";
      break;
    case '<':
      Out += "\\x3C";
      break;
    default:
      Out += C;
    }
  }
  return Out + "\"";
}
} // namespace

TIWProbe::TIWProbe(TComponent* AOwner, std::string AHostLabel)
    : TIWControl(AOwner), FHostLabel(std::move(AHostLabel)) {
  SetWidth(360);
  SetHeight(60);
}

void TIWProbe::SetValue(const std::string& AValue) {
  FValue = AValue;
}

void TIWProbe::Submit(const std::string& AValue) {
  // Pairs the submit parameter with the value held now: "go" with value "x" appends "go:x;".
  FSubmits += AValue + ":" + FValue + ";";
}

void TIWProbe::AddScript(const std::string& AScript) {
  GGetWebApplicationThreadVar()->CallBackResponse()->AddJavaScriptToExecute(AScript);
}

void TIWProbe::Echo(int ADelayMs) {
  // The wait blocks the thread running the callback, and FValue is read only afterwards.
  if (ADelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ADelayMs));
  std::string Host = FHostLabel.empty() ? "" : FHostLabel + ":";
  AddScript("OVTest.log.push(" + Quoted(Host + HTMLName() + "=" + FValue) + ");");
}

std::unique_ptr<TIWHTMLTag> TIWProbe::RenderHTML(TIWBaseHTMLComponentContext* AContext) {
  const std::string& H = HTMLName();
  TIWApplication* App = AContext->WebApplication();
  // The name must equal what the Fire script builds, HTML name + ".DoOnAsync" + kind, so kind
  // "Echo" on PROBE1 reaches this one. The handlers capture this and must not run once the probe
  // is gone.
  KeepCallBack(App->RegisterCallBack(H + ".DoOnAsyncEcho", [this](TStrings*) { Echo(0); }));
  KeepCallBack(App->RegisterCallBack(H + ".DoOnAsyncSlowEcho", [this](TStrings*) { Echo(20); }));
  KeepCallBack(App->RegisterCallBack(H + ".DoOnAsyncMove", [this](TStrings*) { Echo(20); }));
  KeepCallBack(App->RegisterCallBack(H + ".DoOnAsyncPing", [](TStrings*) {}));
  KeepCallBack(App->RegisterCallBack(H + ".DoOnAsyncFail",
                                     [](TStrings*) { throw Exception("planned failure"); }));
  KeepCallBack(App->RegisterCallBack(H + ".DoOnAsyncScripts", [this](TStrings*) {
    AddScript("OVTest.log.push('first');");
    AddScript("throw new Error('planned script failure');");
    AddScript("<![CDATA[OVTest.log.push('wrapped');]]>");
    // "]]>" would end a CDATA section early, and a bare "<" is markup in XML outside one.
    AddScript("OVTest.log.push('a]]>b', 1 < 2);");
    AddScript("var ovDeclaredByResponse = 42;"); // runs in the page's global scope
  }));
  KeepCallBack(App->RegisterCallBack(H + ".DoOnAsyncParams", [this](TStrings* EventParams) {
    std::string Lines;
    for (int I = 0; I < EventParams->Count(); ++I)
      Lines += EventParams->Strings(I) + "\n";
    AddScript("OVTest.params = " + Quoted(Lines) + ";");
  }));
  // Keeps an existing OVTest, so probes on one page share one log and each adds 1 to started.
  AContext->AddToInitProc("window.OVTest = window.OVTest || {log: []};"
                          "OVTest.started = (OVTest.started || 0) + 1;\r");

  auto Tag = TIWHTMLTag::CreateTag("DIV");
  TIWHTMLTag* Input = Tag->AddTag("INPUT");
  Input->AddStringParam("TYPE", "hidden");
  Input->AddStringParam("NAME", H);
  Input->AddStringParam("ID", H + "_INPUT");
  Input->AddStringParam("VALUE", FValue);
  TIWHTMLTag* Status = Tag->AddTag("SPAN");
  Status->AddStringParam("ID", H + "_STATUS");
  Status->AddEscapedText("value=" + FValue + " submits=" + FSubmits);
  // Q is the name as a string literal; the bare H becomes part of function names such as
  // PROBE1Fire, so it must be valid in an identifier.
  std::string Q = Quoted(H);
  Tag->AddRawText("<script>\r"
                  "function " +
                  H +
                  "Fire(value, kind) {\r"
                  "  FindElem(" +
                  Q +
                  ").value = value;\r"
                  "  if (!containsName(" +
                  Q +
                  ")) {\r"
                  "   \t window.ChangedControls += " +
                  Quoted(H + ",") +
                  ";\r"
                  "  }\r"
                  "  processAjaxEvent('on' + kind, " +
                  HTMLControlImplementation()->GetIWCLName() + ",'" + H +
                  ".DoOnAsync' + kind,true, null, true);\r"
                  "}\r"
                  "function " +
                  H +
                  "Submit(value, param) {\r"
                  "  FindElem(" +
                  Q +
                  ").value = value;\r"
                  "  return SubmitClick(" +
                  Q +
                  ", param, true, \"\");\r"
                  "}\r"
                  "</script>");
  return Tag;
}

} // namespace orvista::testhost
