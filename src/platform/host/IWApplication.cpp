#include "orvista/platform/IWApplication.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <unordered_set>

#include "orvista/platform/IWControl.h"
#include "orvista/platform/IWRenderContext.h"
#include "orvista/platform/Settings.h"
#include "platform/host/CallBackResponseWriter.h"
#include "platform/host/PageWriter.h"
#include "platform/host/SecureRandom.h"
#include "platform/text/StringHash.h"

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

const std::string GNoText;

// The request's fields by name, each with the value of its first line.
using TPostedFields = std::unordered_map<std::string_view, std::string_view>;
TPostedFields IndexPostedFields(const TStrings& AParams) {
  TPostedFields Posted;
  for (int I = AParams.Count() - 1; I >= 0; --I) { // the first line of a name wins
    std::string_view Line = AParams[I];
    std::size_t Equals = Line.find('=');
    if (Equals != std::string_view::npos) Posted[Line.substr(0, Equals)] = Line.substr(Equals + 1);
  }
  return Posted;
}

// Posted fields by name, the first line of a name winning. A request of a few
// fields is searched directly; a larger one is indexed once, so that the work
// stays linear in its size.
class TPostedFieldLookup {
public:
  explicit TPostedFieldLookup(const TStrings& AParams) : FParams(AParams) {}
  bool Find(std::string_view AName, std::string_view& AValue) {
    if (FParams.Count() <= SearchFieldsUpTo)
      return AName.find('=') == std::string_view::npos && FindParamValue(FParams, AName, AValue);
    if (!FIndexed) FIndex = IndexPostedFields(FParams);
    FIndexed = true;
    auto Found = FIndex.find(AName);
    if (Found == FIndex.end()) return false;
    AValue = Found->second;
    return true;
  }

private:
  static constexpr int SearchFieldsUpTo = 16;
  const TStrings& FParams;
  bool FIndexed = false;
  TPostedFields FIndex;
};

// The names met so far: a few are kept in place and searched, more in a set.
class TNamesSeen {
public:
  // True when AName was not met before.
  bool Add(std::string_view AName) {
    if (FSet.empty()) {
      if (std::find(FFew.begin(), FFew.begin() + FCount, AName) != FFew.begin() + FCount)
        return false;
      if (FCount < FFew.size()) {
        FFew[FCount++] = AName;
        return true;
      }
      FSet.insert(FFew.begin(), FFew.end());
    }
    return FSet.insert(AName).second;
  }

private:
  std::array<std::string_view, 16> FFew;
  std::size_t FCount = 0;
  std::unordered_set<std::string_view> FSet;
};
} // namespace

// One page of the session (one browser tab): its form, its token and the
// callbacks that were registered while it was built, rendered or handled.
struct TIWApplication::TPage {
  // The registering component's lifetime; expired once it is destroyed. A
  // registration made outside any component lives as long as the page.
  struct TOwner {
    std::weak_ptr<const void> Token;
    bool HasOwner = false;
    bool Alive() const { return !HasOwner || !Token.expired(); }
  };
  struct TCallBack {
    TIWCallBackProc Proc;
    TOwner Owner;
  };
  // A whole table registered at once: its names, each after Prefix.
  struct TCallBackSet {
    std::string Prefix;
    const TIWCallBackTable* Table;
    TComponent* Control;
    TOwner Owner;
    std::size_t Find(std::string_view AName) const {
      return AName.starts_with(Prefix) ? Table->Find(AName.substr(Prefix.size()))
                                       : TIWCallBackTable::NotFound;
    }
  };
  // What a name resolves to; the copy of the handler that runs.
  struct TResolved {
    enum TState : uint8_t { Missing, Gone, Found } State = Missing;
    TIWCallBackProc Proc;                    // a single registration's handler
    const TIWCallBackTable* Table = nullptr; // else a table's, at Index on Control
    TComponent* Control = nullptr;
    std::size_t Index = 0;
    TOwner Owner;
    void Run(TStrings* AParams) const {
      if (Table != nullptr)
        Table->Run(Control, Index, AParams);
      else if (Proc)
        Proc(AParams);
    }
  };
  std::string Id = host::RandomHex128(); // names the page in a submit's redirect
  std::string Token;                     // empty until the page is rendered
  uint64_t Serial = NextSerial();
  uint64_t Registrations = 0;
  std::chrono::steady_clock::time_point LastUsed = std::chrono::steady_clock::now();
  std::unordered_map<std::string, TCallBack, TStringHash, std::equal_to<>> CallBacks;
  std::vector<TCallBackSet> CallBackSets; // in registration order: the last one wins
  std::unique_ptr<TIWForm> Form;          // destroyed before the callbacks (declared after them)

