// The web host's HTTP server: it gives each browser a session built from the main
// form factory and serves the session's page, its callbacks and submits, and the
// static files of the web and Leaflet folders.
//
//   GET  /                 the session's page (a new session when the request has
//                          no live session cookie); 503 when the session limit is reached
//   POST /                 a form submit (SubmitClick); answered 303 See Other to "/",
//                          so the browser loads the re-rendered page with a GET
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
// An exception in SetValue, a handler or Submit is answered 500 with the text
// "handler failed" (the message goes to standard error); the session lives on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "orvista/platform/IWForm.h"
#include "orvista/platform/Settings.h"

namespace orvista::platform {

class THttpServer {
public:
  // The settings are read once, here: address, port (0 = any free port), threads,
  // session and size limits, web and Leaflet folders.
  explicit THttpServer(TIWFormFactory AMainForm,
                       std::shared_ptr<const TSettings> ASettings = Settings());
  ~THttpServer();
  THttpServer(const THttpServer&) = delete;
  THttpServer& operator=(const THttpServer&) = delete;

  // Binds and starts serving on the thread pool; returns at once. Binding errors throw.
  void Start();
  // Stops accepting, ends the threads and destroys every session. Idempotent.
  void Stop();
  // The bound port (after Start) and the page's URL, "http://ADDRESS:PORT/".
  uint16_t Port() const;
  std::string Url() const;
  std::size_t SessionCount() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

} // namespace orvista::platform
