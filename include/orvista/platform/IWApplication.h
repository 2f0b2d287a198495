/// @file
/// The session object: one per browser user. It owns the session's form, the
/// callbacks that its controls registered, the flag telling whether the request
/// being handled is an asynchronous callback, and that callback's response.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orvista/platform/Classes.h"
#include "orvista/platform/IWCallBackRegistration.h"
#include "orvista/platform/IWForm.h"
#include "orvista/platform/SessionHandle.h"

namespace orvista::platform {

class TIWApplication;

/// The callbacks that every instance of one control class registers at once
/// (defined by the host; a control's code builds one as a static object).
class TIWCallBackTable;

namespace host {
class TSessionPages;
class TLivePage;
struct TSessionQueueSlot;
} // namespace host

/// Names of the request fields that the host itself sends. They hold a "-", which
/// no HTML name can, so they never meet a control's field.
inline constexpr std::string_view IWFieldCallBack = "ov-callback"; ///< callback name
inline constexpr std::string_view IWFieldToken = "ov-token";       ///< the page's token
inline constexpr std::string_view IWFieldEvent = "ov-event";       ///< browser event type
inline constexpr std::string_view IWFieldChanged = "ov-changed";   ///< window.ChangedControls
inline constexpr std::string_view IWFieldSubmit = "ov-submit";     ///< control named by SubmitClick
inline constexpr std::string_view IWFieldParam = "ov-param";       ///< its submit parameter

/// The scripts that the browser runs when the response of the callback arrives.
class TIWCallBackResponse {
public:
  /// The response of AOwner's callbacks (each session has one).
  explicit TIWCallBackResponse(const TIWApplication* AOwner) : FOwner(AOwner) {}
  /// Appends one script, as given. Outside a callback it is dropped: there is no
  /// response to carry it. A script wrapped in one CDATA section ("<![CDATA[" ...
  /// "]]>") is unwrapped when the response is written, so both forms run the same.
  void AddJavaScriptToExecute(const std::string& AScript);
  /// The same, taking the text over.
  void AddJavaScriptToExecute(std::string&& AScript);
  /// The scripts added during the current callback, in order, as given.
  const std::vector<std::string>& JavaScriptToExecute() const { return FScripts; }
  /// Forgets the scripts added so far (the host does so before and after each callback).
  void Clear() { FScripts.clear(); }

private:
  const TIWApplication* FOwner;
  std::vector<std::string> FScripts;
};

/// What became of one request that the session handled (embedding interface).
enum class TIWRequestOutcome : uint8_t {
  Ok,
  BadToken,        ///< the page token was missing or not one of the session's pages
  UnknownCallBack, ///< no callback is registered under the name
  UnknownControl,  ///< a submit named a control the form does not have
  HandlerFailed,   ///< SetValue, the handler or Submit raised an exception (of any type)
};

/// What became of one callback or submit, for an application that serves the session's
/// requests itself.
struct TIWRequestResult {
  /// How the request ended.
  TIWRequestOutcome Outcome = TIWRequestOutcome::Ok;
  /// The response document of a callback, also when its handler failed: the
  /// scripts queued before the failure still go to the browser, followed by an
  /// \<error> element, so that the page and the model stay in step.
  std::string Body;
  std::string Error;  ///< what the exception said, when HandlerFailed (for the log only)
  std::string PageId; ///< the page that handled the request
  /// The control and the event that failed, when HandlerFailed (for the log only):
  /// "control MAP1, event DoOnAsyncMapClick", "control R1, event SetValue".
  std::string Where;
  /// The answer's place in its page's one sequence of answers and pushes, when the
  /// page is live (it applies them in that order); 0 otherwise.
  uint64_t Sequence = 0;
};

/// One browser session: its pages (one per browser tab, each with its own form,
/// token and callbacks), and the answer of the callback being handled.
/// GGetWebApplicationThreadVar() reaches it from the thread running the session's
/// request. A session's code runs one request at a time.
class TIWApplication : public TObject {
public:
  /// Builds the session's first page with AFormFactory (with this session as the
  /// current one). A session keeps at most AMaxPages pages (one per browser tab);
  /// opening one more drops the least recently used.
  TIWApplication(std::string ASessionId, const TIWFormFactory& AFormFactory,
                 std::size_t AMaxPages = 8);
  ~TIWApplication() override;
  TIWApplication(const TIWApplication&) = delete;
  TIWApplication& operator=(const TIWApplication&) = delete;
  std::string ClassName() const override { return "TIWApplication"; }

  // ---- What a control or an application calls ----

  /// The session's id (the cookie's value; 128 random bits in hex).
  const std::string& SessionId() const { return FSessionId; }
  /// The form, token and id of the current page: the one whose request is being
  /// handled, else the page opened last.
  TIWForm* ActiveForm() const;
  /// Every callback and submit must carry the token of the page it came from.
  const std::string& PageToken() const;
  /// The id of the current page ("/?page=ID" shows it again).
  const std::string& PageId() const;

