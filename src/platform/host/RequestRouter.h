// Turns one HTTP request into its response. Network loops call Route; it reads
// static files at once and hands everything that runs a session's code (page
// loads, callbacks, submits, creating a session) to the worker pool, one job at
// a time per session. The response may thus arrive on another thread.
//
// The request is reached through the TRespond handle, which keeps its connection
// alive, and read only until the response is given: so the request is freed on
// the loop that read it, and a worker never frees what a loop allocated (which
// costs glibc's malloc a lock).
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <boost/beast/http/status.hpp>

#include "platform/host/HttpMessage.h"
#include "platform/host/NewSessionLimiter.h"
#include "platform/host/SessionCookie.h"
#include "platform/host/SessionEndpoints.h"
#include "platform/host/SessionStore.h"
#include "platform/host/StaticFiles.h"
#include "tiles/TileArchive.h"

namespace orvista::platform::host {

struct TRouterOptions {
  std::string BasePath; // "" or "/a/b": every path served lives under it
  std::filesystem::path WebDir;
  std::filesystem::path LeafletDir;
  unsigned NewSessionsPerMinute = 0;        // per client address; 0 = no limit
  std::string TrustedProxy;                 // addresses whose X-Forwarded-For names the client
  std::filesystem::path MarkerClustererDir; // served at /markerclusterer/
  std::shared_ptr<const tiles::TTileArchive> Tiles; // served at /tiles/; null: none
};

class TRequestRouter {
public:
  TRequestRouter(TSessionStore& ASessions, TWorkerPool& APool, TRouterOptions AOptions);

  void Route(const TPeer& APeer, TRespond ARespond);

  // A short text/plain answer (errors and refusals).
  static THttpResponse TextResponse(const THttpRequest& ARequest,
                                    boost::beast::http::status AStatus, std::string_view AText);

private:
  void ServePage(const TPeer& APeer, TRespond&& ARespond);
  // The session a form-encoded POST belongs to; null, with the refusal sent, when
  // it has none or is not form-encoded.
  std::shared_ptr<TSession> PostedSession(TRespond& ARespond, bool AIsCallBack);
  void ServeSessionPost(TRespond&& ARespond, bool AIsCallBack);
  // A page's live connection: a WebSocket upgrade from the page's own origin,
  // with the session's cookie and the page's id and token.
  void ServeLive(const TPeer& APeer, TRespond&& ARespond);
  void ServeSessionEndpoint(TSessionEndpoint AEndpoint, TRespond&& ARespond);
  void ServeFile(const THttpRequest& ARequest, std::string_view APath, TRespond& ARespond);
  void ServeTile(std::size_t ATilePathAt, TRespond&& ARespond);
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
  std::vector<std::string> FTrustedProxies; // canonical addresses
};

} // namespace orvista::platform::host
