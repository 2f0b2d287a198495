// A browser stand-in for the host tests: plain HTTP/1.1 over loopback that keeps
// the session cookie and the page token of the last page it loaded.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orvista::test {

struct THttpReply {
  int Status = 0;
  std::vector<std::pair<std::string, std::string>> Headers; // names in lower case
  std::string Body;
  std::string Header(const std::string& Name) const;
};

// Sends AText as it is and reads one response (or what the server sent before closing).
THttpReply SendRaw(uint16_t APort, const std::string& AText);

class TTestBrowser {
public:
  explicit TTestBrowser(uint16_t APort) : FPort(APort) {}

  // GET / (a new page of the session, as a new tab) or another page target with
  // the session cookie; keeps the cookie it is given and the page token.
  THttpReply LoadPage(const std::string& ATarget = "/");
  // Submits the form with the page token and the fields, and loads the page that
  // the answer redirects to, as a browser does; the submit's answer when it is
  // not a redirect.
  THttpReply Submit(std::vector<std::pair<std::string, std::string>> AFields);
  THttpReply Get(const std::string& ATarget);
  // A form-encoded POST; AFields are encoded here.
  THttpReply Post(const std::string& ATarget,
                  const std::vector<std::pair<std::string, std::string>>& AFields,
                  const std::string& AContentType = "application/x-www-form-urlencoded");
  // A callback as the client library sends it: name, token, event, the changed
  // controls and their values.
  THttpReply CallBack(const std::string& AName,
                      const std::vector<std::pair<std::string, std::string>>& AValues = {});

  std::string BasePath; // where the host is mounted: submits and callbacks go under it
  // Header lines sent with every request ("X-Forwarded-For: 192.0.2.1"), as a
  // proxy in front of the host adds them.
  std::vector<std::string> ExtraHeaders;
  std::string Cookie; // "ovsid=..."
  std::string Token;
  std::string LastPage;

private:
  THttpReply Send(const std::string& AMethod, const std::string& ATarget, const std::string& ABody,
                  const std::string& AContentType);
  uint16_t FPort;
};

// The <execute> scripts of a callback answer, as the browser reads them (the
// answer must be well-formed XML).
std::vector<std::string> Scripts(const std::string& Xml);

std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& AFields);

} // namespace orvista::test
