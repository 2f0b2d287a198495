// The page's Content-Security-Policy: the header with a fresh nonce per page, the
// nonce on every script element of the page, the setting that turns it off, the
// extra directives an application adds.
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/FixtureServer.h"
#include "host_TestClient.h"
#include "host_TestHost.h"
#include "orvista/platform/IWForm.h"
#include "platform/host/ContentSecurityPolicy.h"
#include "platform/host/PageWriter.h"
#include "platform/host/ScriptNonces.h"
#include "support/MapSession.h"

namespace orvista::test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

// Every "<script" of a page, with what follows it up to the end of its start tag.
std::vector<std::string> ScriptStartTags(const std::string& Page) {
  std::vector<std::string> Tags;
  // The match ends at the first '>' and does not tell markup from script text, so the counts taken
  // from it suit pages whose scripts and attributes hold no such text.
  std::regex Start("<script[^>]*>", std::regex::icase);
  for (auto It = std::sregex_iterator(Page.begin(), Page.end(), Start);
       It != std::sregex_iterator(); ++It)
    Tags.push_back(It->str());
  return Tags;
}

// Removes each nonce attribute together with its leading blank, so that a start tag looks as if
// none had been written. An attribute with another value stays, and would show up in a comparison.
std::string WithoutNonce(std::string Page, const std::string& Nonce) {
  const std::string Attribute = " nonce=\"" + Nonce + "\"";
  for (std::size_t At = Page.find(Attribute); At != std::string::npos; At = Page.find(Attribute))
    Page.erase(At, Attribute.size());
  return Page;
}

TEST_F(HostTest, PageIsSentWithAFreshNonceThatEveryScriptElementCarries) {
  TTestBrowser Browser(Port());
  std::vector<std::string> Nonces;
  // Both loads come from one browser and thus one session, so the nonce has to change with the
  // page and not merely with the session.
  for (int Load = 0; Load < 2; ++Load) {
    THttpReply Reply = Browser.LoadPage();
    ASSERT_EQ(Reply.Status, 200);
    std::smatch Match;
    // Needs a name: Match keeps iterators into this string, and regex_match does not accept a
    // temporary together with a match object.
    std::string Policy = Reply.Header("content-security-policy");
    ASSERT_TRUE(std::regex_match(
        Policy, Match,
        std::regex("script-src 'nonce-([0-9a-f]{32})' 'strict-dynamic'; object-src 'none'; "
                   "base-uri 'self'")))
        << Policy;
    // Copies the 32 digits out of the header, since Match and Policy end with this round while the
    // nonces are compared after the loop.
    Nonces.push_back(Match[1]);
    std::vector<std::string> Tags = ScriptStartTags(Reply.Body);
    ASSERT_EQ(Tags.size(), 3u); // the client library, the client objects, the start-up script
    // The nonce must be the first attribute and equal the one in this same reply's header, or the
    // browser would refuse to run the script.
    for (const std::string& Tag : Tags)
      EXPECT_THAT(Tag, ::testing::StartsWith("<script nonce=\"" + Nonces.back() + "\""));
    // The other security headers stay.
    EXPECT_EQ(Reply.Header("x-frame-options"), "DENY");
    EXPECT_EQ(Reply.Header("x-content-type-options"), "nosniff");
    EXPECT_EQ(Reply.Header("referrer-policy"), "same-origin");
    EXPECT_THAT(Reply.Body, HasSubstr("<meta name=\"viewport\" content=\"width=device-width, "
                                      "initial-scale=1\">"));
  }
  // With a repeated nonce, a script element made for one page would also be allowed to run in the
  // next.
  EXPECT_NE(Nonces[0], Nonces[1]);
}

