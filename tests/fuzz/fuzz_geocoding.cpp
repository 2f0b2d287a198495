// Geocoding service answers as any service (or anyone between) may send them: both
// components read an arbitrary body, served on loopback, into a result
// code and their result fields, and never raise. The node searches also run on the
// parsed document directly, so a deep or odd tree is walked without the exchange.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pugixml.hpp>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "orvista/IWOrvistaGeocoding.h"
#include "orvista/IWOrvistaReverseGeocoding.h"
#include "orvista/platform/Settings.h"
#include "services/geocoding/NodeSearch.h"

namespace {
std::mutex GBodyMutex;
std::string GBody;

// Answers each request of a kept-alive connection with the current body. Kept to a
// few system calls, so that the fuzzer's time goes into the components' reading.
void Serve(int Connection) {
  int One = 1;
  setsockopt(Connection, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
  std::string Pending;
  char Buffer[4096];
  for (;;) {
    size_t End;
    while ((End = Pending.find("\r\n\r\n")) == std::string::npos) {
      ssize_t Read = read(Connection, Buffer, sizeof Buffer);
      if (Read <= 0) return (void)close(Connection);
      Pending.append(Buffer, static_cast<size_t>(Read));
    }
    Pending.erase(0, End + 4); // a GET has no body
    std::string Answer;
    {
      std::lock_guard Lock(GBodyMutex);
      Answer = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: " +
               std::to_string(GBody.size()) + "\r\n\r\n" + GBody;
    }
    for (size_t Sent = 0; Sent < Answer.size();) {
      ssize_t Wrote = write(Connection, Answer.data() + Sent, Answer.size() - Sent);
      if (Wrote <= 0) return (void)close(Connection);
      Sent += static_cast<size_t>(Wrote);
    }
  }
}

// Starts the service on a free loopback port once and points the setting at it.
void StartService() {
  static std::once_flag Once;
  std::call_once(Once, [] {
    int Listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Length = sizeof Address;
    if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr*>(&Address), Length) != 0 ||
        listen(Listener, 16) != 0 ||
        getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
      std::abort();
    std::thread([Listener] {
      for (int Connection; (Connection = accept(Listener, nullptr, nullptr)) >= 0;)
        std::thread(Serve, Connection).detach();
    }).detach();
    orvista::platform::TSettings Settings = *orvista::platform::Settings();
    Settings.GeocodingEndpoint = "http://127.0.0.1:" + std::to_string(ntohs(Address.sin_port));
    orvista::platform::SetSettings(Settings);
  });
}

bool IsResult(orvista::TGeocodingResult Result) {
  return Result >= orvista::erOk && Result <= orvista::erOtherProblem;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  StartService();
  const std::string Body(reinterpret_cast<const char*>(Data), Size);
  {
    std::lock_guard Lock(GBodyMutex);
    GBody = Body;
  }

  pugi::xml_document Document;
  if (Document.load_buffer(Body.data(), Body.size())) {
    for (const char* Name : {"status", "lat", "location_type", "result", "formatted_address"}) {
      try {
        if (auto Found = orvista::geocoding::FindTextNode(Document.document_element(), Name))
          (void)Found.Text();
        if (auto Found = orvista::geocoding::FindAnyNode(Document.document_element(), Name))
          (void)Found.Text();
      } catch (const orvista::Exception&) {
        // An element that holds more than one text has no text to give.
      }
    }
  }

  orvista::TOrvistaGeocoding Geocoding(nullptr);
  Geocoding.SetAddress("Main Street 1");
  if (!IsResult(Geocoding.LaunchGeocoding())) std::abort();
  orvista::TOrvistaReverseGeocoding Reverse(nullptr);
  if (!IsResult(Reverse.LaunchReverseGeocoding())) std::abort();
  return 0;
}
