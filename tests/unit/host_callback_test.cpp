// Callbacks and submits over real HTTP: what the host calls, in which order, what
// it answers, and that a refused request changes nothing.
#include <future>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "host_TestClient.h"
#include "host_TestHost.h"
#include "orvista/platform/IWApplication.h"

namespace orvista::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The handler log is compared as a whole list, so a missing, extra or misplaced call fails the
// test. R2 is on the form too but was not sent as changed, so it gets no SetValue here. In a
// submit, by contrast, it would get one with the empty text.
TEST_F(HostTest, CallBackSetsValuesThenRunsHandlerAndAnswersScriptsInOrder) {
  TTestBrowser Browser(Port());
  ASSERT_EQ(Browser.LoadPage().Status, 200);
  Log->Clear();

  THttpReply Reply = Browser.CallBack("R1.Record", {{"R1", "abc"}});
  ASSERT_EQ(Reply.Status, 200) << Reply.Body;
  EXPECT_THAT(Reply.Header("content-type"), HasSubstr("application/xml"));
  // SetValue before the handler, the flag only around the handler; the scripts
  // given by SetValue and RenderHTML were dropped, the CDATA-wrapped one unwrapped.
  EXPECT_THAT(Log->Entries(),
              ElementsAre("R1.SetValue(abc) callback=0", "R1.Record value=abc callback=1"));
  EXPECT_THAT(Scripts(Reply.Body), ElementsAre("first();", "second();"));

  // Each control's asynchronous tag comes before the scripts.
  pugi::xml_document Doc;
  Doc.load_string(Reply.Body.c_str());
  // The result of load_string is not checked, and need not be: when the body does not parse,
  // pugixml hands out null nodes whose names and attribute values read as empty text, so the
  // expectations below fail instead of crashing.
  pugi::xml_node First = Doc.child("response").first_child();
  EXPECT_STREQ(First.name(), "control");
  EXPECT_STREQ(First.attribute("id").value(), "R1");
  EXPECT_STREQ(First.next_sibling().attribute("id").value(), "R2");
}

// The value holds both separators of a form body, an equals sign and an ampersand. It must arrive
// as one field, and the handler sees it joined to its name as "R2=x=y & z", so only the first
// equals sign divides name from value.
TEST_F(HostTest, EventParamsHoldTheRequestFieldsInOrder) {
  TTestBrowser Browser(Port());
  Browser.LoadPage();
  Log->Clear();
  ASSERT_EQ(Browser.CallBack("R2.Params", {{"R2", "x=y & z"}}).Status, 200);
  EXPECT_THAT(Log->Entries(),
              ElementsAre("R2.SetValue(x=y & z) callback=0", "param ov-callback=R2.Params",
                          "param ov-token=" + Browser.Token, "param ov-event=onTest",
                          "param ov-changed=R2,", "param R2=x=y & z"));
}

TEST_F(HostTest, NothingIsSetOutsideTheRequestThatHandlesTheSession) {
  // Checked before any request as well, so that a value left behind by an earlier test is told
  // apart from one left by the requests below.
  EXPECT_EQ(platform::GGetWebApplicationThreadVar(), nullptr);
  TTestBrowser Browser(Port());
  Browser.LoadPage();
  Browser.CallBack("R1.Record", {{"R1", "v"}});
  EXPECT_EQ(platform::GGetWebApplicationThreadVar(), nullptr);
}

TEST_F(HostTest, HandlerErrorAnswers500AndTheSessionLivesOn) {
  TTestBrowser Browser(Port());
  Browser.LoadPage();
  THttpReply Failed = Browser.CallBack("R1.Throw", {{"R1", "one"}});
  EXPECT_EQ(Failed.Status, 500);
  // What the handler queued before it failed still reaches the page, then the error.
  EXPECT_THAT(Scripts(Failed.Body), ElementsAre("lost();"));
  EXPECT_THAT(Failed.Body, HasSubstr("<error>handler failed</error>"));
  EXPECT_THAT(Failed.Body, Not(HasSubstr("planned failure"))); // the message stays in the log

  // Drops the entries of the failed call, whose value "one" was set before its handler threw, so
  // that the list below holds the second call alone.
  Log->Clear();
  // Sent without loading the page again, so the page's form and token must both have outlived the
  // failure.
  THttpReply Next = Browser.CallBack("R1.Record", {{"R1", "two"}});
  ASSERT_EQ(Next.Status, 200);
  EXPECT_THAT(Scripts(Next.Body), ElementsAre("first();", "second();")); // nothing left over
  EXPECT_THAT(Log->Entries(),
              ElementsAre("R1.SetValue(two) callback=0", "R1.Record value=two callback=1"));
}

