// The page, the session cookie and limits, and static files, over real HTTP.
#include <cctype>
#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host_TestClient.h"
#include "host_TestHost.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWForm.h"

namespace orvista::test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

TEST_F(HostTest, PageHoldsClientLibraryFormTokenControlsAndStartUpScript) {
  TTestBrowser Browser(Port());
  THttpReply Reply = Browser.LoadPage();
  // The checks below all read this reply, so the test stops here if no page was served.
  ASSERT_EQ(Reply.Status, 200);
  const std::string& Page = Reply.Body;
  EXPECT_THAT(Reply.Header("content-type"), HasSubstr("text/html"));
  EXPECT_THAT(Page, HasSubstr(" src=\"/host.js\"></script>"));
  EXPECT_THAT(Page, HasSubstr("<form method=\"post\" action=\"/\""));
  EXPECT_THAT(Browser.Token, MatchesRegex("[0-9a-f]{32}"));
  // Client objects are declared before the controls that use them.
  std::size_t Objects = Page.find("var R1IWCL=OVHost.control(\"R1\");");
  std::size_t Control = Page.find("<div id=\"R1\"");
  ASSERT_NE(Objects, std::string::npos);
  EXPECT_LT(Objects, Control);
  // Both controls' start-up calls share one script element, R1's before R2's, with nothing after
  // them.
  EXPECT_THAT(Page, HasSubstr("id=\"ov-startup\">R1Start();R2Start();</script>"));
  // The title is escaped like every text the host writes.
  EXPECT_THAT(Page, HasSubstr("<title>Recorder &lt;&amp;&gt; \"page\"</title>"));
}

TEST(HostPageLanguage, ThePageCarriesTheFormsLanguageAndItsFormIsTheMainLandmark) {
  struct TCase {
    const char* Language; // null: the form's default
    const char* HtmlElement;
  };
  // Null and the empty string are different cases. Null skips SetLanguage, which leaves the
  // default "en", while an empty string is set and drops the lang attribute altogether. The third
  // value tries to close the attribute and open a script, and has to stay inside the quotes as
  // entities.
  const TCase Cases[] = {
      {nullptr, "<!DOCTYPE html>\n<html lang=\"en\"><head>"},
      {"pt-BR", "<!DOCTYPE html>\n<html lang=\"pt-BR\"><head>"},
      {"x\"><script>", "<!DOCTYPE html>\n<html lang=\"x&quot;&gt;&lt;script&gt;\"><head>"},
      {"", "<!DOCTYPE html>\n<html><head>"},
  };
  for (const TCase& Case : Cases) {
    // The form builder holds Case by reference, which is sound because the session lives no longer
    // than its loop iteration.
    platform::TIWApplication Session("language-test", [&Case](platform::TIWApplication*) {
      auto Form = std::make_unique<platform::TIWForm>();
      if (Case.Language != nullptr) Form->SetLanguage(Case.Language);
      return Form;
    });
    std::string Page = Session.RenderPage();
    // Only as many characters as the row expects are compared, from the very start of the page, so
    // the doctype must come first and no other attribute may stand in the html element.
    EXPECT_EQ(Page.substr(0, std::string(Case.HtmlElement).size()), Case.HtmlElement);
    // The two checks together fix the nesting: main opens directly before the form and closes
    // directly after it, and the next script comes outside both.
    EXPECT_THAT(Page, HasSubstr("<body>\n<main>\n<form method=\"post\""));
    EXPECT_THAT(Page, HasSubstr("</form>\n</main>\n<script"));
  }
}

TEST_F(HostTest, ControlValuesAreEscapedInThePage) {
  TTestBrowser Browser(Port());
  Browser.LoadPage();
  // The posted value would end the VALUE attribute and start a script if it were written back as
  // it is. The submit's answer is the page examined below.
  ASSERT_EQ(Browser.Submit({{"R1", "\"><script>x('&')</script>"}}).Status, 200);
  // Each special character is escaped exactly once: the ampersand between the quotes becomes
  // &amp;, while those that begin the other entities are not escaped again.
  EXPECT_THAT(Browser.LastPage,
              HasSubstr("VALUE=\"&quot;&gt;&lt;script&gt;x(&#39;&amp;&#39;)&lt;/script&gt;\""));
  EXPECT_THAT(Browser.LastPage, Not(HasSubstr("<script>x(")));
}

TEST_F(HostTest, SessionCookieIsRandomHttpOnlyAndSameSiteStrict) {
  TTestBrowser Browser(Port());
  std::string Cookie = Browser.LoadPage().Header("set-cookie");
  // MatchesRegex has to match the whole header, so an attribute added to, removed from or moved
  // within the cookie fails here.
  EXPECT_THAT(Cookie, MatchesRegex("ovsid=[0-9a-f]{32}; Path=/; HttpOnly; SameSite=Strict"));
  // A known session keeps its cookie; an unknown one gets a new session.
  EXPECT_EQ(Browser.LoadPage().Header("set-cookie"), "");
  TTestBrowser Forged(Port());
  // The forged id has the right form, 32 hexadecimal digits, so it can be turned down only because
  // no such session exists.
  Forged.Cookie = "ovsid=" + std::string(32, 'b');
  EXPECT_THAT(Forged.LoadPage().Header("set-cookie"), Not(HasSubstr(std::string(32, 'b'))));
}

