// Start's failure to listen: one exception type naming the address and the
// system's reason, after which the server can be started again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "orvista/platform/HttpServer.h"

using namespace orvista::platform;

namespace {

std::shared_ptr<const TSettings> Listening(const std::string& Address, uint16_t Port) {
  TSettings S;
  S.HostAddress = Address;
  S.HostPort = Port;
  S.MapsEndpoint = "https://maps.googleapis.com"; // no Leaflet folder needed
  return std::make_shared<const TSettings>(S);
}

TIWFormFactory NoForm() {
  return [](TIWApplication*) { return std::unique_ptr<TIWForm>(); };
}

TEST(HostStart, APortTakenThrowsTheAddressAndTheSystemsReasonAndStartMayBeRetried) {
  THttpServer First(NoForm(), Listening("127.0.0.1", 0));
  First.Start();
  const uint16_t Port = First.Port();
  THttpServer Second(NoForm(), Listening("127.0.0.1", Port));
  try {
    Second.Start();
    FAIL() << "the second server listened on a port already taken";
  } catch (const EHostStartError& Error) {
    EXPECT_EQ(Error.Address(), "127.0.0.1:" + std::to_string(Port));
    EXPECT_EQ(Error.Reason(), "Address already in use");
    EXPECT_EQ(std::string(Error.what()),
              "cannot listen on 127.0.0.1:" + std::to_string(Port) + ": Address already in use");
  }
  First.Stop();
  Second.Start(); // the failed start left nothing open
  EXPECT_EQ(Second.Port(), Port);
}

TEST(HostStart, AnAddressThatCannotBeUsedIsTheSameError) {
  struct TCase {
    const char* Address;
    const char* Message;
  };
  const TCase Cases[] = {
      {"not-an-address", "cannot listen on not-an-address:8099: not an IP address"},
      // TEST-NET-1 (RFC 5737) is assigned to no machine, so it cannot be bound.
      {"192.0.2.1", "cannot listen on 192.0.2.1:8099: Cannot assign requested address"},
  };
  for (const TCase& Case : Cases) {
    THttpServer Server(NoForm(), Listening(Case.Address, 8099));
    try {
      Server.Start();
      ADD_FAILURE() << Case.Address << " was bound";
    } catch (const EHostStartError& Error) {
      EXPECT_EQ(std::string(Error.what()), Case.Message);
    }
  }
}

} // namespace
