// Runs a host for a program of its own: serves the form factory's pages, tells
// the caller its URL, and stops on SIGINT or SIGTERM (or, when asked, when the
// process that started it ends).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "orvista/platform/HttpServer.h"

namespace apps {

struct TServeOptions {
  orvista::platform::TSettings Settings;
  bool StopWithParent = false; // a test that dies leaves no host behind
};

// The settings in force; nothing, after standard error has said "cannot start the
// host: " and the setting that is wrong, when a variable has a value it does not allow.
std::optional<orvista::platform::TSettings> StartSettings();

// Returns the program's exit code: 0 after a signal, 2 when the host cannot start
// (settings it refuses, or an address it cannot listen on).
int ServeUntilSignal(const orvista::platform::TIWFormFactory& MainForm,
                     const TServeOptions& Options,
                     const std::function<void(const std::string& Url)>& Announce);

} // namespace apps
