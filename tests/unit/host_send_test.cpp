// Answers that a client takes slowly, over real HTTP: the thread with the answer
// sends what the socket takes at once and the loop writes the rest, so the answer
// arrives whole and in order and the connection goes on with its next request.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "host_TestClient.h"
#include "host_TestHost.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWRenderContext.h"

namespace orvista::test {
namespace {

using namespace std::chrono_literals;

// Numbered lines, so that a lost, doubled or reordered piece shows.
std::string NumberedLines(std::size_t ABytes) {
  std::string Text;
  for (int Line = 0; Text.size() < ABytes; ++Line)
    Text += "line " + std::to_string(Line) + "\n";
  return Text;
}

// The bodies of the responses one after the other in AStream (Content-Length framed).
std::vector<std::string> Bodies(const std::string& AStream) {
  std::vector<std::string> Result;
  for (std::size_t At = 0; At < AStream.size();) {
    std::size_t HeaderEnd = AStream.find("\r\n\r\n", At);
    std::size_t Length = AStream.find("Content-Length: ", At);
    if (HeaderEnd == std::string::npos || Length == std::string::npos || Length > HeaderEnd) break;
    std::size_t Size = std::stoul(AStream.substr(Length + 16));
    if (HeaderEnd + 4 + Size > AStream.size()) break; // not all here yet
    Result.push_back(AStream.substr(HeaderEnd + 4, Size));
    At = HeaderEnd + 4 + Size;
  }
  return Result;
}

// Sends ACount copies of ARequest at once on a connection with a small receive
// window, reads nothing for a while (so that the server's socket fills up and a
// send takes only part of an answer), then reads until ACount answers arrived or
// the server stops sending. Returns their bodies, each at least ABodyBytes long.
std::vector<std::string> SlowExchange(uint16_t APort, const std::string& ARequest, int ACount,
                                      std::size_t ABodyBytes) {
  int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
  int Window = 4096;
  ::setsockopt(Socket, SOL_SOCKET, SO_RCVBUF, &Window, sizeof Window);
  timeval Timeout{5, 0};
  ::setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof Timeout);
  sockaddr_in Address{};
  Address.sin_family = AF_INET;
  Address.sin_port = htons(APort);
  Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string Received;
  if (::connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof Address) == 0) {
    std::string Requests;
    for (int I = 0; I < ACount; ++I)
      Requests += ARequest;
    ::send(Socket, Requests.data(), Requests.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(100ms);
    char Buffer[65536];
    for (ssize_t Got; (Got = ::recv(Socket, Buffer, sizeof Buffer, 0)) > 0;) {
      Received.append(Buffer, static_cast<std::size_t>(Got));
      if (Received.size() >= ACount * ABodyBytes &&
          Bodies(Received).size() == static_cast<std::size_t>(ACount))
        break;
    }
  }
  ::close(Socket);
  return Bodies(Received);
}

// Enough answers of 200 KB that the server's send buffer fills up on the way.
constexpr int Pipelined = 24;

TEST_F(HostTest, AStaticFileTheClientTakesSlowlyArrivesWholeAndTheNextRequestIsServed) {
  const std::string Content = NumberedLines(200 * 1024);
  std::ofstream(WebDir / "big.txt") << Content;
  StartHost({}); // the files are read when the host starts
  std::vector<std::string> Answers =
      SlowExchange(Port(), "GET /big.txt HTTP/1.1\r\nHost: h\r\n\r\n", Pipelined, Content.size());
  ASSERT_EQ(Answers.size(), static_cast<std::size_t>(Pipelined));
  for (std::size_t I = 0; I < Answers.size(); ++I)
    EXPECT_TRUE(Answers[I] == Content) << "answer " << I << " differs";
}

// A control whose callback answers with one large script.
class TLargeAnswer : public platform::TIWControl {
public:
  TLargeAnswer(platform::TComponent* AOwner, std::string AScript)
      : TIWControl(AOwner), FScript(std::move(AScript)) {}
  std::string ClassName() const override { return "TLargeAnswer"; }
  std::unique_ptr<platform::TIWHTMLTag>
  RenderHTML(platform::TIWBaseHTMLComponentContext* AContext) override {
    platform::TIWApplication* App = AContext->WebApplication();
    KeepCallBack(App->RegisterCallBack("BIG.Answer", [this, App](platform::TStrings*) {
      App->CallBackResponse()->AddJavaScriptToExecute(FScript);
    }));
    return platform::TIWHTMLTag::CreateTag("DIV");
  }

private:
  std::string FScript;
};

TEST(HostSlowClient, ALargeCallbackAnswerTakenSlowlyArrivesWholeAndTheNextCallbackIsServed) {
  // A script of numbered comment lines: what the XML answer carries of it is checked whole.
  std::string Script;
  for (int Line = 0; Script.size() < 200 * 1024; ++Line)
    Script += "// line " + std::to_string(Line) + "\n";
  platform::TSettings Settings;
  Settings.HostAddress = "127.0.0.1";
  Settings.HostPort = 0;
  Settings.HostThreads = 2;
  Settings.NewSessionsPerMinute = 0;
  platform::THttpServer Server(
      [Script](platform::TIWApplication*) {
        auto Form = std::make_unique<platform::TIWForm>();
        (new TLargeAnswer(Form.get(), Script))->SetName("BIG");
        return Form;
      },
      std::make_shared<const platform::TSettings>(Settings));
  Server.Start();
  TTestBrowser Browser(Server.Port());
  ASSERT_EQ(Browser.LoadPage().Status, 200);
  std::string Body = FormEncode({{"ov-callback", "BIG.Answer"}, {"ov-token", Browser.Token}});
  std::string Post = "POST /callback HTTP/1.1\r\nHost: h\r\nCookie: " + Browser.Cookie +
                     "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                     std::to_string(Body.size()) + "\r\n\r\n" + Body;
  std::vector<std::string> Answers = SlowExchange(Server.Port(), Post, Pipelined, Script.size());
  ASSERT_EQ(Answers.size(), static_cast<std::size_t>(Pipelined));
  for (std::size_t I = 0; I < Answers.size(); ++I)
    EXPECT_TRUE(Scripts(Answers[I]) == std::vector<std::string>{Script})
        << "answer " << I << " differs";
}

} // namespace
} // namespace orvista::test
