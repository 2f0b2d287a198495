// The pages of one session: one per browser tab, each with its own form, token
// and callbacks, the least recently used dropped beyond the session's limit. The
// page whose request is being handled is the current one. Forms are built and
// destroyed here: the caller makes the session the thread's current one first,
// since controls may look it up then.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvista/platform/IWForm.h"
#include "platform/host/CallBackRegistry.h"

namespace orvista::platform::host {

class TLivePage;

struct TSessionPage {
  std::string Id;    // names the page in a submit's redirect
  std::string Token; // empty until the page is rendered
  std::chrono::steady_clock::time_point LastUsed = std::chrono::steady_clock::now();
  // Outlives the form: its controls' handles remove their entries as they go.
  TCallBackRegistry CallBacks;
  // What registration handles hold: the registry, for as long as the page lives
  // (it shares the page's ownership).
  std::weak_ptr<TCallBackRegistry> CallBacksRef;
  std::shared_ptr<TLivePage> Live; // set once the page asked for live updates
  std::unique_ptr<TIWForm> Form;

  TSessionPage();
  ~TSessionPage();
};

class TSessionPages {
public:
  // AApplication is what the form factory is given.
  TSessionPages(TIWApplication* AApplication, TIWFormFactory AFormFactory, std::size_t AMaxPages);
  ~TSessionPages();

  // A page with a new form (built with the page current), the oldest dropped
  // beyond the limit; never the one just opened.
  TSessionPage& Open();
  void Drop(TSessionPage* APage);
  // The page whose request is being handled, else the one opened last.
  TSessionPage* Current() const;
  TSessionPage* Last() const { return FPages.empty() ? nullptr : FPages.back().get(); }
  TSessionPage* FindById(std::string_view AId) const;
  // The page of that token, compared with every page in constant time; null when none.
  TSessionPage* FindByToken(std::string_view AToken) const;
  std::size_t Count() const { return FPages.size(); }
  void RemoveIdle(std::chrono::steady_clock::time_point ALimit);

  // Makes a page the current one for the scope's lifetime.
  class TScope {
  public:
    TScope(TSessionPages& APages, TSessionPage* APage);
    ~TScope();
    TScope(const TScope&) = delete;
    TScope& operator=(const TScope&) = delete;

  private:
    TSessionPages& FPages;
    TSessionPage* FPrevious;
  };

private:
  TIWApplication* FApplication;
  TIWFormFactory FFormFactory;
  std::size_t FMaxPages;
  std::vector<std::shared_ptr<TSessionPage>> FPages; // in the order they were opened
  TSessionPage* FCurrent = nullptr;
};

} // namespace orvista::platform::host
