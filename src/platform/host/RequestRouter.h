// Turns one HTTP request into its response: pages, callbacks and submits run in
// their session, one at a time; static files are read at once.
#pragma once

#include <filesystem>
#include <functional>

#include <boost/beast/http.hpp>

#include "platform/host/SessionStore.h"

namespace orvista::platform::host {

using THttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using THttpResponse = boost::beast::http::response<boost::beast::http::string_body>;
// Receives the response; may be called on another thread than the one routing.
using TRespond = std::function<void(THttpResponse&&)>;

inline constexpr std::string_view SessionCookieName = "ovsid";

class TRequestRouter {
public:
  TRequestRouter(TSessionStore& ASessions, std::filesystem::path AWebDir,
                 std::filesystem::path ALeafletDir);

  void Route(THttpRequest&& ARequest, TRespond ARespond);

  // A short text/plain answer (errors and refusals).
  static THttpResponse TextResponse(const THttpRequest& ARequest,
                                    boost::beast::http::status AStatus, std::string_view AText);

private:
  void ServePage(THttpRequest&& ARequest, TRespond&& ARespond);
  void ServeSessionPost(THttpRequest&& ARequest, TRespond&& ARespond, bool AIsCallBack);
  void ServeFile(const THttpRequest& ARequest, std::string_view APath, TRespond& ARespond);

  TSessionStore& FSessions;
  std::filesystem::path FWebDir;
  std::filesystem::path FLeafletDir;
};

// The session id that the request's Cookie header carries, or "".
std::string SessionIdFromCookies(std::string_view ACookieHeader);

} // namespace orvista::platform::host