TEST_F(HostTest, SessionLimitRefusesNewSessionsButServesLiveOnes) {
  platform::TSettings Limits;
  Limits.MaxSessions = 2;
  StartHost(Limits);
  // The browsers are made after StartHost because each takes the port when it is constructed.
  TTestBrowser A(Port()), B(Port()), C(Port());
  EXPECT_EQ(A.LoadPage().Status, 200);
  EXPECT_EQ(B.LoadPage().Status, 200);
  // Both visitors came back after their page: neither is given up for a newcomer.
  EXPECT_EQ(A.CallBack("R1.Record").Status, 200);
  EXPECT_EQ(B.CallBack("R1.Record").Status, 200);
  // A and B fill the limit of two, so the third visitor gets 503 instead of a session.
  EXPECT_EQ(C.LoadPage().Status, 503);
  // Turning C away must not have cost A its session.
  EXPECT_EQ(A.CallBack("R1.Record").Status, 200);
}

TEST_F(HostTest, IdleSessionExpires) {
  platform::TSettings Limits;
  Limits.SessionIdleSeconds = 1;
  StartHost(Limits);
  TTestBrowser Browser(Port());
  Browser.LoadPage();
  // The wait is 300 ms longer than the one-second idle limit, and no request is made during it
  // that could keep the session alive.
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  EXPECT_EQ(Browser.CallBack("R1.Record").Status, 403);
}

struct TFileCase {
  const char* Target;
  int Status;
  const char* ContentType; // when served
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TFileCase. Without it, a failing case would be shown as raw bytes instead of its target.
void PrintTo(const TFileCase& Case, std::ostream* Out) {
  *Out << Case.Target;
}

class HostStaticTest : public HostTest, public ::testing::WithParamInterface<TFileCase> {};

TEST_P(HostStaticTest, ServesOnlyFilesInsideTheirFolder) {
  TTestBrowser Browser(Port());
  THttpReply Reply = Browser.Get(GetParam().Target);
  EXPECT_EQ(Reply.Status, GetParam().Status) << GetParam().Target;
  if (Reply.Status == 200) {
    EXPECT_EQ(Reply.Header("content-type"), GetParam().ContentType);
  } else {
    // A refused reply must not carry the file's text. Several targets contain "outside"
    // themselves, so a 404 body that repeated the requested path would fail as well.
    EXPECT_THAT(Reply.Body, Not(HasSubstr("outside")));
    EXPECT_THAT(Reply.Body, Not(HasSubstr("secret")));
  }
}

// The query string of the second target must not affect which file is found. The refused targets
// include a missing file, a bare folder, a hidden name, a double slash and an encoded null byte,
// and they spell the step to a parent folder plainly, with encoded dots (%2e) and with encoded
// slashes (%2f).
INSTANTIATE_TEST_SUITE_P(
    Files, HostStaticTest,
    ::testing::Values(
        TFileCase{"/host.js", 200, "application/javascript"},
        TFileCase{"/maps/api/js?sensor=false&libraries=weather", 200, "application/javascript"},
        TFileCase{"/maps/engine.css", 200, "text/css"},
        TFileCase{"/leaflet/leaflet.js", 200, "application/javascript"},
        TFileCase{"/leaflet/images/marker.png", 200, "image/png"},
        TFileCase{"/missing.js", 404, ""}, TFileCase{"/maps", 404, ""},
        TFileCase{"/../outside.txt", 404, ""}, TFileCase{"/%2e%2e/outside.txt", 404, ""},
        TFileCase{"/maps/..%2f..%2foutside.txt", 404, ""},
        TFileCase{"/leaflet/../web/host.js", 404, ""},
        TFileCase{"/leaflet/%2e%2e/outside.txt", 404, ""}, TFileCase{"/.hidden", 404, ""},
        TFileCase{"//etc/passwd", 404, ""}, TFileCase{"/maps%00/api/js", 404, ""}),
    // "3_leaflet_leaflet_js": the index keeps names unique where targets differ only
    // in punctuation.
    [](const ::testing::TestParamInfo<TFileCase>& Info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so every other
      // character becomes an underscore: "/../outside.txt" at index 7 gives "7____outside_txt".
      std::string Name = std::to_string(Info.index);
      for (const char* P = Info.param.Target; *P; ++P)
        Name += std::isalnum(static_cast<unsigned char>(*P)) ? *P : '_';
      return Name;
    });

} // namespace
} // namespace orvista::test
