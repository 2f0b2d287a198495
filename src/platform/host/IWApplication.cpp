/*
 * Ties a user session to its pages. The session owns a page collection, and its accessors ask it
 * for the current page on each call, answering with an empty value when there is none. While
 * session code runs, a scope object makes the session findable through a per-thread pointer.
 * Callbacks go into the current page's registry, so they belong to that page and not to the
 * session as a whole.
 */
#include "orvista/platform/IWApplication.h"

#include "orvista/platform/Settings.h"
#include "platform/host/CallBackRegistry.h"
#include "platform/host/LivePage.h"
#include "platform/host/SessionPages.h"

namespace orvista::platform {

namespace {
thread_local TIWApplication* GCurrentApplication = nullptr;
const std::string GNoText;
} // namespace

// The first entry of the form name=value wins, compared with case. For the name "a", the entry
// "a=b=c" yields "b=c", and "a=" yields true with an empty value. AValue is untouched when nothing
// matches, and it is a view that owns no text.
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

// Scopes nest: each one remembers the session that was current before it, so they must end in
// reverse order on the thread that made them.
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

bool TIWCallBackRegistration::Holds(const TIWApplication& AApplication) const {
  auto Registry = FRegistry.lock();
  host::TSessionPage* Page = AApplication.FPages->Current();
  // The registries are compared by address, so a registration made on one page is not held while
  // another page is current.
  return Registry && Page != nullptr && Registry.get() == &Page->CallBacks &&
         Registry->Holds(FId, FSingleName);
}

TIWApplication::TIWApplication(std::string ASessionId, const TIWFormFactory& AFormFactory,
                               std::size_t AMaxPages)
    : FSessionId(std::move(ASessionId)), FQueueSlot(std::make_shared<host::TSessionQueueSlot>()),
      FPages(std::make_unique<host::TSessionPages>(this, AFormFactory, AMaxPages)) {
  TIWApplicationThreadScope Scope(this); // the form factory may look up its session
  // Opened in the body, once FPages is set, because form code may call accessors that read it.
  FPages->Open();
}

// The pages go first, with the session current: their controls may look it up
// while they are destroyed.
TIWApplication::~TIWApplication() {
  TIWApplicationThreadScope Scope(this);
  FPages.reset();
}

TIWForm* TIWApplication::ActiveForm() const {
  host::TSessionPage* Page = FPages->Current();
  return Page != nullptr ? Page->Form.get() : nullptr;
}

const std::string& TIWApplication::PageToken() const {
  host::TSessionPage* Page = FPages->Current();
  return Page != nullptr ? Page->Token : GNoText;
}

const std::string& TIWApplication::PageId() const {
  host::TSessionPage* Page = FPages->Current();
  return Page != nullptr ? Page->Id : GNoText;
}

TSessionHandle TIWApplication::SessionHandle() {
  host::TSessionPage* Page = FPages->Current();
  if (Page == nullptr) return {};
  // Made on the first request and shared by later handles, so the byte cap read from the settings
  // here stays fixed for this live page.
  if (!Page->Live)
    Page->Live = std::make_shared<host::TLivePage>(
        *this,
        [](TIWApplication& Application, const std::string& PageId,
           const std::function<void()>& Job) { Application.RunPush(PageId, Job); },
        Page->Id, FQueueSlot, Settings()->LiveMaxPendingBytes);
  return TSessionHandle(Page->Live);
}

std::shared_ptr<host::TSessionQueueSlot> SessionQueueSlotOf(TIWApplication& AApplication) {
  return AApplication.FQueueSlot;
}

std::shared_ptr<host::TLivePage> FindLivePage(TIWApplication& AApplication,
                                              std::string_view APageId, std::string_view AToken) {
  // Token and id must both match; a page that has not asked for a handle gives null too.
  host::TSessionPage* Page = AApplication.FPages->FindByToken(AToken);
  return Page != nullptr && Page->Id == APageId ? Page->Live : nullptr;
}

std::size_t TIWApplication::PageCount() const {
  return FPages->Count();
}

TIWCallBackRegistration TIWApplication::RegisterCallBack(std::string AName,
                                                         TIWCallBackProc ACallBackProc) {
  host::TSessionPage* Page = FPages->Current();
  if (Page == nullptr) return {};
  // Copied first, because AName is moved into the registry while the registration still needs the
  // name for Holds.
  std::string Name = AName;
  uint64_t Id = Page->CallBacks.Add(std::move(AName), std::move(ACallBackProc));
  return {Page->CallBacksRef, Id, std::move(Name)};
}

TIWCallBackRegistration TIWApplication::RegisterCallBacks(std::string_view APrefix,
                                                          const TIWCallBackTable& ATable,
                                                          TComponent* AControl) {
  host::TSessionPage* Page = FPages->Current();
  if (Page == nullptr) return {};
  uint64_t Id = Page->CallBacks.AddTable(APrefix, ATable, AControl);
  return {Page->CallBacksRef, Id, {}};
}

bool TIWApplication::HasCallBack(std::string_view AName) const {
  host::TSessionPage* Page = FPages->Current();
  host::TCallBackRegistry::THandler Ignored;
  return Page != nullptr && Page->CallBacks.Resolve(AName, Ignored);
}

void TIWApplication::RemoveIdlePages(std::chrono::steady_clock::time_point ALimit) {
  // Removing a page takes its form along, and controls may look up the session while they are
  // destroyed.
  TIWApplicationThreadScope Scope(this);
  FPages->RemoveIdle(ALimit);
}

} // namespace orvista::platform
