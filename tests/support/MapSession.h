// A real session whose form holds one map control, MAP1 (and any further maps
// named when it is made), for tests that need the command channel: code run
// through Callback() runs inside an asynchronous callback of that session, and the
// scripts it sends come back in order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "orvista/IWOrvista.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWForm.h"

namespace orvista::test {

class TMapSession {
public:
  // Form construction may adjust the control before the page is rendered.
  explicit TMapSession(std::function<void(TOrvista&)> Prepare = {},
                       std::vector<std::string> MoreMaps = {})
      : FApplication("test-session", [this, Prepare, MoreMaps](platform::TIWApplication*) {
          auto Form = std::make_unique<platform::TIWForm>();
          FMap = new TOrvista(Form.get());
          FMap->SetName("MAP1");
          if (Prepare) Prepare(*FMap);
          for (const std::string& Name : MoreMaps) {
            FMoreMaps.push_back(new TOrvista(Form.get()));
            FMoreMaps.back()->SetName(Name);
          }
          return Form;
        }) {
    FPage = FApplication.RenderPage();
    FRunCallBack = FApplication.RegisterCallBack("test.Run", [this](TStrings*) {
      if (FRun) FRun();
      FScripts = FApplication.CallBackResponse()->JavaScriptToExecute();
    });
  }

  TOrvista& Map() { return *FMap; }
  // The further maps, in the order they were named.
  TOrvista& Map(size_t Index) { return *FMoreMaps.at(Index); }
  platform::TIWApplication& Application() { return FApplication; }
  const std::string& Page() const { return FPage; }

  // Runs Code inside an asynchronous callback; returns the scripts it sent, each
  // as handed to the callback response.
  std::vector<std::string> Callback(std::function<void()> Code) {
    FRun = std::move(Code);
    FScripts.clear();
    TStringList Params;
    Params.Add(std::string(platform::IWFieldToken) + "=" + FApplication.PageToken());
    Params.Add(std::string(platform::IWFieldCallBack) + "=test.Run");
    LastResult = FApplication.ProcessCallBack(Params);
    FRun = nullptr;
    return FScripts;
  }

  // Posts the state record and raises one of MAP1's callbacks ("MAP1.DoOnAsync...")
  // as the browser does; returns what the host answered.
  platform::TIWRequestResult Post(const std::string& CallBack, const std::string& StateRecord) {
    TStringList Params;
    Params.Add(std::string(platform::IWFieldToken) + "=" + FApplication.PageToken());
    Params.Add(std::string(platform::IWFieldCallBack) + "=" + CallBack);
    Params.Add(std::string(platform::IWFieldChanged) + "=MAP1,");
    Params.Add("MAP1=" + StateRecord);
    LastResult = FApplication.ProcessCallBack(Params);
    return LastResult;
  }

  // Code run outside any callback but with the session current (as at form creation).
  void OutsideCallback(const std::function<void()>& Code) {
    platform::TIWApplicationThreadScope Scope(&FApplication);
    Code();
  }

  platform::TIWRequestResult LastResult;

private:
  platform::TIWCallBackRegistration FRunCallBack;
  TOrvista* FMap = nullptr;
  std::vector<TOrvista*> FMoreMaps;
  platform::TIWApplication FApplication;
  // The test's thread acts for this session throughout, as a worker does while it
  // handles the session's requests: state kept per session (the overlay
  // counters) is this session's.
  platform::TIWApplicationThreadScope FScope{&FApplication};
  std::string FPage;
  std::function<void()> FRun;
  std::vector<std::string> FScripts;
};

// "<![CDATA[" + Script + "]]>": the form in which the command channel hands a script over.
inline std::string Wrapped(const std::string& Script) {
  return "<![CDATA[" + Script + "]]>";
}

} // namespace orvista::test