TEST_F(HostTest, PolicyOffSendsNoHeaderAndWritesNoNonce) {
  // A named object lasts to the end of the test; an unnamed one would be gone before the page is
  // requested.
  ScopedSettings Off([](auto& S) { S.ContentSecurityPolicy = false; });
  TTestBrowser Browser(Port());
  THttpReply Reply = Browser.LoadPage();
  ASSERT_EQ(Reply.Status, 200);
  EXPECT_EQ(Reply.Header("content-security-policy"), "");
  // The bare word is searched for, so an attribute left behind with an empty value would fail too.
  EXPECT_THAT(Reply.Body, Not(HasSubstr("nonce")));
  EXPECT_THAT(Reply.Body, HasSubstr("<script src=\"/host.js\"></script>"));
}

// A map's page written with and without a nonce: the nonce attributes are the
// only difference, and every script element of the map's markup has one.
TEST(PagePolicy, TheNonceIsTheOnlyDifferenceInAMapsPage) {
  TMapSession Session;
  const std::string Nonce = "0123456789abcdef0123456789abcdef";
  std::string Plain = platform::host::WritePage(*Session.Application().ActiveForm(),
                                                &Session.Application(), "token");
  std::string Carried = platform::host::WritePage(*Session.Application().ActiveForm(),
                                                  &Session.Application(), "token", Nonce);
  EXPECT_EQ(WithoutNonce(Carried, Nonce), Plain);
  std::vector<std::string> Tags = ScriptStartTags(Carried);
  ASSERT_GE(Tags.size(), 6u); // host: 3; map: loader, template, bridge
  for (const std::string& Tag : Tags)
    EXPECT_THAT(Tag, ::testing::StartsWith("<script nonce=\"" + Nonce + "\"")) << Tag;
}

struct TNonceCase {
  const char* Markup;
  const char* Expected;
};

TEST(PagePolicy, ScriptNoncesGoOnlyIntoScriptStartTags) {
  const TNonceCase Cases[] = {
      {"<script>a()</script>", "<script nonce=\"N\">a()</script>"},
      {"<SCRIPT type=\"text/javascript\" src=\"/x.js\"></SCRIPT>",
       "<SCRIPT nonce=\"N\" type=\"text/javascript\" src=\"/x.js\"></SCRIPT>"},
      {"<script\nsrc=x nonce=\"theirs\">", "<script nonce=\"N\"\nsrc=x nonce=\"theirs\">"},
      // Script text is not markup: a "<script" inside it stays as it is.
      {"<script>s='<script>';</script><script>t()</script>",
       "<script nonce=\"N\">s='<script>';</script><script nonce=\"N\">t()</script>"},
      // Inside "<!--" a "<script" makes the next "</script" part of the text.
      {"<script><!--<script>x</script>--></script><script>",
       "<script nonce=\"N\"><!--<script>x</script>--></script><script nonce=\"N\">"},
      {"<div title=\"<script>\" data-x='a>b<script>'>x</div>",
       "<div title=\"<script>\" data-x='a>b<script>'>x</div>"},
      {"<!-- <script>x</script> --><scripts><script-x>",
       "<!-- <script>x</script> --><scripts><script-x>"},
      {"<style>p::after{content:'<script>'}</style><textarea><script></textarea><title><script>",
       "<style>p::after{content:'<script>'}</style><textarea><script></textarea><title><script>"},
      {"a < b <script>", "a < b <script nonce=\"N\">"},
      {"<script", "<script"},
  };
  for (const TNonceCase& Case : Cases) {
    std::string Out;
    platform::host::AppendWithScriptNonces(Out, Case.Markup, "N");
    EXPECT_EQ(Out, Case.Expected) << Case.Markup;
  }
  // Written as markup of its own, a shared text and markup of its own again, at
  // every two cuts, twice (the second time from what the thread found in the text
  // the first time), the nonces are the same.
  for (const TNonceCase& Case : Cases) {
    const std::string_view Markup = Case.Markup;
    for (std::size_t From = 0; From <= Markup.size(); ++From)
      for (std::size_t To = From; To <= Markup.size(); ++To) {
        auto Shared = std::make_shared<const std::string>(Markup.substr(From, To - From));
        for (int Time = 0; Time < 2; ++Time) {
          std::string Out = "<p>";
          platform::host::TScriptNonceWriter Writer(Out, "N");
          Out += Markup.substr(0, From);
          Writer.WriteShared(Shared);
          Out += Markup.substr(To);
          Writer.Finish();
          EXPECT_EQ(Out, "<p>" + std::string(Case.Expected)) << Markup << " shared " << *Shared;
        }
      }
  }
}

