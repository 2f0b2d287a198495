// Answers of the alternative providers as any service (or anyone between) may send
// them: the Routes API and OSRM readers fill the directions model from an
// arbitrary body served on loopback, raising at most a service error, and the
// Nominatim reader turns it into a result code of both geocoding components.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaDirections.h"
#include "orvista/IWOrvistaGeocoding.h"
#include "orvista/IWOrvistaReverseGeocoding.h"
#include "orvista/platform/Settings.h"
#include "services/providers/ServiceLog.h"

namespace {
std::mutex GBodyMutex;
std::string GBody;

size_t ContentLength(const std::string& Head) {
  for (const char* Name : {"Content-Length:", "content-length:"}) {
    const size_t At = Head.find(Name);
    if (At != std::string::npos) return std::strtoul(Head.c_str() + At + 15, nullptr, 10);
  }
  return 0;
}

// Answers each request of a kept-alive connection (GET, or POST with a body) with
// the current body.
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
    const size_t Whole = End + 4 + ContentLength(Pending.substr(0, End));
    while (Pending.size() < Whole) {
      ssize_t Read = read(Connection, Buffer, sizeof Buffer);
      if (Read <= 0) return (void)close(Connection);
      Pending.append(Buffer, static_cast<size_t>(Read));
    }
    Pending.erase(0, Whole);
    std::string Answer;
    {
      std::lock_guard Lock(GBodyMutex);
      Answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(GBody.size()) + "\r\n\r\n" + GBody;
    }
    for (size_t Sent = 0; Sent < Answer.size();) {
      ssize_t Wrote = write(Connection, Answer.data() + Sent, Answer.size() - Sent);
      if (Wrote <= 0) return (void)close(Connection);
      Sent += static_cast<size_t>(Wrote);
    }
  }
}

std::string StartService() {
  static std::string Base;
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
    Base = "http://127.0.0.1:" + std::to_string(ntohs(Address.sin_port));
    orvista::services::SetServiceLogSink([](const std::string&) {});
  });
  return Base;
}

void Use(const std::string& Directions, const std::string& Base) {
  orvista::platform::TSettings Settings = *orvista::platform::Settings();
  Settings.DirectionsProvider = Directions;
  Settings.GeocodingProvider = "nominatim";
  Settings.DirectionsEndpoint = Settings.GeocodingEndpoint = Settings.RoutesEndpoint = Base;
  Settings.GeocodingRequestsPerSecond = 0;
  Settings.ServicesApiKey = "fuzz";
  orvista::platform::SetSettings(Settings);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Base = StartService();
  {
    std::lock_guard Lock(GBodyMutex);
    GBody.assign(reinterpret_cast<const char*>(Data), Size);
  }
  orvista::TStringList WayPoints{"52.5,13.4", "Alexanderplatz"};
  for (const char* Provider : {"routes", "osrm"}) {
    Use(Provider, Base);
    orvista::TOrvista Map(nullptr);
    try {
      Map.GetDirections("52.51704,13.38886", "52.5204,13.3931", true, orvista::tmDriving,
                        orvista::usMetric, orvista::lnDefault, false, false, false, &WayPoints,
                        true);
    } catch (const orvista::Exception&) {
      // A service error names its cause; nothing else may leave.
    }
    orvista::TStringList Lines;
    for (int Route = 0; Route < Map.Directions()->Count(); ++Route)
      Map.FillDirectionList(&Lines, Route);
  }
  orvista::TOrvistaGeocoding Geocoding(nullptr);
  Geocoding.SetAddress("Main Street 1");
  if (Geocoding.LaunchGeocoding() > orvista::erOtherProblem) std::abort();
  orvista::TOrvistaReverseGeocoding Reverse(nullptr);
  if (Reverse.LaunchReverseGeocoding() > orvista::erOtherProblem) std::abort();
  return 0;
}