  ~TPage() { Form.reset(); }

  // The newest set holding AName, or null.
  const TCallBackSet* FindSet(std::string_view AName, std::size_t& AIndex) const {
    for (auto Set = CallBackSets.rbegin(); Set != CallBackSets.rend(); ++Set)
      if ((AIndex = Set->Find(AName)) != TIWCallBackTable::NotFound) return &*Set;
    return nullptr;
  }

  // A single registration replaced every set's entry of its name when it was made,
  // so it is looked at first; a set registered later removed it.
  TResolved Resolve(std::string_view AName) const {
    TResolved Result;
    if (auto Found = CallBacks.find(AName); Found != CallBacks.end()) {
      Result.Owner = Found->second.Owner;
      Result.Proc = Found->second.Proc;
    } else {
      std::size_t Index = 0;
      const TCallBackSet* Set = FindSet(AName, Index);
      if (Set == nullptr) return Result;
      Result.Owner = Set->Owner;
      Result.Table = Set->Table;
      Result.Control = Set->Control;
      Result.Index = Index;
    }
    Result.State = Result.Owner.Alive() ? TResolved::Found : TResolved::Gone;
    return Result;
  }
};

// Makes a page the current one (and the session the thread's current one) for
// the scope's lifetime.
class TIWApplication::TPageScope {
public:
  TPageScope(TIWApplication& AApplication, TPage* APage)
      : FThread(&AApplication), FApplication(AApplication), FPrevious(AApplication.FCurrent) {
    FApplication.FCurrent = APage;
    if (APage != nullptr) APage->LastUsed = std::chrono::steady_clock::now();
  }
  ~TPageScope() { FApplication.FCurrent = FPrevious; }
  TPageScope(const TPageScope&) = delete;
  TPageScope& operator=(const TPageScope&) = delete;

private:
  TIWApplicationThreadScope FThread;
  TIWApplication& FApplication;
  TPage* FPrevious;
};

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

TIWApplication::TOwnerScope::TOwnerScope(TIWApplication& AApplication, const TComponent* AOwner)
    : TOwnerScope(AApplication,
                  AOwner != nullptr ? AOwner->LifetimeToken() : std::weak_ptr<const void>(),
                  AOwner != nullptr) {}

TIWApplication::TOwnerScope::TOwnerScope(TIWApplication& AApplication,
                                         std::weak_ptr<const void> AOwner, bool AHasOwner)
    : FApplication(AApplication), FPrevious(std::move(AApplication.FOwner)),
      FPreviousHasOwner(AApplication.FHasOwner) {
  FApplication.FOwner = std::move(AOwner);
  FApplication.FHasOwner = AHasOwner;
}

TIWApplication::TOwnerScope::~TOwnerScope() {
  FApplication.FOwner = std::move(FPrevious);
  FApplication.FHasOwner = FPreviousHasOwner;
}

void TIWCallBackResponse::AddJavaScriptToExecute(const std::string& AScript) {
  if (FOwner->IsCallBack()) FScripts.push_back(AScript);
}

void TIWCallBackResponse::AddJavaScriptToExecute(std::string&& AScript) {
  if (FOwner->IsCallBack()) FScripts.push_back(std::move(AScript));
}

TIWApplication::TIWApplication(std::string ASessionId, const TIWFormFactory& AFormFactory,
                               std::size_t AMaxPages)
    : FSessionId(std::move(ASessionId)), FFormFactory(AFormFactory),
      FMaxPages(std::max<std::size_t>(AMaxPages, 1)) {
  NewPage();
}