// Extra is the application's setting as written. Refused tells whether an error text is expected,
// in which case Policy is that of an empty Extra.
struct TExtraCase {
  const char* Extra;
  const char* Policy; // after the base policy's "script-src 'nonce-N' 'strict-dynamic'"
  bool Refused;
};

TEST(PagePolicy, ExtraDirectivesAddSourcesAndAnythingWeakeningScriptsIsRefused) {
  // The table stores pointers from Base.c_str(), so Base has to be declared first and stay
  // unchanged while the cases are used.
  const std::string Base = "; object-src 'none'; base-uri 'self'";
  // Sources for script-src and base-uri join the existing directive, other directives are appended
  // in their given order, and empty pieces between semicolons are skipped. 'unsafe-inline' is
  // accepted for style-src but not for script-src, nor for default-src. A comma is refused because
  // in a header it would begin a second policy, and a directive given twice because browsers
  // ignore the second.
  const TExtraCase Cases[] = {
      {"", Base.c_str(), false},
      {" img-src 'self' data: https://tiles.example.org ;; connect-src 'self' ",
       "; object-src 'none'; base-uri 'self'; img-src 'self' data: https://tiles.example.org; "
       "connect-src 'self'",
       false},
      {"script-src https://maps.example.com; base-uri https://cdn.example.com",
       " https://maps.example.com; object-src 'none'; base-uri 'self' https://cdn.example.com",
       false},
      {"style-src 'self' 'unsafe-inline'; upgrade-insecure-requests",
       "; object-src 'none'; base-uri 'self'; style-src 'self' 'unsafe-inline'; "
       "upgrade-insecure-requests",
       false},
      {"script-src 'unsafe-inline'", Base.c_str(), true},
      {"img-src 'self'; script-src 'unsafe-eval'", Base.c_str(), true},
      {"default-src 'unsafe-inline'", Base.c_str(), true},
      {"script-src *", Base.c_str(), true},
      {"script-src data:", Base.c_str(), true},
      {"script-src 'nonce-abc'", Base.c_str(), true},
      {"object-src https://plugins.example.com", Base.c_str(), true},
      {"script-src-elem 'self'", Base.c_str(), true},
      {"img-src a; img-src b", Base.c_str(), true},
      {"img-src https://a.example,script-src *", Base.c_str(), true},
      {"img-src \"x\"", Base.c_str(), true},
  };
  for (const TExtraCase& Case : Cases) {
    std::string Error;
    std::string Policy = platform::host::ContentSecurityPolicy("N", Case.Extra, &Error);
    // Refusal is all or nothing: "img-src 'self'; script-src 'unsafe-eval'" loses its harmless
    // first part too, and the complete base policy is still returned, so the page does not go
    // without one.
    EXPECT_EQ(Policy, std::string("script-src 'nonce-N' 'strict-dynamic'") + Case.Policy)
        << Case.Extra;
    // Error starts empty in each round, so text in it comes from this case alone; accepted extras
    // must leave it empty.
    EXPECT_EQ(!Error.empty(), Case.Refused) << Case.Extra << ": " << Error;
  }
}

TEST_F(HostTest, ExtraDirectivesReachTheHeader) {
  ScopedSettings Extra([](auto& S) { S.ContentSecurityPolicyExtra = "img-src 'self' data:"; });
  TTestBrowser Browser(Port());
  // The pattern has to match the whole header, so the added directive stands once, at the end, and
  // the base policy before it is unchanged.
  EXPECT_THAT(Browser.LoadPage().Header("content-security-policy"),
              MatchesRegex("script-src 'nonce-[0-9a-f]{32}' 'strict-dynamic'; object-src 'none'; "
                           "base-uri 'self'; img-src 'self' data:"));
}

} // namespace
} // namespace orvista::test
