// Turns one HTTP request into its response. Network loops call Route; it reads
// static files at once and hands everything that runs a session's code (page
// loads, callbacks, submits, creating a session) to the worker pool, one job at
// a time per session. The response may thus arrive on another thread.
//
// The caller keeps the request until it receives the response, and the router
// reads it only until then: so the request is freed on the loop that read it, and
// a worker never frees what a loop allocated (which costs glibc's malloc a lock).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <boost/beast/http.hpp>

#include "platform/host/NewSessionLimiter.h"
#include "platform/host/SessionStore.h"
#include "platform/host/StaticFiles.h"

namespace orvista::platform::host {

using THttpRequest = boost::beast::http::request<boost::beast::http::string_body>;
using THttpResponse = boost::beast::http::response<boost::beast::http::string_body>;
// Receives the response; may be called on another thread than the one routing.
// It keeps what takes the response (a connection) alive until then, and copies
// share it: it travels inside a worker job without an allocation of its own.
class TRespond {
public:
  using TTake = void (*)(void* ATaker, THttpResponse&& AResponse);
  TRespond(std::shared_ptr<void> ATaker, TTake ATake) : FTaker(std::move(ATaker)), FTake(ATake) {}
  void operator()(THttpResponse&& AResponse) const { FTake(FTaker.get(), std::move(AResponse)); }

private:
  std::shared_ptr<void> FTaker;
  TTake FTake;
};

inline constexpr std::string_view SessionCookieName = "ovsid";

struct TRouterOptions {
  std::string BasePath; // "" or "/a/b": every path served lives under it
  std::filesystem::path WebDir;
  std::filesystem::path LeafletDir;
  unsigned NewSessionsPerMinute = 0;        // per client address; 0 = no limit
  std::string TrustedProxy;                 // whose X-Forwarded-For names the client
  std::filesystem::path MarkerClustererDir; // served at /markerclusterer/
};

// The other end of a connection.
struct TPeer {
  std::string Address;
  bool Tls = false; // the request came over HTTPS
};

class TRequestRouter {
public:
  TRequestRouter(TSessionStore& ASessions, TWorkerPool& APool, TRouterOptions AOptions);

  void Route(const THttpRequest& ARequest, const TPeer& APeer, TRespond ARespond);

  // A short text/plain answer (errors and refusals).
  static THttpResponse TextResponse(const THttpRequest& ARequest,
                                    boost::beast::http::status AStatus, std::string_view AText);

private:
  void ServePage(const THttpRequest& ARequest, const TPeer& APeer, TRespond&& ARespond);
  void ServeSessionPost(const THttpRequest& ARequest, TRespond&& ARespond, bool AIsCallBack);
  void ServeFile(const THttpRequest& ARequest, std::string_view APath, TRespond& ARespond);
  bool FromTrustedProxy(const TPeer& APeer) const;
  std::string ClientAddress(const THttpRequest& ARequest, const TPeer& APeer) const;
  // Whether the browser's request travelled over HTTPS: to this host, or to the
  // trusted proxy, which says so in X-Forwarded-Proto.
  bool CameOverHttps(const THttpRequest& ARequest, const TPeer& APeer) const;
  // The Set-Cookie value that gives a browser its new session.
  std::string SessionCookie(const std::string& ASessionId, bool AHttps) const;

  TSessionStore& FSessions;
  TWorkerPool& FPool;
  TRouterOptions FOptions;
  TNewSessionLimiter FNewSessions;
  TStaticFiles FStaticFiles;
};

// A Set-Cookie value of the session cookie: "ovsid=AValue; Path=ABasePath/; " and
// the attributes.
std::string SessionCookieHeader(std::string_view AValue, std::string_view ABasePath,
                                std::string_view AAttributes);

// The session id that the request's Cookie header carries (a view into it), or "".
std::string_view SessionIdFromCookies(std::string_view ACookieHeader);

} // namespace orvista::platform::host
