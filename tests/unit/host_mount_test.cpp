// Mounting the host under a base path behind a proxy, and the cookie's Secure
// attribute over HTTPS or behind a proxy that ends TLS.
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "fixtures/FixtureServer.h"
#include "host_TestClient.h"
#include "host_TestHost.h"

namespace orvista::test {
namespace {

using platform::TSettings;

// Checks over HTTP that a host mounted under a base path serves and writes its URLs below that
// path, and that bad base paths or unusable certificate files make the server's constructor throw.
// Mount has to run before a browser is created, because the browser is given the port of the host
// that Mount started. The last test uses the plain HostTest fixture and starts the host twice with
// different proxy settings, comparing the cookie each one sends.
class HostMountTest : public HostTest {
protected:
  // The pages read the base path from the settings in force, the server from its
  // own: both get it, as in a program that sets ORVISTA_BASE_PATH.
  void Mount(const std::string& ABasePath) {
    FScoped = std::make_unique<ScopedSettings>([&](TSettings& S) { S.BasePath = ABasePath; });
    TSettings Settings;
    Settings.BasePath = ABasePath;
    StartHost(Settings);
  }

private:
  // A member, so that it lasts as long as the test; a local in Mount would be destroyed before the
  // first request.
  std::unique_ptr<ScopedSettings> FScoped;
};

TEST_F(HostMountTest, EveryUrlServedAndWrittenLivesUnderTheBasePath) {
  Mount("/maps-app/"); // a trailing slash is the same mount point
  TTestBrowser Browser(Port());
  Browser.BasePath = "/maps-app";

  THttpReply Page = Browser.LoadPage("/maps-app/");
  ASSERT_EQ(Page.Status, 200) << Page.Body;
  // The mount was given with a trailing slash, yet the written URL has a single one:
  // "/maps-app/host.js", not "/maps-app//host.js".
  EXPECT_NE(Page.Body.find("src=\"/maps-app/host.js\""), std::string::npos);
  EXPECT_NE(Page.Body.find("action=\"/maps-app/\""), std::string::npos);
  // The path confines the cookie to this mount, so the browser does not send it to other
  // applications under the same host name.
  EXPECT_NE(Page.Header("set-cookie").find("; Path=/maps-app/;"), std::string::npos);

  EXPECT_EQ(Browser.Get("/maps-app/host.js").Body, "// client library\n");
  EXPECT_EQ(Browser.Get("/maps-app/maps/api/js").Status, 200);
  EXPECT_EQ(Browser.Get("/maps-app/healthz").Status, 200);

  THttpReply Answer = Browser.CallBack("R1.Record");
  EXPECT_EQ(Answer.Status, 200) << Answer.Body;
  EXPECT_EQ(Scripts(Answer.Body), (std::vector<std::string>{"first();", "second();"}));

  THttpReply Submitted = Browser.Post("/maps-app/", {{"ov-token", Browser.Token}});
  EXPECT_EQ(Submitted.Status, 303);
  // rfind from position 0 can match only at the start, which makes this a prefix test and leaves
  // the page value open.
  EXPECT_EQ(Submitted.Header("location").rfind("/maps-app/?page=", 0), 0u)
      << Submitted.Header("location");
  // A session this host does not know is cleared where its cookie lives.
  Browser.Cookie = "ovsid=00000000000000000000000000000000";
  EXPECT_NE(Browser.CallBack("R1.Record").Header("set-cookie").find("; Path=/maps-app/;"),
            std::string::npos);
}

TEST_F(HostMountTest, OutsideTheBasePathNothingIsServed) {
  Mount("/maps-app");
  TTestBrowser Browser(Port());
  struct TCase {
    std::string Target;
    int Status;
    std::string Location;
  };
  // The bare mount point redirects to its slash form and keeps the query. "/maps-application/"
  // shares the leading characters but not the whole segment, and a ".." is refused, not resolved
  // to "/host.js".
  for (const TCase& Case : std::vector<TCase>{
           {"/maps-app", 308, "/maps-app/"},
           {"/maps-app?page=abc", 308, "/maps-app/?page=abc"},
           {"/", 404, ""},
           {"/host.js", 404, ""},
           {"/healthz", 404, ""},
           {"/maps-application/", 404, ""},
           {"/maps-app/../host.js", 404, ""},
       }) {
    THttpReply Reply = Browser.Get(Case.Target);
    EXPECT_EQ(Reply.Status, Case.Status) << Case.Target;
    EXPECT_EQ(Reply.Header("location"), Case.Location) << Case.Target;
  }
  EXPECT_EQ(Browser.Post("/callback", {{"ov-callback", "R1.Record"}}).Status, 404);
}

TEST(HostMountSettings, ABasePathThatIsNotAPathIsRefusedAtConstruction) {
  // The refused texts lack the leading slash, have an empty or dot segment, or hold a character
  // with a meaning of its own in a URL or in markup.
  for (std::string Bad :
       {"maps-app", "/maps app", "/a//b", "/a/../b", "/./", "/a?b", "/<x>", "/a\"b", "//"}) {
    TSettings Settings;
    Settings.HostPort = 0;
    Settings.BasePath = Bad;
    // The factory may return nullptr because no request is made that would need a form.
    EXPECT_THROW(platform::THttpServer([](platform::TIWApplication*) { return nullptr; },
                                       std::make_shared<const TSettings>(Settings)),
                 std::invalid_argument)
        << Bad;
  }
  for (std::string Good : {"", "/", "/maps-app", "/a/b.c_d~e/", "/V2"})
    EXPECT_TRUE(platform::IsValidBasePath(Good)) << Good;
  // "/" is valid but reduces to an empty prefix, so that prefix plus "/host.js" gives "/host.js"
  // and not "//host.js".
  TSettings Root;
  Root.BasePath = "/";
  EXPECT_EQ(platform::BasePathOf(Root), "");
}

TEST(HostTlsSettings, MissingOrHalfGivenFilesAreRefusedWithTheReason) {
  auto Construct = [](std::string Certificate, std::string Key) {
    TSettings Settings;
    Settings.HostPort = 0;
    Settings.TlsCertificateFile = std::move(Certificate);
    Settings.TlsKeyFile = std::move(Key);
    platform::THttpServer Server([](platform::TIWApplication*) { return nullptr; },
                                 std::make_shared<const TSettings>(Settings));
  };
  // Half a pair is a configuration error, reported as invalid_argument whether or not the named
  // file exists.
  EXPECT_THROW(Construct("/tmp/cert.pem", ""), std::invalid_argument);
  EXPECT_THROW(Construct("", "/tmp/key.pem"), std::invalid_argument);
  auto Missing = std::filesystem::temp_directory_path() / "orvista-no-such-certificate.pem";
  // std::invalid_argument derives from std::logic_error, so the handler below does not catch it:
  // an unusable file must be reported as a runtime_error that names the file.
  try {
    Construct(Missing.string(), Missing.string());
    ADD_FAILURE() << "a missing certificate was accepted";
  } catch (const std::runtime_error& Error) {
    EXPECT_NE(std::string(Error.what()).find("orvista-no-such-certificate.pem"), std::string::npos)
        << Error.what();
  }
  // A file that is there but holds no certificate: OpenSSL's reason is passed on.
  auto Junk = std::filesystem::temp_directory_path() / "orvista-junk-certificate.pem";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // server reads it.
  std::ofstream(Junk) << "not a certificate\n";
  try {
    Construct(Junk.string(), Junk.string());
    ADD_FAILURE() << "a file without a certificate was accepted";
  } catch (const std::runtime_error& Error) {
    std::string Text = Error.what();
    EXPECT_NE(Text.find("cannot use the TLS certificate file"), std::string::npos) << Text;
    // The closing quote after the file name followed by "error:" shows where the host's own words
    // end and OpenSSL's error string begins.
    EXPECT_NE(Text.find("orvista-junk-certificate.pem\": error:"), std::string::npos) << Text;
  }
  std::filesystem::remove(Junk);
}

// Behind a proxy that ends TLS, only the trusted proxy may say the browser came over HTTPS.
TEST_F(HostTest, TheCookieIsSecureOnlyWhenTheTrustedProxySaysHttps) {
  TSettings Settings;
  Settings.TrustedProxy = "127.0.0.1";
  StartHost(Settings);
  // No Cookie header is sent, so each request starts a new session and its reply has a Set-Cookie
  // to inspect. Port() is read at each call, so the lambda also works after the host is restarted
  // below.
  auto CookieFor = [this](const std::string& ProtoHeader) {
    std::string Request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    if (!ProtoHeader.empty()) Request += "X-Forwarded-Proto: " + ProtoHeader + "\r\n";
    return SendRaw(Port(), Request + "\r\n").Header("set-cookie");
  };
  EXPECT_NE(CookieFor("https").find("; Secure"), std::string::npos);
  EXPECT_NE(CookieFor("HTTPS").find("; Secure"), std::string::npos);
  EXPECT_EQ(CookieFor("http").find("Secure"), std::string::npos);
  EXPECT_EQ(CookieFor("").find("Secure"), std::string::npos);

  Settings.TrustedProxy = "127.0.0.2"; // the header now comes from an untrusted peer
  StartHost(Settings);
  EXPECT_EQ(CookieFor("https").find("Secure"), std::string::npos);
  // A missing cookie would pass the check above as well, so this one makes sure that a cookie was
  // sent at all.
  EXPECT_EQ(CookieFor("").rfind("ovsid=", 0), 0u);
  EXPECT_NE(CookieFor("").find("; Path=/; HttpOnly; SameSite=Strict"), std::string::npos);
}

} // namespace
} // namespace orvista::test