TEST_F(HostTest, SubmitSetsEveryValueThenSubmitsTheNamedControlAndRedirects) {
  TTestBrowser Browser(Port());
  Browser.LoadPage();
  Log->Clear();
  // Posted field by field because the browser's own Submit ends with the page that is shown
  // afterwards, status 200 in the tests below, and would hide the 303 and its location.
  THttpReply Reply = Browser.Post(
      "/",
      {{"ov-token", Browser.Token}, {"ov-submit", "R2"}, {"ov-param", "mapclick"}, {"R1", "left"}});
  EXPECT_EQ(Reply.Status, 303);
  // MatchesRegex must match the whole header, so the location is relative and carries nothing
  // besides a page id of 32 lowercase hex digits.
  EXPECT_THAT(Reply.Header("location"), ::testing::MatchesRegex("/\\?page=[0-9a-f]{32}"));
  // R2 posted no value and gets the empty text; no callback flag, so the
  // Submit script is dropped.
  EXPECT_THAT(Log->Entries(),
              ElementsAre("R1.SetValue(left) callback=0", "R2.SetValue() callback=0",
                          "R2.Submit(mapclick) callback=0"));
  // The redirect shows the same page again, with its form as the submit left it.
  Browser.LoadPage(Reply.Header("location"));
  EXPECT_THAT(Browser.LastPage, HasSubstr("NAME=\"R1\" VALUE=\"left\""));
}

// A refused request answers with its status and runs nothing of the session.
struct TRefusal {
  // Serves as failure text and, after the name function below has replaced its punctuation, as the
  // test's name. It must therefore stay unique among the cases even when spaces and hyphens both
  // count as underscores.
  const char* What;
  int Status;
  // Receives the browser that has already loaded its page, by reference. The same browser sends
  // the follow-up callback, so a case that needs a wrong cookie or token changes a copy. The port
  // is for requests written out by hand.
  std::function<THttpReply(TTestBrowser&, uint16_t)> Send;
};

// Failure messages name the case instead of dumping its bytes.
void PrintTo(const TRefusal& Case, std::ostream* Out) {
  *Out << Case.What;
}

class HostRefusalTest : public HostTest, public ::testing::WithParamInterface<TRefusal> {};

// The status alone would not show that nothing ran, so the log must stay empty as well. It records
// SetValue, handlers and Submit, which catches a request that is refused only after some of its
// values were stored.
TEST_P(HostRefusalTest, IsRefusedAndChangesNothing) {
  TTestBrowser Browser(Port());
  Browser.LoadPage();
  Log->Clear();
  THttpReply Reply = GetParam().Send(Browser, Port());
  EXPECT_EQ(Reply.Status, GetParam().Status) << Reply.Body;
  EXPECT_THAT(Log->Entries(), IsEmpty());
  // The session is untouched and still answers its own page's callbacks.
  EXPECT_EQ(Browser.CallBack("R1.Record", {{"R1", "after"}}).Status, 200);
}

using Fields = std::vector<std::pair<std::string, std::string>>;

