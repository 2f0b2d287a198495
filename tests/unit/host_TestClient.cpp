#include "host_TestClient.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace orvista::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

// The comparison is exact and ReadReply stores names in lower case, so ask for "set-cookie", not
// "Set-Cookie". The first of several equal headers wins, and a missing one reads as empty.
std::string THttpReply::Header(const std::string& Name) const {
  for (const auto& [Key, Value] : Headers)
    if (Key == Name) return Value;
  return {};
}

namespace {
// Read errors are not reported as such. Without a complete header the reply keeps Status 0; if the
// connection ends inside the body, the status, the headers and the part that arrived are returned.
THttpReply ReadReply(tcp::socket& Socket) {
  beast::flat_buffer Buffer;
  http::response_parser<http::string_body> Parser;
  // Allows 64 MiB, because Beast's default limit for a response body is 8 MiB and a larger answer
  // would end in an error.
  Parser.body_limit(64 << 20);
  beast::error_code Error;
  http::read(Socket, Buffer, Parser, Error);
  THttpReply Reply;
  if (!Parser.is_header_done()) return Reply;
  const auto& Message = Parser.get();
  Reply.Status = static_cast<int>(Message.result_int());
  for (const auto& Field : Message) {
    std::string Name(Field.name_string());
    std::transform(Name.begin(), Name.end(), Name.begin(),
                   [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    Reply.Headers.emplace_back(Name, std::string(Field.value()));
  }
  Reply.Body = Message.body();
  return Reply;
}

// Throws when the connection is refused, as no error code is passed to connect. The socket refers
// to Context, which must therefore outlive it.
tcp::socket Connect(asio::io_context& Context, uint16_t Port) {
  tcp::socket Socket(Context);
  Socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), Port));
  return Socket;
}
} // namespace

THttpReply SendRaw(uint16_t APort, const std::string& AText) {
  asio::io_context Context;
  tcp::socket Socket = Connect(Context, APort);
  beast::error_code Error;
  asio::write(Socket, asio::buffer(AText), Error); // the server may close before reading it all
  return ReadReply(Socket);
}

// Malformed XML fails the test but does not stop it. An element that carries several joined
// scripts yields one entry, as nothing is cut apart here.
std::vector<std::string> Scripts(const std::string& Xml) {
  pugi::xml_document Doc;
  EXPECT_TRUE(Doc.load_string(Xml.c_str())) << Xml;
  std::vector<std::string> Result;
  for (pugi::xml_node Node : Doc.child("response").children("execute"))
    Result.push_back(Node.text().get());
  return Result;
}

// Escapes byte by byte, high half first: a space becomes %20 and the UTF-8 bytes C3 A9 become
// %C3%A9. The unsigned char keeps bytes above 127 valid for isalnum and as indexes into Digits.
std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& AFields) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string Out;
  auto Append = [&Out](const std::string& Text) {
    for (unsigned char C : Text) {
      if (std::isalnum(C) || C == '-' || C == '_' || C == '.' || C == '~') {
        Out += static_cast<char>(C);
      } else {
        Out += '%';
        Out += Digits[C >> 4];
        Out += Digits[C & 15];
      }
    }
  };
  for (const auto& [Name, Value] : AFields) {
    if (!Out.empty()) Out += '&';
    Append(Name);
    Out += '=';
    Append(Value);
  }
  return Out;
}

THttpReply TTestBrowser::Send(const std::string& AMethod, const std::string& ATarget,
                              const std::string& ABody, const std::string& AContentType) {
  std::string Text =
      AMethod + " " + ATarget + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!Cookie.empty()) Text += "Cookie: " + Cookie + "\r\n";
  for (const std::string& Line : ExtraHeaders)
    Text += Line + "\r\n";
  if (AMethod == "POST") {
    Text += "Content-Type: " + AContentType + "\r\n";
    Text += "Content-Length: " + std::to_string(ABody.size()) + "\r\n";
  }
  Text += "\r\n" + ABody;
  return SendRaw(FPort, Text);
}

THttpReply TTestBrowser::LoadPage(const std::string& ATarget) {
  THttpReply Reply = Get(ATarget);
  std::string SetCookie = Reply.Header("set-cookie");
  // Drops the attributes: "ovsid=abc; Path=/" is kept as "ovsid=abc". A reply without the header
  // leaves the earlier cookie in place, just as a page without the marker leaves the earlier
  // token.
  if (!SetCookie.empty()) Cookie = SetCookie.substr(0, SetCookie.find(';'));
  const std::string Marker = "name=\"ov-token\" value=\"";
  if (std::size_t At = Reply.Body.find(Marker); At != std::string::npos) {
    At += Marker.size();
    Token = Reply.Body.substr(At, Reply.Body.find('"', At) - At);
  }
  LastPage = Reply.Body;
  return Reply;
}

THttpReply TTestBrowser::Submit(std::vector<std::pair<std::string, std::string>> AFields) {
  AFields.insert(AFields.begin(), {"ov-token", Token});
  THttpReply Reply = Post(BasePath + "/", AFields);
  if (Reply.Status != 303) return Reply;
  // The location is used unchanged as the request target. Loading it also replaces Token when the
  // new page carries one.
  return LoadPage(Reply.Header("location"));
}

THttpReply TTestBrowser::Get(const std::string& ATarget) {
  return Send("GET", ATarget, "", "");
}

THttpReply TTestBrowser::Post(const std::string& ATarget,
                              const std::vector<std::pair<std::string, std::string>>& AFields,
                              const std::string& AContentType) {
  return Send("POST", ATarget, FormEncode(AFields), AContentType);
}

THttpReply TTestBrowser::CallBack(const std::string& AName,
                                  const std::vector<std::pair<std::string, std::string>>& AValues) {
  std::vector<std::pair<std::string, std::string>> Fields = {
      {"ov-callback", AName}, {"ov-token", Token}, {"ov-event", "onTest"}};
  // Each name is followed by a comma, the last one too: A and B give "A,B,", and no values give an
  // empty field.
  std::string Changed;
  for (const auto& [Name, Value] : AValues)
    Changed += Name + ",";
  Fields.emplace_back("ov-changed", Changed);
  Fields.insert(Fields.end(), AValues.begin(), AValues.end());
  return Post(BasePath + "/callback", Fields);
}

} // namespace orvista::test