TIWApplication::~TIWApplication() {
  TIWApplicationThreadScope Scope(this); // controls may look up their session while destroyed
  while (!FPages.empty()) {
    FCurrent = FPages.back().get();
    FPages.pop_back();
  }
  FCurrent = nullptr;
}

TIWApplication::TPage& TIWApplication::NewPage() {
  auto Page = std::make_unique<TPage>();
  {
    TPageScope Scope(*this, Page.get());
    Page->Form = FFormFactory(this);
  }
  if (!Page->Form) throw Exception("the form factory built no form");
  FPages.push_back(std::move(Page));
  // Beyond the limit the least recently used page goes; never the one just opened.
  while (FPages.size() > FMaxPages) {
    auto Oldest =
        std::min_element(FPages.begin(), FPages.end() - 1,
                         [](const auto& A, const auto& B) { return A->LastUsed < B->LastUsed; });
    DropPage(Oldest->get());
  }
  return *FPages.back();
}

void TIWApplication::DropPage(TPage* APage) {
  auto Found = std::find_if(FPages.begin(), FPages.end(),
                            [APage](const auto& Page) { return Page.get() == APage; });
  if (Found == FPages.end()) return;
  std::unique_ptr<TPage> Dropped = std::move(*Found);
  FPages.erase(Found);
  TPageScope Scope(*this, Dropped.get()); // its controls may look up their session
  Dropped.reset();
}

TIWApplication::TPage* TIWApplication::CurrentPage() const {
  if (FCurrent != nullptr) return FCurrent;
  return FPages.empty() ? nullptr : FPages.back().get();
}

TIWForm* TIWApplication::ActiveForm() const {
  TPage* Page = CurrentPage();
  return Page != nullptr ? Page->Form.get() : nullptr;
}

const std::string& TIWApplication::PageToken() const {
  TPage* Page = CurrentPage();
  return Page != nullptr ? Page->Token : GNoText;
}

const std::string& TIWApplication::PageId() const {
  TPage* Page = CurrentPage();
  return Page != nullptr ? Page->Id : GNoText;
}

uint64_t TIWApplication::Serial() const {
  TPage* Page = CurrentPage();
  return Page != nullptr ? Page->Serial : 0;
}

uint64_t TIWApplication::CallBackRegistrations() const {
  TPage* Page = CurrentPage();
  return Page != nullptr ? Page->Registrations : 0;
}

void TIWApplication::RegisterCallBack(const std::string& AName, TIWCallBackProc ACallBackProc) {
  TPage* Page = CurrentPage();
  if (Page == nullptr) return;
  TPage::TCallBack& Entry = Page->CallBacks[AName];
  Entry.Proc = std::move(ACallBackProc);
  Entry.Owner = {FOwner, FHasOwner};
  ++Page->Registrations;
}

void TIWApplication::RegisterCallBacks(std::string_view APrefix, const TIWCallBackTable& ATable,
                                       TComponent* AControl) {
  TPage* Page = CurrentPage();
  if (Page == nullptr) return;
  // The single registrations of the table's names give way to it.
  std::erase_if(Page->CallBacks, [&](const auto& Entry) {
    std::string_view Name = Entry.first;
    return Name.starts_with(APrefix) &&
           ATable.Find(Name.substr(APrefix.size())) != TIWCallBackTable::NotFound;
  });
  // The same table under the same prefix replaces its earlier registration.
  std::erase_if(Page->CallBackSets, [&](const TPage::TCallBackSet& Set) {
    return Set.Table == &ATable && Set.Prefix == APrefix;
  });
  Page->CallBackSets.push_back(
      {std::string(APrefix), &ATable, AControl, TPage::TOwner{FOwner, FHasOwner}});
  ++Page->Registrations;
}

bool TIWApplication::HasCallBack(std::string_view AName) const {
  TPage* Page = CurrentPage();
  return Page != nullptr && Page->Resolve(AName).State == TPage::TResolved::Found;
}