INSTANTIATE_TEST_SUITE_P(
    Requests, HostRefusalTest,
    ::testing::Values(
        TRefusal{"unknown callback", 404,
                 [](TTestBrowser& B, uint16_t) {
                   // R1 is a real control and is sent with a value. If values were set before the
                   // callback name is looked up, R1.SetValue(x) would appear in the log.
                   return B.CallBack("R1.Nothing", {{"R1", "x"}});
                 }},
        TRefusal{"callback of a control name only", 404,
                 [](TTestBrowser& B, uint16_t) {
                   return B.CallBack("R1", {{"R1", "x"}});
                 }},
        TRefusal{"missing token", 403,
                 [](TTestBrowser& B, uint16_t) {
                   // Built by hand because the browser's CallBack adds the token field itself.
                   return B.Post(
                       "/callback",
                       Fields{{"ov-callback", "R1.Record"}, {"R1", "x"}, {"ov-changed", "R1,"}});
                 }},
        TRefusal{"wrong token", 403,
                 [](TTestBrowser& B, uint16_t) {
                   TTestBrowser Other = B;
                   // The cookie stays valid, so the session is found and the token alone decides
                   // the refusal.
                   Other.Token = std::string(32, '0');
                   return Other.CallBack("R1.Record", {{"R1", "x"}});
                 }},
        TRefusal{"submit with wrong token", 403,
                 [](TTestBrowser& B, uint16_t) {
                   return B.Post("/", Fields{{"ov-token", "x"}, {"ov-submit", "R1"}, {"R1", "x"}});
                 }},
        TRefusal{
            "submit naming an unknown control", 404,
            [](TTestBrowser& B, uint16_t) {
              // The token is right, so the request gets as far as the control lookup and answers
              // 404 instead of 403. R1 exists but must not be set, which means R9 has to be looked
              // up before any value is stored.
              return B.Post("/", Fields{{"ov-token", B.Token}, {"ov-submit", "R9"}, {"R1", "x"}});
            }},
        TRefusal{"unknown session", 403,
                 [](TTestBrowser& B, uint16_t) {
                   TTestBrowser Other = B;
                   // The token is a real one, but it belongs to a session this cookie does not
                   // name.
                   Other.Cookie = "ovsid=" + std::string(32, 'a');
                   return Other.CallBack("R1.Record", {{"R1", "x"}});
                 }},
        TRefusal{"no session cookie", 403,
                 [](TTestBrowser& B, uint16_t) {
                   TTestBrowser Other = B;
                   Other.Cookie.clear();
                   return Other.CallBack("R1.Record", {{"R1", "x"}});
                 }},
        TRefusal{"body not form-encoded", 415,
                 [](TTestBrowser& B, uint16_t) {
                   return B.Post("/callback",
                                 Fields{{"ov-callback", "R1.Record"}, {"ov-token", B.Token}},
                                 "text/plain");
                 }},
        TRefusal{"malformed escape", 400,
                 [](TTestBrowser& B, uint16_t Port) {
                   // The bad escape sits in the last field, behind a valid callback name and
                   // token, so the whole body has to be decoded before any of it is acted on.
                   std::string Body =
                       "ov-callback=R1.Record&ov-token=" + B.Token + "&ov-changed=R1,&R1=%zz";
                   // The length must be exact: if too large, the host would wait for bytes that
                   // never come, and if too small, it could cut off the bad escape.
                   return SendRaw(Port,
                                  "POST /callback HTTP/1.1\r\nHost: h\r\nCookie: " + B.Cookie +
                                      "\r\nContent-Type: application/x-www-form-urlencoded"
                                      "\r\nContent-Length: " +
                                      std::to_string(Body.size()) + "\r\n\r\n" + Body);
                 }},
        TRefusal{"body over the limit", 413,
                 [](TTestBrowser& B, uint16_t) {
                   // The value alone is 1,048,577 bytes, one more than 1 MiB. The case holds only
                   // while the host's body limit is no higher than that.
                   return B.Post("/callback", Fields{{"ov-callback", "R1.Record"},
                                                     {"ov-token", B.Token},
                                                     {"R1", std::string((1 << 20) + 1, 'v')}});
                 }},
        TRefusal{"header over the limit", 431,
                 [](TTestBrowser& B, uint16_t Port) {
                   return SendRaw(Port, "POST /callback HTTP/1.1\r\nHost: h\r\nCookie: " +
                                            B.Cookie + "\r\nX-Filler: " + std::string(20000, 'h') +
                                            "\r\nContent-Length: 0\r\n\r\n");
                 }},
        TRefusal{"callback by GET", 405,
                 [](TTestBrowser& B, uint16_t) { return B.Get("/callback"); }}),
    [](const ::testing::TestParamInfo<TRefusal>& Info) {
      std::string Name;
      // GoogleTest accepts only letters, digits and underscores here, so "body not form-encoded"
      // becomes body_not_form_encoded. The cast keeps isalnum defined for characters that are
      // negative as plain char.
      for (const char* P = Info.param.What; *P; ++P)
        Name += std::isalnum(static_cast<unsigned char>(*P)) ? *P : '_';
      return Name;
    });

