// The web host's HTTP server: it gives each browser a session built from the main
// form factory and serves the session's page, its callbacks and submits, and the
// static files of the web and Leaflet folders. Over HTTPS when the TLS settings are
// given. With a base path (setting BasePath, e.g. "/maps-app"), every path below
// lies under it ("/maps-app/", "/maps-app/callback"), "/maps-app" is sent on (308)
// to "/maps-app/", and nothing else is served.
//
//   GET  /                 a new page of the session (a new session when the request
//                          has no live session cookie); every page load is a page of
//                          its own (a browser tab), with its own form and token.
//                          "/?page=ID" shows that page of the session again.
//                          503 when the session limit or the new-session rate of the
//                          client address is reached
//   HEAD /                 the page's headers; creates no session
//   GET  /healthz          "ok", for load balancers; touches no session
//   POST /                 a form submit (SubmitClick); answered 303 See Other to
//                          "/?page=ID", so the browser loads the same page re-rendered
//   POST /callback         an asynchronous callback; answered with an XML document
//   GET  /leaflet/<path>   a file of the Leaflet folder (setting LeafletDir)
//   GET  /maps/api/js      the maps engine loader (web/maps/api/js, as JavaScript)
//   GET  /<path>           a file of the web folder (setting WebDir), e.g. /host.js
//
// Callback and submit bodies are application/x-www-form-urlencoded and carry the
// fields named in IWApplication.h. Refusals, each with a short text/plain body that
// says why, and none of which changes the session:
//   400 malformed body, 403 unknown or expired session / missing or wrong page token,
//   404 unknown callback name / unknown submitting control / no such file,
//   405 method not allowed, 413 body over MaxBodyBytes, 415 body not form-encoded,
//   431 header over MaxHeaderBytes.
// An exception of any type in SetValue, a handler or Submit is answered 500 (the
// message goes to standard error) and the session lives on: a submit with the text
// "handler failed", a callback with its XML document, which still carries the
// scripts queued before the failure and ends with <error>handler failed</error>.
// A request whose Transfer-Encoding is anything but "chunked" is refused with 400
// and the connection closed.
//
// Where code runs: the network loops only accept, read, parse and write. Session
// work (building a session's form, renders, callbacks, submits, the handlers and
// the web-service requests they make) runs on a pool of worker threads, one job at
// a time per session in arrival order; a handler that blocks holds its own session
// only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "orvista/platform/IWForm.h"
#include "orvista/platform/Settings.h"
#include "orvista/platform/SysUtils.h"

namespace orvista::platform {

/// What THttpServer::Start throws when the host cannot listen: the address it
/// tried ("127.0.0.1:8080", "[::1]:8080") and the system's reason ("Address already
/// in use"). what() is "cannot listen on " + Address() + ": " + Reason().
class EHostStartError : public Exception {
public:
  /// The error for Address and the system's Reason.
  EHostStartError(std::string Address, std::string Reason);
  /// The address and port the host tried to listen on.
  const std::string& Address() const { return FAddress; }
  /// The system's reason, as its error text.
  const std::string& Reason() const { return FReason; }

private:
  std::string FAddress;
  std::string FReason;
};

/// The web host: serves one session per browser, each with pages built by the
/// main form factory, their callbacks and submits, and the static files (the web
/// files compiled into the library, Leaflet's folder). Typical use: construct it
/// with the factory, Start(), print Url(), then Run() until SIGINT or SIGTERM.
class THttpServer {
public:
  /// The settings are read once, here: address, port (0 = any free port), threads,
  /// session and size limits, web and Leaflet folders, base path, TLS files. A base
  /// path that is not valid, or a TLS certificate or key that cannot be used (or
  /// only one of the two set), throws std::invalid_argument or std::runtime_error.
  explicit THttpServer(TIWFormFactory AMainForm,
                       std::shared_ptr<const TSettings> ASettings = Settings());
  ~THttpServer();
  THttpServer(const THttpServer&) = delete;
  THttpServer& operator=(const THttpServer&) = delete;

  /// Binds and starts serving on the thread pool; returns at once. Binding errors
  /// throw. The server's threads never take SIGINT, SIGTERM or SIGPIPE.
  void Start();
  /// Stops accepting, answers the requests in flight (for ShutdownGraceMs at most;
  /// web-service requests still running then are broken off), ends the threads
  /// and destroys every session. Idempotent.
  void Stop();
  /// Starts the server if it is not started, serves until the process receives
  /// SIGINT or SIGTERM, stops it and returns. Other threads of the program should
  /// block both signals, so that they reach this one.
  void Run();
  /// The bound port (after Start) and the page's URL, "http://ADDRESS:PORT/"
  /// ("https://" with TLS, the base path before the last slash).
  uint16_t Port() const;
  /// The page's URL, "http://ADDRESS:PORT/" ("https://" with TLS, the base path before the
  /// last slash); valid after Start.
  std::string Url() const;
  /// The number of live sessions. From any thread.
  std::size_t SessionCount() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

} // namespace orvista::platform