TIWCallBackTable::TIWCallBackTable(std::vector<std::string> ANames, TDispatch ADispatch)
    : FNames(std::move(ANames)), FDispatch(ADispatch) {
  FIndex.reserve(FNames.size());
  for (std::size_t I = 0; I < FNames.size(); ++I)
    FIndex.emplace(FNames[I], I);
}

std::size_t TIWCallBackTable::Find(std::string_view AName) const {
  auto Found = FIndex.find(AName);
  return Found != FIndex.end() ? Found->second : NotFound;
}

TIWApplication::TPage* TIWApplication::FindPageByToken(const TStrings& AParams) {
  std::string_view Token;
  if (!FindParamValue(AParams, IWFieldToken, Token)) return nullptr;
  TPage* Match = nullptr;
  // Every page is compared, in constant time, so the answer's timing says nothing.
  for (const auto& Page : FPages)
    if (!Page->Token.empty() && host::ConstantTimeEquals(Token, Page->Token)) Match = Page.get();
  return Match;
}

std::string TIWApplication::RenderInto(TPage& APage) {
  TPageScope Scope(*this, &APage);
  // The new token takes effect only once the page is written: a render that
  // fails leaves the page's open copy in the browser working.
  std::string Token = host::RandomHex128();
  // A fresh nonce for each page, when the page is sent with its policy.
  std::string Nonce = Settings()->ContentSecurityPolicy ? host::RandomHex128() : std::string();
  std::string Page = host::WritePage(*this, Token, Nonce);
  APage.Token = std::move(Token);
  FLastPageScriptNonce = std::move(Nonce);
  return Page;
}

std::string TIWApplication::RenderPage() {
  TPage& Last = *FPages.back();
  if (Last.Token.empty()) return RenderInto(Last); // the first page, not shown yet
  TPage& Fresh = NewPage();
  try {
    return RenderInto(Fresh);
  } catch (...) {
    DropPage(&Fresh);
    throw;
  }
}

std::optional<std::string> TIWApplication::RenderPage(std::string_view APageId) {
  for (const auto& Page : FPages)
    if (Page->Id == APageId) return RenderInto(*Page);
  return std::nullopt;
}

void TIWApplication::RemoveIdlePages(std::chrono::steady_clock::time_point ALimit) {
  for (std::size_t I = 0; I + 1 < FPages.size();) {
    if (FPages[I]->LastUsed < ALimit)
      DropPage(FPages[I].get());
    else
      ++I;
  }
}

TIWRequestResult TIWApplication::ProcessCallBack(TStringList& AParams) {
  TPage* Page = FindPageByToken(AParams);
  if (Page == nullptr) return {TIWRequestOutcome::BadToken, {}, {}, {}};
  TPageScope Scope(*this, Page);
  TIWRequestResult Result = RunCallBack(*Page, AParams);
  Result.PageId = Page->Id;
  return Result;
}

