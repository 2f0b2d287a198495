// A table of callbacks registered at once: the last registration of a name wins
// whichever way it was made, a registration goes with the handle that keeps it
// (a control's with the control), and each page (tab) holds its own.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWControl.h"
#include "orvista/platform/IWRenderContext.h"
#include "platform/host/CallBackRegistry.h"

namespace orvista::test {
namespace {

using platform::TComponent;
using platform::TIWRequestOutcome;
using platform::TStringList;
using platform::TStrings;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> GRuns; // "NAME#instance.callback" of every handler that ran

class TTabled : public platform::TIWControl {
public:
  explicit TTabled(TComponent* AOwner) : TIWControl(AOwner), FInstance(++GInstances) {}
  std::string ClassName() const override { return "TTabled"; }
  std::unique_ptr<platform::TIWHTMLTag>
  RenderHTML(platform::TIWBaseHTMLComponentContext* AContext) override {
    KeepCallBack(AContext->WebApplication()->RegisterCallBacks(HTMLName() + ".", Table(), this));
    auto Tag = platform::TIWHTMLTag::CreateTag("INPUT");
    Tag->AddStringParam("NAME", HTMLName());
    return Tag;
  }
  static const platform::TIWCallBackTable& Table() {
    static const platform::TIWCallBackTable Instance(
        {"Click", "Move"}, [](TComponent* Control, std::size_t Index, TStrings*) {
          auto* Self = static_cast<TTabled*>(Control);
          GRuns.push_back(Self->Name() + "#" + std::to_string(Self->FInstance) + "." +
                          Table().Name(Index));
        });
    return Instance;
  }
  static inline int GInstances = 0;

private:
  int FInstance;
};

// A session whose form holds T1 and T2, its first page rendered.
struct TTableSession {
  int Reset = (GRuns.clear(), TTabled::GInstances = 0); // before the first page's form
  platform::TIWApplication App{"s", [](platform::TIWApplication*) {
                                 auto Form = std::make_unique<platform::TIWForm>();
                                 (new TTabled(Form.get()))->SetName("T1");
                                 (new TTabled(Form.get()))->SetName("T2");
                                 return Form;
                               }};
  TTableSession() {
    App.RenderPage();
    FirstToken = App.PageToken();
  }
  TIWRequestOutcome Post(const std::string& CallBack, const std::string& Token = "") {
    TStringList Params;
    Params.Add(std::string(platform::IWFieldToken) + "=" +
               (Token.empty() ? App.PageToken() : Token));
    Params.Add(std::string(platform::IWFieldCallBack) + "=" + CallBack);
    return App.ProcessCallBack(Params).Outcome;
  }
  std::string FirstToken;
};

TEST(CallBackTable, TheLastRegistrationOfANameWins) {
  TTableSession S;
  EXPECT_EQ(S.Post("T1.Click"), TIWRequestOutcome::Ok);
  // A single registration after the table replaces that name only.
  auto Single = S.App.RegisterCallBack("T1.Click", [](TStrings*) { GRuns.push_back("single"); });
  EXPECT_EQ(S.Post("T1.Click"), TIWRequestOutcome::Ok);
  EXPECT_EQ(S.Post("T1.Move"), TIWRequestOutcome::Ok);
  // The table registered again (the page rendered again) takes the name back.
  ASSERT_TRUE(S.App.RenderPage(S.App.PageId()));
  EXPECT_EQ(S.Post("T1.Click"), TIWRequestOutcome::Ok);
  EXPECT_THAT(GRuns, ElementsAre("T1#1.Click", "single", "T1#1.Move", "T1#1.Click"));
  // Names beside the table's, or under no registered prefix, are unknown.
  GRuns.clear();
  for (const char* Unknown : {"T1.Other", "T1.", "T1Click", "T3.Click", "Click", ""}) {
    EXPECT_FALSE(S.App.HasCallBack(Unknown)) << Unknown;
    EXPECT_EQ(S.Post(Unknown), TIWRequestOutcome::UnknownCallBack) << Unknown;
  }
  EXPECT_THAT(GRuns, IsEmpty());
}

TEST(CallBackTable, ACallBackWhoseOwnerIsGoneIsRefusedAndNeverRuns) {
  TTableSession S;
  platform::TIWForm& Form = *S.App.ActiveForm();
  {
    // T2's Click taken by a registration whose handle then goes.
    auto Other = S.App.RegisterCallBack("T2.Click", [](TStrings*) { GRuns.push_back("other"); });
  }
  {
    platform::TIWApplicationThreadScope Scope(&S.App);
    delete Form.FindControl("T1");
  }
  for (int Attempt = 0; Attempt < 2; ++Attempt) {
    EXPECT_EQ(S.Post("T1.Click"), TIWRequestOutcome::UnknownCallBack);
    EXPECT_EQ(S.Post("T1.Move"), TIWRequestOutcome::UnknownCallBack);
    // The gone registration keeps hiding the table's entry it replaced.
    EXPECT_EQ(S.Post("T2.Click"), TIWRequestOutcome::UnknownCallBack);
    EXPECT_FALSE(S.App.HasCallBack("T2.Click"));
  }
  EXPECT_EQ(S.Post("T2.Move"), TIWRequestOutcome::Ok);
  EXPECT_THAT(GRuns, ElementsAre("T2#2.Move"));
}

TEST(CallBackTable, EachPageRunsItsOwnControls) {
  TTableSession S;
  S.App.RenderPage(); // a second tab: a form of its own (T1#3, T2#4)
  EXPECT_EQ(S.Post("T1.Click"), TIWRequestOutcome::Ok);
  EXPECT_EQ(S.Post("T1.Click", S.FirstToken), TIWRequestOutcome::Ok);
  EXPECT_EQ(S.Post("T2.Move", S.FirstToken), TIWRequestOutcome::Ok);
  EXPECT_THAT(GRuns, ElementsAre("T1#3.Click", "T1#1.Click", "T2#2.Move"));
}

TEST(CallBackTable, AHandleThatOutlivesItsPageOrIsMovedStaysHarmless) {
  platform::TIWCallBackRegistration Kept;
  {
    TTableSession S;
    Kept = S.App.RegisterCallBack("X.Run", [](TStrings*) { GRuns.push_back("x"); });
    EXPECT_TRUE(Kept.Holds(S.App));
    platform::TIWCallBackRegistration Moved = std::move(Kept);
    EXPECT_FALSE(Kept.Holds(S.App));
    EXPECT_EQ(S.Post("X.Run"), TIWRequestOutcome::Ok);
    Kept = std::move(Moved);
    // A later registration of the name takes it: the handle holds nothing more,
    // and letting it go leaves the newer one in place.
    auto Newer = S.App.RegisterCallBack("X.Run", [](TStrings*) { GRuns.push_back("newer"); });
    EXPECT_FALSE(Kept.Active());
    Kept.Reset();
    EXPECT_EQ(S.Post("X.Run"), TIWRequestOutcome::Ok);
    Kept = std::move(Newer);
  } // the session and its pages go before the handle
  EXPECT_FALSE(Kept.Active());
  Kept.Reset();
  EXPECT_THAT(GRuns, ElementsAre("x", "newer"));
}

} // namespace
} // namespace orvista::test
