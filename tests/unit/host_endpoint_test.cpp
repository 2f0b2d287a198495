// The host's session endpoints over real HTTP: a page's script asks one with the
// session's cookie and the page's token, as it sends a callback, and gets JSON; the
// directions endpoint answers from the configured provider.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/FixtureServer.h"
#include "fixtures/ProviderFixtures.h"
#include "host_TestClient.h"
#include "host_TestHost.h"
#include "platform/host/SessionEndpoints.h"

namespace orvista::test {
namespace {

using ::testing::HasSubstr;

// Stands in for an endpoint's handler: it gets the value of ov-request and returns the JSON body.
// The text is pasted in unescaped, so requests here must hold no quotes or backslashes. The
// request "fail" throws, which drives the 500 case below.
std::string Echo(std::string_view Request) {
  if (Request == "fail") throw std::runtime_error("planned failure");
  return "{\"asked\":\"" + std::string(Request) + "\"}";
}

TEST_F(HostTest, AnEndpointAnswersItsPageWithJsonAndRefusesWhatACallbackWouldBe) {
  // The name is registered without the slash that the request path carries.
  platform::host::RegisterSessionEndpoint("echo-test", &Echo);
  TTestBrowser Browser(Port());
  ASSERT_EQ(Browser.LoadPage().Status, 200);

  THttpReply Reply =
      Browser.Post("/echo-test", {{"ov-token", Browser.Token}, {"ov-request", "where to"}});
  ASSERT_EQ(Reply.Status, 200) << Reply.Body;
  EXPECT_EQ(Reply.Body, "{\"asked\":\"where to\"}");
  EXPECT_EQ(Reply.Header("content-type"), "application/json; charset=utf-8");
  EXPECT_EQ(Reply.Header("cache-control"), "no-store");

  struct TCase {
    std::string Target, Token, ContentType;
    bool WithCookie;
    int Status;
  };
  // Each case spoils one part of the request that has just succeeded, so its status can be traced
  // to that part. The table copies Browser.Token, so it must be built after the page is loaded.
  const TCase Cases[] = {
      {"/echo-test", "wrong", "application/x-www-form-urlencoded", true, 403},
      {"/echo-test", "", "application/x-www-form-urlencoded", true, 403},
      {"/echo-test", Browser.Token, "application/json", true, 415},
      {"/echo-test", Browser.Token, "application/x-www-form-urlencoded", false, 403},
      // A name nobody registered is no endpoint, as before.
      {"/no-such-endpoint", Browser.Token, "application/x-www-form-urlencoded", true, 405},
  };
  for (const TCase& C : Cases) {
    // Other loads no page and so has no session of its own; with an empty cookie even the right
    // token is refused.
    TTestBrowser Other(Port());
    Other.Cookie = C.WithCookie ? Browser.Cookie : "";
    EXPECT_EQ(
        Other.Post(C.Target, {{"ov-token", C.Token}, {"ov-request", "x"}}, C.ContentType).Status,
        C.Status)
        << C.Target << " " << C.Token << " " << C.ContentType;
  }
  EXPECT_EQ(Browser.Get("/echo-test").Status, 404); // only a POST reaches it
  THttpReply Failed =
      Browser.Post("/echo-test", {{"ov-token", Browser.Token}, {"ov-request", "fail"}});
  EXPECT_EQ(Failed.Status, 500);
  // The exception's text must stay out of the answer the browser gets.
  EXPECT_THAT(Failed.Body, ::testing::Not(HasSubstr("planned failure")));
  // The session lives on.
  EXPECT_EQ(Browser.CallBack("R1.Record", {{"R1", "v"}}).Status, 200);
}

TEST_F(HostTest, TheDirectionsEndpointAnswersFromTheConfiguredProvider) {
  // Declared before the settings that point at it, so it is destroyed after them.
  FixtureServer Services;
  ServeEveryProviderFixture(Services);
  ScopedSettings Use([&](auto& S) {
    S.DirectionsProvider = "osrm";
    S.DirectionsEndpoint = Services.BaseUrl();
  });
  TTestBrowser Browser(Port());
  ASSERT_EQ(Browser.LoadPage().Status, 200);
  THttpReply Reply = Browser.Post(
      "/directions",
      {{"ov-token", Browser.Token},
       {"ov-request", R"({"origin":"52.51704,13.38886","destination":"52.5204,13.3931"})"}});
  ASSERT_EQ(Reply.Status, 200);
  // A search back from position 0 can match only at the start, so this checks how the body begins
  // and leaves the rest of the route open.
  EXPECT_EQ(Reply.Body.rfind(
                "{\"status\":\"OK\",\"routes\":[{\"summary\":\"Fixture Road, Brückenstraße\"", 0),
            0u)
      << Reply.Body;
  // The page sends latitude first and the provider's path has longitude first: 52.51704,13.38886
  // becomes 13.38886,52.51704, with a semicolon between origin and destination.
  EXPECT_EQ(Services.Requests().back().Path, "/route/v1/driving/13.38886,52.51704;13.3931,52.5204");
}

} // namespace
} // namespace orvista::test