TIWRequestResult TIWApplication::RunCallBack(TPage& APage, TStringList& AParams) {
  std::string_view Name = ParamOrEmpty(AParams, IWFieldCallBack);
  // The handler may re-register callbacks or destroy its control; what resolving
  // gives is a copy of the one that runs, and of its owner, so that neither goes
  // away while it runs.
  const TPage::TResolved Handler = APage.Resolve(Name);
  if (Handler.State == TPage::TResolved::Missing)
    return {TIWRequestOutcome::UnknownCallBack, {}, {}, {}};
  if (Handler.State == TPage::TResolved::Gone) {
    // Its control is gone: a single registration goes with it (unless a set
    // registered before it holds the name, which it must keep hiding).
    std::size_t Index = 0;
    if (auto Found = APage.CallBacks.find(Name);
        Found != APage.CallBacks.end() && APage.FindSet(Name, Index) == nullptr)
      APage.CallBacks.erase(Found);
    return {TIWRequestOutcome::UnknownCallBack, {}, {}, {}};
  }
  TIWForm& Form = *APage.Form;

  FCallBackResponse.Clear();
  TIWRequestOutcome Outcome = TIWRequestOutcome::Ok;
  std::string Error;
  try {
    // The changed controls' values, as listed by the page: "NAME1,NAME2,". A name
    // listed twice is set once, and the posted fields are indexed once, so the
    // work stays linear in the size of the request.
    std::string_view Changed = ParamOrEmpty(AParams, IWFieldChanged);
    TPostedFieldLookup Posted(AParams);
    TNamesSeen Done;
    while (!Changed.empty()) {
      std::size_t Comma = Changed.find(',');
      std::string_view Name = Changed.substr(0, Comma);
      Changed = Comma == std::string_view::npos ? std::string_view() : Changed.substr(Comma + 1);
      if (Name.empty() || !Done.Add(Name)) continue;
      std::string_view Value;
      if (!Posted.Find(Name, Value)) continue;
      if (TIWControl* Control = Form.FindControl(Name)) {
        TOwnerScope Owner(*this, Control);
        Control->SetValue(std::string(Value));
      }
    }

    TCallBackFlagScope Flag(FIsCallBack);
    TOwnerScope Owner(*this, Handler.Owner.Token, Handler.Owner.HasOwner);
    Handler.Run(&AParams);
  } catch (...) {
    Outcome = TIWRequestOutcome::HandlerFailed;
    Error = DescribeCurrentException();
  }

  // What the handler changed goes to the browser even when it then failed: the
  // controls' tags and the scripts queued so far, in order.
  std::vector<std::unique_ptr<TIWXMLTag>> Tags;
  try {
    TCallBackFlagScope Flag(FIsCallBack);
    TIWBaseHTMLComponentContext Context(this, nullptr);
    for (int I = 0; I < Form.ControlCount(); ++I) {
      TIWControl* Control = Form.Controls(I);
      TOwnerScope Owner(*this, Control);
      if (auto Tag = Control->RenderAsync(&Context)) Tags.push_back(std::move(Tag));
      Control->ClearInvalidated();
    }
  } catch (...) {
    if (Outcome == TIWRequestOutcome::Ok) {
      Outcome = TIWRequestOutcome::HandlerFailed;
      Error = DescribeCurrentException();
    }
  }
  std::string Body = host::WriteCallBackResponse(
      Tags, FCallBackResponse.JavaScriptToExecute(),
      Outcome == TIWRequestOutcome::HandlerFailed ? "handler failed" : std::string_view());
  FCallBackResponse.Clear();
  return {Outcome, std::move(Body), std::move(Error), {}};
}

TIWRequestResult TIWApplication::ProcessSubmit(TStringList& AParams) {
  TPage* Page = FindPageByToken(AParams);
  if (Page == nullptr) return {TIWRequestOutcome::BadToken, {}, {}, {}};
  TPageScope Scope(*this, Page);
  TIWForm& Form = *Page->Form;
  std::string_view SubmitName = ParamOrEmpty(AParams, IWFieldSubmit);
  TIWControl* Submitter = nullptr;
  if (!SubmitName.empty()) {
    Submitter = Form.FindControl(SubmitName);
    if (Submitter == nullptr) return {TIWRequestOutcome::UnknownControl, {}, {}, Page->Id};
  }
  try {
    // The posted fields are indexed once: linear in the size of the request.
    TPostedFields Posted = IndexPostedFields(AParams);
    for (int I = 0; I < Form.ControlCount(); ++I) {
      TIWControl* Control = Form.Controls(I);
      auto Value = Posted.find(Control->HTMLName());
      TOwnerScope Owner(*this, Control);
      Control->SetValue(Value == Posted.end() ? std::string() : std::string(Value->second));
    }
    if (Submitter != nullptr) {
      TOwnerScope Owner(*this, Submitter);
      Submitter->Submit(std::string(ParamOrEmpty(AParams, IWFieldParam)));
    }
    return {TIWRequestOutcome::Ok, {}, {}, Page->Id};
  } catch (...) {
    return {TIWRequestOutcome::HandlerFailed, {}, DescribeCurrentException(), Page->Id};
  }
}

} // namespace orvista::platform