TEST_F(HostTest, TwoSessionsNeverSeeEachOthersForm) {
  TTestBrowser Alice(Port()), Bob(Port());
  Alice.LoadPage();
  Bob.LoadPage();
  ASSERT_NE(Alice.Cookie, Bob.Cookie);
  ASSERT_EQ(Alice.CallBack("R1.Record", {{"R1", "alice"}}).Status, 200);

  Bob.LoadPage();
  EXPECT_THAT(Bob.LastPage, HasSubstr("NAME=\"R1\" VALUE=\"\""));
  // A page token belongs to its session only.
  TTestBrowser Mixed = Bob;
  // Bob's cookie with Alice's token: both are valid, but not together.
  Mixed.Token = Alice.Token;
  EXPECT_EQ(Mixed.CallBack("R1.Record", {{"R1", "bob"}}).Status, 403);
  ASSERT_EQ(Alice.Submit({{"R2", "x"}}).Status, 200);
  EXPECT_THAT(Alice.LastPage, HasSubstr("NAME=\"R1\" VALUE=\"\"")); // the submit posted no R1
  EXPECT_THAT(Alice.LastPage, HasSubstr("NAME=\"R2\" VALUE=\"x\""));
}

TEST_F(HostTest, RequestsOfOneSessionRunOneAtATime) {
  TTestBrowser Browser(Port());
  Browser.LoadPage();
  Log->Clear();
  std::vector<std::future<int>> Replies;
  // The async policy is needed: a deferred task would run inside get(), one after another, and the
  // test would pass without any overlap being possible. Each task owns a copy of the browser, with
  // the same cookie and token, so all eight requests meet in one session.
  for (int I = 0; I < 8; ++I)
    Replies.push_back(std::async(
        std::launch::async, [Browser]() mutable { return Browser.CallBack("R1.Slow").Status; }));
  for (auto& Reply : Replies)
    EXPECT_EQ(Reply.get(), 200);
  EXPECT_EQ(Log->Entries(), std::vector<std::string>(8, "slow")); // no "overlap"
}

TEST_F(HostTest, EachTabOfASessionIsAPageOfItsOwn) {
  TTestBrowser First(Port());
  First.LoadPage();
  TTestBrowser Second = First; // the same browser, a second tab
  Second.LoadPage();
  EXPECT_EQ(Second.Cookie, First.Cookie);
  EXPECT_NE(Second.Token, First.Token);
  // Each tab reaches its own form: values set in one never show in the other.
  ASSERT_EQ(First.CallBack("R1.Record", {{"R1", "first"}}).Status, 200);
  ASSERT_EQ(Second.CallBack("R1.Record", {{"R1", "second"}}).Status, 200);
  ASSERT_EQ(First.Submit({{"R1", "first-submit"}}).Status, 200);
  EXPECT_THAT(First.LastPage, HasSubstr("VALUE=\"first-submit\""));
  EXPECT_EQ(Second.CallBack("R1.Record").Status, 200);
  ASSERT_EQ(Second.Submit({{"R2", "y"}}).Status, 200);
  // Covers both texts given to the other tab, "first" and "first-submit".
  EXPECT_THAT(Second.LastPage, Not(HasSubstr("first")));
  // Showing a page again replaces that page's token only.
  TTestBrowser Stale = First;
  // The submit's redirect shows the page again under a new token, which First picks up while the
  // copy in Stale keeps the old one.
  First.Submit({});
  EXPECT_EQ(Stale.CallBack("R1.Record").Status, 403);
  EXPECT_EQ(First.CallBack("R1.Record").Status, 200);
  EXPECT_EQ(Second.CallBack("R1.Record").Status, 200);
}

TEST_F(HostTest, TheLeastRecentlyUsedTabGoesBeyondThePageLimit) {
  platform::TSettings Limits;
  Limits.MaxPagesPerSession = 2;
  // Comes before the first browser, so that Port() is that of the restarted host.
  StartHost(Limits);
  TTestBrowser Oldest(Port());
  Oldest.LoadPage();
  // Copied after the first load so that all three share one session cookie, since the limit counts
  // pages within a session.
  TTestBrowser Used = Oldest, Newest = Oldest;
  Used.LoadPage();
  ASSERT_EQ(Oldest.CallBack("R1.Record").Status, 200); // Oldest is now the recent one
  Newest.LoadPage();                                   // drops Used, the least recently used
  EXPECT_EQ(Used.CallBack("R1.Record").Status, 403);
  EXPECT_EQ(Oldest.CallBack("R1.Record").Status, 200);
  EXPECT_EQ(Newest.CallBack("R1.Record").Status, 200);
}

} // namespace
} // namespace orvista::test
