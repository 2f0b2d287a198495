// What serves a session's requests: its pages rendered, and its callbacks and
// submits (the page found by its token, the posted values handed to the
// controls, the handler run, and for a callback the answer document with what
// the handler changed). Each runs with the session current on the thread.
#include <cstdio>
#include <string>
#include <vector>

#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWControl.h"
#include "orvista/platform/IWRenderContext.h"
#include "orvista/platform/Settings.h"
#include "platform/host/CallBackResponseWriter.h"
#include "platform/host/LivePage.h"
#include "platform/host/PageWriter.h"
#include "platform/host/PostedFields.h"
#include "platform/host/SecureRandom.h"
#include "platform/host/SessionPages.h"
#include "platform/log/LogText.h"

namespace orvista::platform {

namespace {

// Sets the callback flag for the scope's lifetime, whatever way it is left.
class TCallBackFlagScope {
public:
  explicit TCallBackFlagScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TCallBackFlagScope() { FFlag = false; }
  TCallBackFlagScope(const TCallBackFlagScope&) = delete;
  TCallBackFlagScope& operator=(const TCallBackFlagScope&) = delete;

private:
  bool& FFlag;
};

std::string_view ParamOrEmpty(const TStrings& AParams, std::string_view AName) {
  std::string_view Value;
  FindParamValue(AParams, AName, Value);
  return Value;
}

// What an exception of any type says, for the log.
std::string DescribeCurrentException() {
  try {
    throw;
  } catch (const std::exception& Error) {
    return Error.what();
  } catch (...) {
    return "an exception that is not a std::exception";
  }
}

// SetValue of the changed controls, as the page lists them: "NAME1,NAME2,". A
// name listed twice is set once, and the posted fields are indexed once, so the
// work stays linear in the size of the request.
// Setting names the control whose SetValue runs, so that a failure can name it.
void SetChangedValues(TIWForm& AForm, const TStrings& AParams, TIWControl*& Setting) {
  std::string_view Changed = ParamOrEmpty(AParams, IWFieldChanged);
  host::TPostedFieldLookup Posted(AParams);
  host::TNamesSeen Done;
  while (!Changed.empty()) {
    std::size_t Comma = Changed.find(',');
    std::string_view Name = Changed.substr(0, Comma);
    Changed = Comma == std::string_view::npos ? std::string_view() : Changed.substr(Comma + 1);
    if (Name.empty() || !Done.Add(Name)) continue;
    std::string_view Value;
    if (!Posted.Find(Name, Value)) continue;
    if (TIWControl* Control = AForm.FindControl(Name)) {
      Setting = Control;
      Control->SetValue(std::string(Value));
    }
  }
  Setting = nullptr;
}

// Where a failure happened, for the log: "control NAME, event EVENT".
std::string FailedIn(std::string_view AControl, std::string_view AEvent) {
  std::string Where = "control ";
  Where.append(AControl).append(", event ").append(AEvent);
  return Where;
}

// A callback is registered as the control's HTML name, ".", the event's handler.
std::string FailedInCallBack(std::string_view ACallBack) {
  std::size_t Dot = ACallBack.find('.');
  if (Dot == std::string_view::npos) return "callback " + std::string(ACallBack);
  return FailedIn(ACallBack.substr(0, Dot), ACallBack.substr(Dot + 1));
}

// Writes APage anew; its new token takes effect only once the page is written, so
// a render that fails leaves the page's open copy in the browser working.
std::string RenderInto(TIWApplication& AApplication, host::TSessionPages& APages,
                       host::TSessionPage& APage, std::string& ALastNonce) {
  host::TSessionPages::TScope Scope(APages, &APage);
  std::string Token = host::RandomHex128();
  // A fresh nonce for each page, when the page is sent with its policy.
  std::string Nonce = Settings()->ContentSecurityPolicy ? host::RandomHex128() : std::string();
  std::string Page = host::WritePage(*APage.Form, &AApplication, Token, Nonce,
                                     APage.Live ? std::string_view(APage.Id) : std::string_view());
  APage.Token = std::move(Token);
  ALastNonce = std::move(Nonce);
  return Page;
}

} // namespace

std::string TIWApplication::RenderPage() {
  TIWApplicationThreadScope Thread(this);
  host::TSessionPage& Last = *FPages->Last();
  if (Last.Token.empty())
    return RenderInto(*this, *FPages, Last, FLastPageScriptNonce); // not shown yet
  host::TSessionPage& Fresh = FPages->Open();
  try {
    return RenderInto(*this, *FPages, Fresh, FLastPageScriptNonce);
  } catch (...) {
    FPages->Drop(&Fresh);
    throw;
  }
}

std::optional<std::string> TIWApplication::RenderPage(std::string_view APageId) {
  TIWApplicationThreadScope Thread(this);
  if (host::TSessionPage* Page = FPages->FindById(APageId))
    return RenderInto(*this, *FPages, *Page, FLastPageScriptNonce);
  return std::nullopt;
}

bool TIWApplication::IsPageToken(std::string_view AToken) const {
  return !AToken.empty() && FPages->FindByToken(AToken) != nullptr;
}

TIWRequestResult TIWApplication::ProcessCallBack(TStringList& AParams) {
  host::TSessionPage* Page = FPages->FindByToken(ParamOrEmpty(AParams, IWFieldToken));
  if (Page == nullptr) return {TIWRequestOutcome::BadToken, {}, {}, {}, {}};
  TIWApplicationThreadScope Thread(this);
  host::TSessionPages::TScope Scope(*FPages, Page);
  TIWRequestResult Result = RunCallBack(AParams);
  Result.PageId = Page->Id;
  return Result;
}

// Runs APrepare(Setting), then AHandler with the callback flag set, then writes the
// answer document: what the handler changed goes to the browser even when it then
// failed (the controls' tags and the scripts queued so far, in order). APrepare
// points Setting at the control whose SetValue runs, and AWhat names what the
// handler runs for (a callback's name; empty for a live post), so that a failure
// names both.
template <class TPrepare, class THandler>
TIWRequestResult TIWApplication::RunAndAnswer(TIWForm& AForm, TPrepare&& APrepare,
                                              THandler&& AHandler, std::string_view AWhat) {
  FCallBackResponse.Clear();
  TIWRequestOutcome Outcome = TIWRequestOutcome::Ok;
  std::string Error;
  std::string Where;
  TIWControl* Setting = nullptr;
  try {
    APrepare(Setting);
    TCallBackFlagScope Flag(FIsCallBack);
    AHandler();
  } catch (...) {
    Outcome = TIWRequestOutcome::HandlerFailed;
    Error = DescribeCurrentException();
    Where = Setting != nullptr ? FailedIn(Setting->HTMLName(), "SetValue")
            : AWhat.empty()    ? std::string("a live post")
                               : FailedInCallBack(AWhat);
  }
  std::vector<std::unique_ptr<TIWXMLTag>> Tags;
  TIWControl* Rendering = nullptr;
  try {
    TCallBackFlagScope Flag(FIsCallBack);
    TIWBaseHTMLComponentContext Context(this, nullptr);
    for (int I = 0; I < AForm.ControlCount(); ++I) {
      Rendering = AForm.Controls(I);
      if (auto Tag = Rendering->RenderAsync(&Context)) Tags.push_back(std::move(Tag));
      Rendering->ClearInvalidated();
    }
  } catch (...) {
    if (Outcome == TIWRequestOutcome::Ok) {
      Outcome = TIWRequestOutcome::HandlerFailed;
      Error = DescribeCurrentException();
      Where = FailedIn(Rendering->HTMLName(), "RenderAsync");
    }
  }
  std::string Body = host::WriteCallBackResponse(
      Tags, FCallBackResponse.JavaScriptToExecute(),
      Outcome == TIWRequestOutcome::HandlerFailed ? "handler failed" : std::string_view());
  FCallBackResponse.Clear();
  return {Outcome, std::move(Body), std::move(Error), {}, std::move(Where)};
}

TIWRequestResult TIWApplication::RunCallBack(TStringList& AParams) {
  host::TSessionPage& Page = *FPages->Current();
  // A copy of the handler runs: the handler may register callbacks again or
  // destroy its control, and with it the registration it was found in.
  host::TCallBackRegistry::THandler Handler;
  std::string_view CallBackName = ParamOrEmpty(AParams, IWFieldCallBack);
  if (!Page.CallBacks.Resolve(CallBackName, Handler))
    return {TIWRequestOutcome::UnknownCallBack, {}, {}, {}, {}};
  TIWRequestResult Result = RunAndAnswer(
      *Page.Form, [&](TIWControl*& Setting) { SetChangedValues(*Page.Form, AParams, Setting); },
      [&] { Handler.Run(&AParams); }, CallBackName);
  if (Page.Live) Result.Sequence = Page.Live->NextSequence();
  return Result;
}

void TIWApplication::RunPush(const std::string& APageId, const std::function<void()>& AJob) {
  host::TSessionPage* Page = FPages->FindById(APageId);
  if (Page == nullptr || !Page->Live) return;
  TIWApplicationThreadScope Thread(this);
  host::TSessionPages::TScope Scope(*FPages, Page);
  std::shared_ptr<host::TLivePage> Live = Page->Live; // the job may drop its page
  TIWRequestResult Result = RunAndAnswer(
      *Page->Form, [](TIWControl*&) {}, [&] { AJob(); }, {});
  if (Result.Outcome == TIWRequestOutcome::HandlerFailed)
    std::fprintf(stderr, "orvista host: %s failed: %s\n", Result.Where.c_str(),
                 LogText(Result.Error).c_str());
  Live->AddFrame(Live->NextSequence(), std::move(Result.Body));
}

TIWRequestResult TIWApplication::ProcessSubmit(TStringList& AParams) {
  host::TSessionPage* Page = FPages->FindByToken(ParamOrEmpty(AParams, IWFieldToken));
  if (Page == nullptr) return {TIWRequestOutcome::BadToken, {}, {}, {}, {}};
  TIWApplicationThreadScope Thread(this);
  host::TSessionPages::TScope Scope(*FPages, Page);
  TIWForm& Form = *Page->Form;
  std::string_view SubmitName = ParamOrEmpty(AParams, IWFieldSubmit);
  TIWControl* Submitter = nullptr;
  if (!SubmitName.empty()) {
    Submitter = Form.FindControl(SubmitName);
    if (Submitter == nullptr) return {TIWRequestOutcome::UnknownControl, {}, {}, Page->Id, {}};
  }
  TIWControl* Setting = nullptr;
  try {
    // The posted fields are indexed once: linear in the size of the request.
    host::TPostedFields Posted = host::IndexPostedFields(AParams);
    for (int I = 0; I < Form.ControlCount(); ++I) {
      Setting = Form.Controls(I);
      auto Value = Posted.find(Setting->HTMLName());
      Setting->SetValue(Value == Posted.end() ? std::string() : std::string(Value->second));
    }
    Setting = nullptr;
    if (Submitter != nullptr) Submitter->Submit(std::string(ParamOrEmpty(AParams, IWFieldParam)));
    return {TIWRequestOutcome::Ok, {}, {}, Page->Id, {}};
  } catch (...) {
    // The event of a submit is its parameter, as the page posted it.
    std::string Where =
        Setting != nullptr
            ? FailedIn(Setting->HTMLName(), "SetValue")
            : FailedIn(SubmitName, "Submit " + std::string(ParamOrEmpty(AParams, IWFieldParam)));
    return {TIWRequestOutcome::HandlerFailed,
            {},
            DescribeCurrentException(),
            Page->Id,
            std::move(Where)};
  }
}

} // namespace orvista::platform