  /// Registers the handler of a named callback of the current page; the browser
  /// raises it with processAjaxEvent(..., AName, ...). It is in place while the
  /// returned handle lives (a control keeps it: TIWControl::KeepCallBack), and the
  /// newest registration of a name wins.
  [[nodiscard]] TIWCallBackRegistration RegisterCallBack(std::string AName,
                                                         TIWCallBackProc ACallBackProc);
  /// Registers every callback of ATable at once, each named APrefix + its name in
  /// the table, its handler run on AControl: exactly as that many RegisterCallBack
  /// calls would, with one handle for them all.
  [[nodiscard]] TIWCallBackRegistration
  RegisterCallBacks(std::string_view APrefix, const TIWCallBackTable& ATable, TComponent* AControl);
  /// Whether a callback of that name is registered on the current page.
  bool HasCallBack(std::string_view AName) const;
  /// True only while an asynchronous callback's handler (and the asynchronous
  /// render that follows it) runs.
  bool IsCallBack() const { return FIsCallBack; }
  /// The response of the callback being handled: scripts added to it go to the browser with
  /// the answer (dropped outside a callback). From the thread handling the session.
  TIWCallBackResponse* CallBackResponse() { return &FCallBackResponse; }

  /// A handle to the current page for code outside the session's requests (any
  /// thread): see TSessionHandle. Taking one (while the form is built, or in a
  /// handler) makes the page live: it opens a live connection when it loads.
  TSessionHandle SessionHandle();

  /// A value of this session, made on first use: state that a component keeps per
  /// session rather than per process. AKey identifies the value (the address of a
  /// static object of the component is a good key).
  template <typename T> T& SessionValue(const void* AKey) {
    auto& Slot = FSessionValues[AKey];
    if (!Slot) Slot = std::make_shared<T>();
    return *static_cast<T*>(Slot.get());
  }

  // ---- Embedding: what serves the session's requests ----
  // The host calls these; so may an application that serves the pages from an
  // HTTP server of its own, and a test. Each runs with this session current.

  /// A full page: the first page while it has not been shown, else a new page
  /// (a new tab or a reload) with a form of its own. Each page gets its own token.
  /// Control errors propagate, and a page whose render failed is dropped again, so
  /// the pages already open keep working.
  std::string RenderPage();
  /// The page of that id shown again (after a submit), with a fresh token; nothing
  /// when the session has no such page.
  std::optional<std::string> RenderPage(std::string_view APageId);
  /// The nonce that every script element of the page rendered last carries, which
  /// its response's Content-Security-Policy names; "" when the policy is off.
  const std::string& LastPageScriptNonce() const { return FLastPageScriptNonce; }
  /// An asynchronous callback: the token check, SetValue of the controls listed in
  /// the ov-changed field with their posted values, then the handler with the
  /// callback flag set, then the response document (see TIWRequestResult).
  TIWRequestResult ProcessCallBack(TStringList& AParams);
  /// A form submit: the token check, SetValue of every control (its posted value,
  /// or "" when none was posted), then Submit of the control named in ov-submit
  /// (none when the field is empty) with ov-param.
  TIWRequestResult ProcessSubmit(TStringList& AParams);
  /// Whether AToken is the token of one of the session's pages: the check of a
  /// callback, for the host's other requests that a page's scripts make.
  bool IsPageToken(std::string_view AToken) const;
  /// How many pages (tabs) the session holds.
  std::size_t PageCount() const;
  /// Drops the pages not used since ALimit (the page opened last always stays).
  void RemoveIdlePages(std::chrono::steady_clock::time_point ALimit);

private:
  friend class TIWCallBackRegistration;
  friend std::shared_ptr<host::TSessionQueueSlot> SessionQueueSlotOf(TIWApplication&);
  friend std::shared_ptr<host::TLivePage> FindLivePage(TIWApplication&, std::string_view,
                                                       std::string_view);
  TIWRequestResult RunCallBack(TStringList& AParams);
  template <class TPrepare, class THandler>
  TIWRequestResult RunAndAnswer(TIWForm& AForm, TPrepare&& APrepare, THandler&& AHandler,
                                std::string_view AWhat);
  // Runs a live page's post as a callback would run its handler, and gives the
  // answer to the page's live connection.
  void RunPush(const std::string& APageId, const std::function<void()>& AJob);

  std::string FSessionId;
  std::shared_ptr<host::TSessionQueueSlot> FQueueSlot; // where live posts are queued
  std::unique_ptr<host::TSessionPages> FPages;
  bool FIsCallBack = false;
  TIWCallBackResponse FCallBackResponse{this};
  std::string FLastPageScriptNonce;
  std::unordered_map<const void*, std::shared_ptr<void>> FSessionValues;
};

/// The session whose request the calling thread is handling, or null.
TIWApplication* GGetWebApplicationThreadVar();

/// Makes a session the calling thread's current one for the scope's lifetime.
class TIWApplicationThreadScope {
public:
  /// Makes AApplication the calling thread's current session (GGetWebApplicationThreadVar)
  /// until the scope ends, then restores the previous one.
  explicit TIWApplicationThreadScope(TIWApplication* AApplication);
  ~TIWApplicationThreadScope();
  TIWApplicationThreadScope(const TIWApplicationThreadScope&) = delete;
  TIWApplicationThreadScope& operator=(const TIWApplicationThreadScope&) = delete;

private:
  TIWApplication* FPrevious;
};

/// Finds the value of the first name=value line of that name.
bool FindParamValue(const TStrings& AParams, std::string_view AName, std::string_view& AValue);

} // namespace orvista::platform
