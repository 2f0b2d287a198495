/*
 * Owns a session's pages and tracks which one is current while forms are built, used and
 * destroyed. Opening a page builds its form inside a scope, stores the page and then drops the
 * least recently used ones beyond the limit. Scopes nest, each putting back the page that was
 * current before it.
 */
#include "platform/host/SessionPages.h"

#include <algorithm>

#include "platform/host/LivePage.h"
#include "platform/host/SecureRandom.h"

namespace orvista::platform::host {

TSessionPage::TSessionPage() : Id(RandomHex128()) {}

TSessionPage::~TSessionPage() {
  // The form goes while the registry and the live page still exist, and before End() is called.
  Form.reset();
  if (Live) Live->End(); // its handles' posts are refused from now on
}

TSessionPages::TSessionPages(TIWApplication* AApplication, TIWFormFactory AFormFactory,
                             std::size_t AMaxPages)
    : FApplication(AApplication), FFormFactory(std::move(AFormFactory)),
      FMaxPages(std::max<std::size_t>(AMaxPages, 1)) {}

// Pages go newest first, each made current so that its controls can still look it up.
TSessionPages::~TSessionPages() {
  while (!FPages.empty()) {
    FCurrent = FPages.back().get();
    FPages.pop_back();
  }
  FCurrent = nullptr;
}

TSessionPages::TScope::TScope(TSessionPages& APages, TSessionPage* APage)
    : FPages(APages), FPrevious(APages.FCurrent) {
  FPages.FCurrent = APage;
  if (APage != nullptr) APage->LastUsed = std::chrono::steady_clock::now();
}

TSessionPages::TScope::~TScope() {
  FPages.FCurrent = FPrevious;
}

TSessionPage& TSessionPages::Open() {
  auto Page = std::make_shared<TSessionPage>();
  // Shares the page's ownership count but points at the registry, so the weak reference locks only
  // while the page is owned. The constructor could not set it, having no shared owner yet.
  Page->CallBacksRef = std::shared_ptr<TCallBackRegistry>(Page, &Page->CallBacks);
  {
    TScope Scope(*this, Page.get());
    Page->Form = FFormFactory(FApplication);
  }
  if (!Page->Form) throw Exception("the form factory built no form");
  FPages.push_back(std::move(Page));
  while (FPages.size() > FMaxPages) {
    // The range leaves out the page just opened, and the limit of at least 1 means another is
    // there to drop. With a limit of 2 and use times 5, 3 and 9, the page at 3 goes.
    auto Oldest =
        std::min_element(FPages.begin(), FPages.end() - 1,
                         [](const auto& A, const auto& B) { return A->LastUsed < B->LastUsed; });
    Drop(Oldest->get());
  }
  return *FPages.back();
}

void TSessionPages::Drop(TSessionPage* APage) {
  auto Found = std::find_if(FPages.begin(), FPages.end(),
                            [APage](const auto& Page) { return Page.get() == APage; });
  if (Found == FPages.end()) return;
  // Held here so that the page is out of the list before its form is destroyed, yet alive when the
  // scope below writes its LastUsed.
  std::shared_ptr<TSessionPage> Dropped = std::move(*Found);
  FPages.erase(Found);
  TScope Scope(*this, Dropped.get()); // its controls may look up their page
  Dropped.reset();
}

TSessionPage* TSessionPages::Current() const {
  return FCurrent != nullptr ? FCurrent : Last();
}

TSessionPage* TSessionPages::FindById(std::string_view AId) const {
  for (const auto& Page : FPages)
    if (Page->Id == AId) return Page.get();
  return nullptr;
}

TSessionPage* TSessionPages::FindByToken(std::string_view AToken) const {
  if (AToken.empty()) return nullptr;
  TSessionPage* Match = nullptr;
  // Every page is compared, in constant time, so the answer's timing says nothing.
  for (const auto& Page : FPages)
    if (!Page->Token.empty() && ConstantTimeEquals(AToken, Page->Token)) Match = Page.get();
  return Match;
}

void TSessionPages::RemoveIdle(std::chrono::steady_clock::time_point ALimit) {
  for (std::size_t I = 0; I + 1 < FPages.size();) {
    if (FPages[I]->LastUsed < ALimit)
      Drop(FPages[I].get());
    else
      ++I;
  }
}

} // namespace orvista::platform::host
