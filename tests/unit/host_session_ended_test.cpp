// A callback or submit whose session the host does not know (it restarted, or the
// session lived on another host) is told that the session has ended, in a way the
// page can show, and the dead cookie is cleared so that the next page starts afresh.
#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host_TestClient.h"
#include "host_TestHost.h"

namespace orvista::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

struct TEndedCase {
  const char* What;
  bool CallBack;
  bool WithCookie; // the browser still sends the cookie of the session it had
};

void PrintTo(const TEndedCase& Case, std::ostream* Out) {
  *Out << Case.What;
}

class HostSessionEndedTest : public HostTest, public ::testing::WithParamInterface<TEndedCase> {};

TEST_P(HostSessionEndedTest, AnswersSessionEndedAndClearsTheCookie) {
  TTestBrowser Browser(Port());
  ASSERT_EQ(Browser.LoadPage().Status, 200);
  StartHost(platform::TSettings{}); // a restart: every session is gone
  Log->Clear();
  TTestBrowser After(Port());
  After.Token = Browser.Token;
  if (GetParam().WithCookie) After.Cookie = Browser.Cookie;

  THttpReply Reply =
      GetParam().CallBack
          ? After.CallBack("R1.Record", {{"R1", "x"}})
          : After.Post("/", {{"ov-token", After.Token}, {"ov-submit", "R1"}, {"R1", "x"}});
  EXPECT_EQ(Reply.Status, 403);
  EXPECT_EQ(Reply.Header("x-orvista-session"), "ended");
  EXPECT_EQ(Reply.Header("cache-control"), "no-store");
  EXPECT_EQ(Reply.Header("set-cookie"),
            GetParam().WithCookie ? "ovsid=; Path=/; Max-Age=0; HttpOnly; SameSite=Strict" : "");
  if (GetParam().CallBack) {
    EXPECT_EQ(Reply.Header("content-type"), "text/plain; charset=utf-8");
    EXPECT_EQ(Reply.Body, "session ended\n");
  } else {
    EXPECT_EQ(Reply.Header("content-type"), "text/html; charset=utf-8");
    EXPECT_THAT(Reply.Body, HasSubstr("<html lang=\"en\">"));
    EXPECT_THAT(Reply.Body, HasSubstr("<title>Session ended</title>"));
    EXPECT_THAT(Reply.Body, HasSubstr("<a href=\"./\">Start again</a>"));
    EXPECT_THAT(Reply.Body, Not(HasSubstr("<script")));
    EXPECT_THAT(Reply.Body, Not(HasSubstr("ov-token")));
    EXPECT_EQ(Reply.Header("content-security-policy"),
              "default-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
    EXPECT_EQ(Reply.Header("x-frame-options"), "DENY");
  }
  EXPECT_THAT(Log->Entries(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Requests, HostSessionEndedTest,
                         ::testing::Values(TEndedCase{"callback after a restart", true, true},
                                           TEndedCase{"submit after a restart", false, true},
                                           TEndedCase{"callback without a cookie", true, false},
                                           TEndedCase{"submit without a cookie", false, false}),
                         [](const ::testing::TestParamInfo<TEndedCase>& Info) {
                           std::string Name;
                           for (const char* P = Info.param.What; *P; ++P)
                             Name += std::isalnum(static_cast<unsigned char>(*P)) ? *P : '_';
                           return Name;
                         });

TEST_F(HostTest, StartingAgainAfterAnEndedSessionOpensAWorkingSession) {
  TTestBrowser Browser(Port());
  Browser.LoadPage();
  std::string OldCookie = Browser.Cookie;
  platform::TSettings Limits;
  Limits.SessionIdleSeconds = 1;
  StartHost(Limits);
  TTestBrowser After(Port());
  After.Cookie = OldCookie;
  ASSERT_EQ(After.Post("/", {{"ov-token", Browser.Token}, {"ov-submit", "R1"}}).Status, 403);
  // The link of the page: the cookie was cleared, so the page load opens a new session.
  After.Cookie.clear();
  ASSERT_EQ(After.LoadPage("/").Status, 200);
  EXPECT_NE(After.Cookie, OldCookie);
  EXPECT_EQ(After.CallBack("R1.Record", {{"R1", "again"}}).Status, 200);
  // A session that expired while the host ran is told the same.
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  THttpReply Expired = After.CallBack("R1.Record");
  EXPECT_EQ(Expired.Status, 403);
  EXPECT_EQ(Expired.Header("x-orvista-session"), "ended");
}

} // namespace
} // namespace orvista::test
