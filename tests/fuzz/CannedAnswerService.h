// A loopback HTTP service for the fuzz targets that drive the web-service clients:
// it answers every request of a kept-alive connection (a GET, or a POST with its
// body) with the body set last, under one content type. Kept to a few system
// calls, so that the fuzzer's time goes into the clients' reading.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace fuzz {

class TCannedAnswerService {
public:
  // Starts listening on a free loopback port; the service lives as long as the process.
  explicit TCannedAnswerService(std::string AContentType) : FContentType(std::move(AContentType)) {
    int Listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Length = sizeof Address;
    if (Listener < 0 || bind(Listener, reinterpret_cast<sockaddr*>(&Address), Length) != 0 ||
        listen(Listener, 16) != 0 ||
        getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length) != 0)
      std::abort();
    FBaseUrl = "http://127.0.0.1:" + std::to_string(ntohs(Address.sin_port));
    std::thread([this, Listener] {
      for (int Connection; (Connection = accept(Listener, nullptr, nullptr)) >= 0;)
        std::thread([this, Connection] { Serve(Connection); }).detach();
    }).detach();
  }

  const std::string& BaseUrl() const { return FBaseUrl; }

  void SetBody(std::string_view ABody) {
    std::lock_guard Lock(FMutex);
    FBody.assign(ABody);
  }

private:
  static size_t ContentLength(std::string_view Head) {
    for (std::string_view Name : {"Content-Length:", "content-length:"}) {
      const size_t At = Head.find(Name);
      if (At != std::string_view::npos)
        return std::strtoul(std::string(Head.substr(At + Name.size())).c_str(), nullptr, 10);
    }
    return 0;
  }

  void Serve(int Connection) {
    int One = 1;
    setsockopt(Connection, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
    std::string Pending;
    char Buffer[4096];
    auto ReadMore = [&] {
      ssize_t Read = read(Connection, Buffer, sizeof Buffer);
      if (Read > 0) Pending.append(Buffer, static_cast<size_t>(Read));
      return Read > 0;
    };
    for (;;) {
      size_t End;
      while ((End = Pending.find("\r\n\r\n")) == std::string::npos)
        if (!ReadMore()) return (void)close(Connection);
      const size_t Whole = End + 4 + ContentLength(std::string_view(Pending).substr(0, End));
      while (Pending.size() < Whole)
        if (!ReadMore()) return (void)close(Connection);
      Pending.erase(0, Whole);
      std::string Answer;
      {
        std::lock_guard Lock(FMutex);
        Answer = "HTTP/1.1 200 OK\r\nContent-Type: " + FContentType +
                 "\r\nContent-Length: " + std::to_string(FBody.size()) + "\r\n\r\n" + FBody;
      }
      for (size_t Sent = 0; Sent < Answer.size();) {
        ssize_t Wrote = write(Connection, Answer.data() + Sent, Answer.size() - Sent);
        if (Wrote <= 0) return (void)close(Connection);
        Sent += static_cast<size_t>(Wrote);
      }
    }
  }

  std::string FContentType;
  std::string FBaseUrl;
  std::mutex FMutex;
  std::string FBody;
};

} // namespace fuzz
