// A failure in a control's code is logged with the control and the event it ran
// for: the callback's handler, a SetValue before it, a submit.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "host_TestClient.h"
#include "host_TestHost.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWForm.h"
#include "orvista/platform/IWRenderContext.h"

namespace orvista::test {
namespace {

using platform::TIWApplication;
using platform::TIWRequestOutcome;
using platform::TStringList;
using platform::TStrings;

// A control whose SetValue fails for the value "fail", whose Submit always fails,
// and whose callback Go fails.
class TFailing : public platform::TIWControl {
public:
  using TIWControl::TIWControl;
  // Only "fail" throws. A value such as "ok" passes through without effect, so the request goes on
  // to the handler or to Submit and fails there instead.
  void SetValue(const std::string& AValue) override {
    if (AValue == "fail") throw std::runtime_error("bad value");
  }
  void Submit(const std::string&) override { throw std::runtime_error("submit failed"); }
  std::unique_ptr<platform::TIWHTMLTag>
  RenderHTML(platform::TIWBaseHTMLComponentContext* AContext) override {
    // The callback exists only once the control has been rendered. Its name is built from
    // HTMLName(), so the control named BAD is reached by posting "BAD.Go".
    KeepCallBack(AContext->WebApplication()->RegisterCallBack(
        HTMLName() + ".Go", [](TStrings*) { throw std::runtime_error("handler failed here"); }));
    return platform::TIWHTMLTag::CreateTag("span");
  }
};

TEST(HostFailureLog, TheResultNamesTheControlAndTheEventThatFailed) {
  TIWApplication Session("failure-test", [](TIWApplication*) {
    auto Form = std::make_unique<platform::TIWForm>();
    (new TFailing(Form.get()))->SetName("BAD");
    return Form;
  });
  // Rendering has to come before the posts: it runs RenderHTML, which registers BAD.Go. The token
  // that each post carries is read after it.
  Session.RenderPage();
  const std::string Token = Session.PageToken();
  struct TCase {
    bool CallBack;
    std::string Value; // BAD's posted value
    std::string Where;
    std::string Error;
  };
  // Both kinds of request are paired with both values. With "fail", SetValue throws before the
  // handler or Submit is reached, so those two rows expect the same Where and Error.
  const TCase Cases[] = {
      {true, "ok", "control BAD, event Go", "handler failed here"},
      {true, "fail", "control BAD, event SetValue", "bad value"},
      {false, "ok", "control BAD, event Submit mapclick", "submit failed"},
      {false, "fail", "control BAD, event SetValue", "bad value"},
  };
  // One session and one token serve all four rows, so a failed request must leave the session able
  // to take the next one.
  for (const TCase& Case : Cases) {
    TStringList Params;
    Params.Add(std::string(platform::IWFieldToken) + "=" + Token);
    if (Case.CallBack) {
      Params.Add(std::string(platform::IWFieldCallBack) + "=BAD.Go");
      Params.Add(std::string(platform::IWFieldChanged) + "=BAD,");
    } else {
      Params.Add(std::string(platform::IWFieldSubmit) + "=BAD");
      // This parameter ends up in the expected event name: "mapclick" gives "event Submit
      // mapclick".
      Params.Add(std::string(platform::IWFieldParam) + "=mapclick");
    }
    Params.Add("BAD=" + Case.Value);
    platform::TIWRequestResult Result =
        Case.CallBack ? Session.ProcessCallBack(Params) : Session.ProcessSubmit(Params);
    EXPECT_EQ(Result.Outcome, TIWRequestOutcome::HandlerFailed);
    EXPECT_EQ(Result.Where, Case.Where);
    EXPECT_EQ(Result.Error, Case.Error);
  }
}

TEST_F(HostTest, TheHostLogsAFailedCallbackWithItsControlAndEvent) {
  TTestBrowser Browser(Port());
  Browser.LoadPage();
  // Capturing starts after the page load, so only the callback's output is compared. The
  // comparison is with the whole text: a second line would fail it, and the log line must be
  // written by the time the 500 reply has arrived.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Browser.CallBack("R1.Throw", {{"R1", "one"}}).Status, 500);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "orvista host: a callback failed (control R1, event Throw): planned failure\n");
}

} // namespace
} // namespace orvista::test
