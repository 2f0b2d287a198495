// Who a request comes from behind trusted proxies, and what one client can hold
// of the session table: over real HTTP, with the proxy's headers written here.
#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host_TestClient.h"
#include "host_TestHost.h"

namespace orvista::test {
namespace {

// A browser behind the trusted proxy, which names it in X-Forwarded-For.
TTestBrowser From(uint16_t Port, const std::string& Client) {
  TTestBrowser Browser(Port);
  Browser.ExtraHeaders = {"X-Forwarded-For: " + Client};
  return Browser;
}

// Sessions are ordered by their last use on the kernel's coarse clock: uses a few
// ticks apart are told apart.
void LetAFewTicksPass() {
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Opens a session from Client and comes back to it once, as a map page does.
TTestBrowser Returning(uint16_t Port, const std::string& Client) {
  TTestBrowser Browser = From(Port, Client);
  EXPECT_EQ(Browser.LoadPage().Status, 200) << Client;
  EXPECT_EQ(Browser.CallBack("R1.Record").Status, 200) << Client;
  LetAFewTicksPass();
  return Browser;
}

TEST_F(HostTest, SessionsThatKeepComingBackFromManyAddressesLockNoVisitorOut) {
  platform::TSettings Limits;
  Limits.MaxSessions = 40;
  Limits.NewSessionsPerMinute = 0;
  Limits.TrustedProxy = "127.0.0.1";
  StartHost(Limits);
  std::vector<TTestBrowser> Held;
  for (int Address = 1; Address <= 4; ++Address)
    for (int I = 0; I < 10; ++I)
      Held.push_back(Returning(Port(), "198.51.100." + std::to_string(Address)));
  for (TTestBrowser& Browser : Held)
    ASSERT_EQ(Browser.LoadPage().Status, 200); // and they come back again

  // A visitor from another address is served, and stays served while the holders
  // go on opening sessions: they make room among themselves.
  TTestBrowser Visitor = Returning(Port(), "203.0.113.10");
  for (int I = 0; I < 40; ++I) {
    TTestBrowser More = From(Port(), "198.51.100." + std::to_string(1 + I % 4));
    More.LoadPage();
    More.CallBack("R1.Record");
  }
  EXPECT_EQ(Visitor.CallBack("R1.Record").Status, 200);
  TTestBrowser Second = Returning(Port(), "203.0.113.11");
  EXPECT_EQ(Visitor.CallBack("R1.Record").Status, 200);

  // The address that holds the most cannot push anyone out for itself: its new
  // session is refused while all of its own are live.
  platform::TSettings Two;
  Two.MaxSessions = 3;
  Two.NewSessionsPerMinute = 0;
  Two.TrustedProxy = "127.0.0.1";
  StartHost(Two);
  TTestBrowser A1 = Returning(Port(), "198.51.100.1"), A2 = Returning(Port(), "198.51.100.1");
  TTestBrowser B = Returning(Port(), "203.0.113.20");
  EXPECT_EQ(From(Port(), "198.51.100.1").LoadPage().Status, 503);
  EXPECT_EQ(B.CallBack("R1.Record").Status, 200);
  EXPECT_EQ(A1.CallBack("R1.Record").Status, 200);
  EXPECT_EQ(A2.CallBack("R1.Record").Status, 200);
}

TEST_F(HostTest, AnAddressHoldsItsShareOfSessionsAndAnIpv6Slash64IsOneAddress) {
  platform::TSettings Limits;
  Limits.MaxSessionsPerAddress = 3;
  Limits.NewSessionsPerMinute = 0;
  Limits.TrustedProxy = "127.0.0.1";
  StartHost(Limits);
  std::vector<TTestBrowser> Net;
  for (const char* Client : {"2001:db8:1:2::a", "2001:db8:1:2::b", "[2001:db8:1:2::c]:5000"})
    Net.push_back(Returning(Port(), Client));
  TTestBrowser Neighbour = Returning(Port(), "2001:db8:1:3::a"); // another /64
  // Used again, the first is no longer the least recently used: the second goes.
  ASSERT_EQ(Net[0].CallBack("R1.Record").Status, 200);
  LetAFewTicksPass();
  TTestBrowser Fourth = Returning(Port(), "2001:db8:1:2:ffff::1");
  EXPECT_EQ(Net[1].CallBack("R1.Record").Status, 403);
  EXPECT_EQ(Net[0].CallBack("R1.Record").Status, 200);
  EXPECT_EQ(Net[2].CallBack("R1.Record").Status, 200);
  EXPECT_EQ(Neighbour.CallBack("R1.Record").Status, 200);

  // An IPv4 address counts the same however it is written.
  TTestBrowser V4 = Returning(Port(), "192.0.2.1");
  Returning(Port(), "::ffff:192.0.2.1");
  Returning(Port(), "192.0.2.1:1234");
  Returning(Port(), "192.0.2.1");
  EXPECT_EQ(V4.CallBack("R1.Record").Status, 403);
}

TEST_F(HostTest, TheClientIsTheLastForwardedEntryBeforeTheTrustedProxies) {
  platform::TSettings Limits;
  Limits.NewSessionsPerMinute = 1;
  Limits.TrustedProxy = "127.0.0.1, 10.1.1.1";
  StartHost(Limits);
  struct TCase {
    std::vector<std::string> Lines; // X-Forwarded-For lines as the host receives them
    std::string Client;             // the address charged with the new session
  } Cases[] = {
      {{"203.0.113.1"}, "203.0.113.1"},
      // A proxy that adds a line of its own after the one the client sent.
      {{"10.9.9.1", "203.0.113.2"}, "203.0.113.2"},
      {{"10.9.9.2, 203.0.113.3"}, "203.0.113.3"},
      // A second trusted proxy in the chain is walked past.
      {{"10.9.9.3", "203.0.113.4, 10.1.1.1"}, "203.0.113.4"},
      {{"203.0.113.5 ,10.1.1.1", "127.0.0.1"}, "203.0.113.5"},
      {{"[2001:db8::7]:443"}, "2001:db8::7"},
      {{"::ffff:203.0.113.6"}, "203.0.113.6"},
      // Only trusted proxies named: the first of them is all there is.
      {{"10.1.1.1, 127.0.0.1"}, "10.1.1.1"},
  };
  for (const TCase& C : Cases) {
    TTestBrowser First(Port());
    for (const std::string& Line : C.Lines)
      First.ExtraHeaders.push_back("X-Forwarded-For: " + Line);
    EXPECT_EQ(First.LoadPage().Status, 200) << C.Client;
    // The address charged has had its one new session of the minute.
    EXPECT_EQ(From(Port(), C.Client).LoadPage().Status, 503) << C.Client;
  }
  // Ten clients choosing their first line, behind a proxy that adds its own line
  // for the one real client: only that client is counted.
  int Admitted = 0;
  for (int I = 0; I < 10; ++I) {
    TTestBrowser Forged(Port());
    Forged.ExtraHeaders = {"X-Forwarded-For: 10.8.8." + std::to_string(I),
                           "X-Forwarded-For: 198.51.100.99"};
    Admitted += Forged.LoadPage().Status == 200;
  }
  EXPECT_EQ(Admitted, 1);
}

} // namespace
} // namespace orvista::test
