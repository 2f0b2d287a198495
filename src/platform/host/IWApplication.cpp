#include "orvista/platform/IWApplication.h"

#include <atomic>
#include <cstdio>

#include "orvista/platform/IWControl.h"
#include "orvista/platform/IWRenderContext.h"
#include "platform/host/CallBackResponseWriter.h"
#include "platform/host/PageWriter.h"
#include "platform/host/SecureRandom.h"

namespace orvista::platform {

namespace {
thread_local TIWApplication* GCurrentApplication = nullptr;

uint64_t NextSerial() {
  static std::atomic<uint64_t> Next{1};
  return Next.fetch_add(1, std::memory_order_relaxed);
}

// Sets the callback flag for the scope's lifetime, whatever way it is left.
class TCallBackFlagScope {
public:
  TCallBackFlagScope(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TCallBackFlagScope() { FFlag = false; }

private:
  bool& FFlag;
};

bool TokenMatches(const TStrings& AParams, const std::string& APageToken) {
  std::string_view Token;
  return !APageToken.empty() && FindParamValue(AParams, IWFieldToken, Token) &&
         host::ConstantTimeEquals(Token, APageToken);
}

std::string_view ParamOrEmpty(const TStrings& AParams, std::string_view AName) {
  std::string_view Value;
  FindParamValue(AParams, AName, Value);
  return Value;
}
} // namespace

bool FindParamValue(const TStrings& AParams, std::string_view AName, std::string_view& AValue) {
  for (int I = 0; I < AParams.Count(); ++I) {
    std::string_view Line = AParams[I];
    if (Line.size() > AName.size() && Line[AName.size()] == '=' && Line.starts_with(AName)) {
      AValue = Line.substr(AName.size() + 1);
      return true;
    }
  }
  return false;
}

TIWApplication* GGetWebApplicationThreadVar() {
  return GCurrentApplication;
}

TIWApplicationThreadScope::TIWApplicationThreadScope(TIWApplication* AApplication)
    : FPrevious(GCurrentApplication) {
  GCurrentApplication = AApplication;
}

TIWApplicationThreadScope::~TIWApplicationThreadScope() {
  GCurrentApplication = FPrevious;
}

void TIWCallBackResponse::AddJavaScriptToExecute(const std::string& AScript) {
  if (FOwner->IsCallBack()) FScripts.push_back(AScript);
}

void TIWCallBackResponse::AddJavaScriptToExecute(std::string&& AScript) {
  if (FOwner->IsCallBack()) FScripts.push_back(std::move(AScript));
}

TIWApplication::TIWApplication(std::string ASessionId, const TIWFormFactory& AFormFactory)
    : FSessionId(std::move(ASessionId)), FSerial(NextSerial()) {
  TIWApplicationThreadScope Scope(this);
  FForm = AFormFactory(this);
  if (!FForm) throw Exception("the form factory built no form");
}

TIWApplication::~TIWApplication() {
  TIWApplicationThreadScope Scope(this); // controls may look up their session while destroyed
  FForm.reset();
}

void TIWApplication::RegisterCallBack(const std::string& AName, TIWCallBackProc ACallBackProc) {
  FCallBacks[AName] = std::move(ACallBackProc);
  ++FCallBackRegistrations;
}

bool TIWApplication::HasCallBack(std::string_view AName) const {
  return FCallBacks.find(std::string(AName)) != FCallBacks.end();
}

std::string TIWApplication::RenderPage() {
  TIWApplicationThreadScope Scope(this);
  FPageToken = host::RandomHex128();
  return host::WritePage(*this, FPageToken);
}

TIWRequestResult TIWApplication::ProcessCallBack(TStringList& AParams) {
  TIWApplicationThreadScope Scope(this);
  if (!TokenMatches(AParams, FPageToken)) return {TIWRequestOutcome::BadToken, {}, {}};
  auto Found = FCallBacks.find(std::string(ParamOrEmpty(AParams, IWFieldCallBack)));
  if (Found == FCallBacks.end()) return {TIWRequestOutcome::UnknownCallBack, {}, {}};
  // The handler may re-register callbacks; hold a copy of the one that runs.
  TIWCallBackProc Handler = Found->second;

  FCallBackResponse.Clear();
  try {
    // The changed controls' values, as listed by the page: "NAME1,NAME2,".
    std::string_view Changed = ParamOrEmpty(AParams, IWFieldChanged);
    while (!Changed.empty()) {
      std::size_t Comma = Changed.find(',');
      std::string_view Name = Changed.substr(0, Comma);
      Changed = Comma == std::string_view::npos ? std::string_view() : Changed.substr(Comma + 1);
      std::string_view Value;
      TIWControl* Control = FForm->FindControl(Name);
      if (Control != nullptr && FindParamValue(AParams, Name, Value))
        Control->SetValue(std::string(Value));
    }

    TCallBackFlagScope Flag(FIsCallBack);
    if (Handler) Handler(&AParams);
    TIWBaseHTMLComponentContext Context(this, nullptr);
    std::vector<std::unique_ptr<TIWXMLTag>> Tags;
    for (int I = 0; I < FForm->ControlCount(); ++I) {
      TIWControl* Control = FForm->Controls(I);
      if (auto Tag = Control->RenderAsync(&Context)) Tags.push_back(std::move(Tag));
      Control->ClearInvalidated();
    }
    std::string Body = host::WriteCallBackResponse(Tags, FCallBackResponse.JavaScriptToExecute());
    FCallBackResponse.Clear();
    return {TIWRequestOutcome::Ok, std::move(Body), {}};
  } catch (const std::exception& Error) {
    FCallBackResponse.Clear();
    return {TIWRequestOutcome::HandlerFailed, {}, Error.what()};
  }
}

TIWRequestResult TIWApplication::ProcessSubmit(TStringList& AParams) {
  TIWApplicationThreadScope Scope(this);
  if (!TokenMatches(AParams, FPageToken)) return {TIWRequestOutcome::BadToken, {}, {}};
  std::string_view SubmitName = ParamOrEmpty(AParams, IWFieldSubmit);
  TIWControl* Submitter = nullptr;
  if (!SubmitName.empty()) {
    Submitter = FForm->FindControl(SubmitName);
    if (Submitter == nullptr) return {TIWRequestOutcome::UnknownControl, {}, {}};
  }
  try {
    for (int I = 0; I < FForm->ControlCount(); ++I) {
      TIWControl* Control = FForm->Controls(I);
      Control->SetValue(std::string(ParamOrEmpty(AParams, Control->HTMLName())));
    }
    if (Submitter != nullptr) Submitter->Submit(std::string(ParamOrEmpty(AParams, IWFieldParam)));
    return {TIWRequestOutcome::Ok, {}, {}};
  } catch (const std::exception& Error) {
    return {TIWRequestOutcome::HandlerFailed, {}, Error.what()};
  }
}

} // namespace orvista::platform
