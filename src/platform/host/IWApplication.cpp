#include "orvista/platform/IWApplication.h"

#include "orvista/platform/Settings.h"
#include "platform/host/CallBackRegistry.h"
#include "platform/host/PageWriter.h"
#include "platform/host/SecureRandom.h"
#include "platform/host/SessionPages.h"

namespace orvista::platform {

namespace {
thread_local TIWApplication* GCurrentApplication = nullptr;
const std::string GNoText;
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

TIWCallBackRegistration::TIWCallBackRegistration(TIWCallBackRegistration&& AOther) noexcept
    : FRegistry(std::move(AOther.FRegistry)), FId(AOther.FId),
      FSingleName(std::move(AOther.FSingleName)) {
  AOther.FId = 0;
}

TIWCallBackRegistration&
TIWCallBackRegistration::operator=(TIWCallBackRegistration&& AOther) noexcept {
  if (this != &AOther) {
    Reset();
    FRegistry = std::move(AOther.FRegistry);
    FId = AOther.FId;
    FSingleName = std::move(AOther.FSingleName);
    AOther.FId = 0;
  }
  return *this;
}

void TIWCallBackRegistration::Reset() {
  if (FId == 0) return;
  if (auto Registry = FRegistry.lock()) Registry->Remove(FId, FSingleName);
  FRegistry.reset();
  FId = 0;
}

bool TIWCallBackRegistration::Holds(const TIWApplication& AApplication) const {
  auto Registry = FRegistry.lock();
  host::TSessionPage* Page = AApplication.FPages->Current();
  return Registry && Page != nullptr && Page->CallBacks == Registry &&
         Registry->Holds(FId, FSingleName);
}

bool TIWCallBackRegistration::Active() const {
  auto Registry = FRegistry.lock();
  return Registry && Registry->Keeps(FId, FSingleName);
}

TIWApplication::TIWApplication(std::string ASessionId, const TIWFormFactory& AFormFactory,
                               std::size_t AMaxPages)
    : FSessionId(std::move(ASessionId)),
      FPages(std::make_unique<host::TSessionPages>(*this, AFormFactory, AMaxPages)) {
  FPages->Open();
}

// The pages go first: their controls may look up the session while destroyed.
TIWApplication::~TIWApplication() {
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

std::size_t TIWApplication::PageCount() const {
  return FPages->Count();
}

TIWCallBackRegistration TIWApplication::RegisterCallBack(std::string AName,
                                                         TIWCallBackProc ACallBackProc) {
  host::TSessionPage* Page = FPages->Current();
  if (Page == nullptr) return {};
  std::string Name = AName;
  uint64_t Id = Page->CallBacks->Add(std::move(AName), std::move(ACallBackProc));
  return {Page->CallBacks, Id, std::move(Name)};
}

TIWCallBackRegistration TIWApplication::RegisterCallBacks(std::string_view APrefix,
                                                          const TIWCallBackTable& ATable,
                                                          TComponent* AControl) {
  host::TSessionPage* Page = FPages->Current();
  if (Page == nullptr) return {};
  uint64_t Id = Page->CallBacks->AddTable(APrefix, ATable, AControl);
  return {Page->CallBacks, Id, {}};
}

bool TIWApplication::HasCallBack(std::string_view AName) const {
  host::TSessionPage* Page = FPages->Current();
  host::TCallBackRegistry::THandler Ignored;
  return Page != nullptr && Page->CallBacks->Resolve(AName, Ignored);
}

namespace {
// Writes APage anew; its new token takes effect only once the page is written, so
// a render that fails leaves the page's open copy in the browser working.
std::string RenderInto(TIWApplication& AApplication, host::TSessionPage& APage,
                       std::string& ALastNonce) {
  host::TSessionPages::TScope Scope(host::PagesOf(AApplication), &APage);
  std::string Token = host::RandomHex128();
  // A fresh nonce for each page, when the page is sent with its policy.
  std::string Nonce = Settings()->ContentSecurityPolicy ? host::RandomHex128() : std::string();
  std::string Page = host::WritePage(AApplication, Token, Nonce);
  APage.Token = std::move(Token);
  ALastNonce = std::move(Nonce);
  return Page;
}
} // namespace

std::string TIWApplication::RenderPage() {
  host::TSessionPage& Last = *FPages->Last();
  if (Last.Token.empty()) return RenderInto(*this, Last, FLastPageScriptNonce); // not shown yet
  host::TSessionPage& Fresh = FPages->Open();
  try {
    return RenderInto(*this, Fresh, FLastPageScriptNonce);
  } catch (...) {
    FPages->Drop(&Fresh);
    throw;
  }
}

std::optional<std::string> TIWApplication::RenderPage(std::string_view APageId) {
  if (host::TSessionPage* Page = FPages->FindById(APageId))
    return RenderInto(*this, *Page, FLastPageScriptNonce);
  return std::nullopt;
}

void TIWApplication::RemoveIdlePages(std::chrono::steady_clock::time_point ALimit) {
  FPages->RemoveIdle(ALimit);
}

} // namespace orvista::platform
