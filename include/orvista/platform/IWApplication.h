// The session object: one per browser user. It owns the session's form, the
// callbacks that its controls registered, the flag telling whether the request
// being handled is an asynchronous callback, and that callback's response.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orvista/platform/Classes.h"
#include "orvista/platform/IWForm.h"

namespace orvista::platform {

class TIWApplication;

// A callback handler; EventParams holds the request's parameters as name=value lines.
using TIWCallBackProc = std::function<void(TStrings* EventParams)>;

// Names of the request fields that the host itself sends. They hold a "-", which
// no HTML name can, so they never meet a control's field.
inline constexpr std::string_view IWFieldCallBack = "ov-callback"; // callback name
inline constexpr std::string_view IWFieldToken = "ov-token";       // the page's token
inline constexpr std::string_view IWFieldEvent = "ov-event";       // browser event type
inline constexpr std::string_view IWFieldChanged = "ov-changed";   // window.ChangedControls
inline constexpr std::string_view IWFieldSubmit = "ov-submit";     // control named by SubmitClick
inline constexpr std::string_view IWFieldParam = "ov-param";       // its submit parameter

// The scripts that the browser runs when the response of the callback arrives.
class TIWCallBackResponse {
public:
  explicit TIWCallBackResponse(const TIWApplication* AOwner) : FOwner(AOwner) {}
  // Appends one script, as given. Outside a callback it is dropped: there is no
  // response to carry it. A script wrapped in one CDATA section ("<![CDATA[" ...
  // "]]>") is unwrapped when the response is written, so both forms run the same.
  void AddJavaScriptToExecute(const std::string& AScript);
  void AddJavaScriptToExecute(std::string&& AScript);
  // The scripts added during the current callback, in order, as given.
  const std::vector<std::string>& JavaScriptToExecute() const { return FScripts; }
  void Clear() { FScripts.clear(); }

private:
  const TIWApplication* FOwner;
  std::vector<std::string> FScripts;
};

// What became of one request that the session handled.
enum class TIWRequestOutcome : uint8_t {
  Ok,
  BadToken,        // the page token was missing or not the current page's
  UnknownCallBack, // no callback is registered under the name
  UnknownControl,  // a submit named a control the form does not have
  HandlerFailed,   // SetValue, the handler or Submit raised an exception
};

struct TIWRequestResult {
  TIWRequestOutcome Outcome = TIWRequestOutcome::Ok;
  std::string Body;  // the page or the response document when Ok
  std::string Error; // the exception's message when HandlerFailed
};

class TIWApplication : public TObject {
public:
  // Builds the session's form with AFormFactory (with this session as the current one).
  TIWApplication(std::string ASessionId, const TIWFormFactory& AFormFactory);
  ~TIWApplication() override;
  TIWApplication(const TIWApplication&) = delete;
  TIWApplication& operator=(const TIWApplication&) = delete;
  std::string ClassName() const override { return "TIWApplication"; }

  const std::string& SessionId() const { return FSessionId; }
  TIWForm* ActiveForm() const { return FForm.get(); }
  // The token of the page last rendered; every callback and submit must carry it.
  const std::string& PageToken() const { return FPageToken; }

  // Registers (or replaces) the handler of a named callback; the browser raises it
  // with processAjaxEvent(..., AName, ...).
  void RegisterCallBack(const std::string& AName, TIWCallBackProc ACallBackProc);
  // A number no other session of the process has, and how many registrations
  // this session has seen: a control that finds both as it left them knows that
  // the callbacks it registered are still in place.
  uint64_t Serial() const { return FSerial; }
  uint64_t CallBackRegistrations() const { return FCallBackRegistrations; }
  bool HasCallBack(std::string_view AName) const;
  // True only while an asynchronous callback's handler (and the asynchronous
  // render that follows it) runs.
  bool IsCallBack() const { return FIsCallBack; }
  TIWCallBackResponse* CallBackResponse() { return &FCallBackResponse; }

  // The full page of the form, with a fresh page token. Control errors propagate.
  std::string RenderPage();
  // An asynchronous callback: the token check, SetValue of the controls listed in
  // the ov-changed field with their posted values, then the handler with the
  // callback flag set, then the response document (see CallBackResponseWriter).
  TIWRequestResult ProcessCallBack(TStringList& AParams);
  // A form submit: the token check, SetValue of every control (its posted value,
  // or "" when none was posted), then Submit of the control named in ov-submit
  // (none when the field is empty) with ov-param.
  TIWRequestResult ProcessSubmit(TStringList& AParams);

private:
  std::string FSessionId;
  std::string FPageToken;
  std::unordered_map<std::string, TIWCallBackProc> FCallBacks;
  uint64_t FSerial;
  uint64_t FCallBackRegistrations = 0;
  bool FIsCallBack = false;
  TIWCallBackResponse FCallBackResponse{this};
  std::unique_ptr<TIWForm> FForm;
};

// The session whose request the calling thread is handling, or null.
TIWApplication* GGetWebApplicationThreadVar();

// Makes a session the calling thread's current one for the scope's lifetime.
class TIWApplicationThreadScope {
public:
  explicit TIWApplicationThreadScope(TIWApplication* AApplication);
  ~TIWApplicationThreadScope();
  TIWApplicationThreadScope(const TIWApplicationThreadScope&) = delete;
  TIWApplicationThreadScope& operator=(const TIWApplicationThreadScope&) = delete;

private:
  TIWApplication* FPrevious;
};

// Finds the value of the first name=value line of that name.
bool FindParamValue(const TStrings& AParams, std::string_view AName, std::string_view& AValue);

} // namespace orvista::platform
