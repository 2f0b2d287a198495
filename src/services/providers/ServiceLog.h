// The server's log of web-service failures: one line per failure with the full
// detail (the request URL included), the services key masked wherever it appears.
// The error texts raised to callers stay short and name no URL.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace orvista::services {

// Text with every appearance of the services key (as given and URL-encoded)
// replaced by "***".
std::string MaskServiceKey(std::string_view Text);

// Writes "orvista: <Line>" (key masked, then escaped and cut as LogText does, at
// 1024 bytes) to the log: standard error unless a sink is set.
void LogServiceLine(std::string_view Line);

// LogServiceLine, but only the first time the process logs this line: for advice
// that would otherwise repeat with every request.
void LogServiceLineOnce(std::string_view Line);
// Lets every once-only line be logged again (for tests, each of which expects a
// process of its own).
void ForgetServiceLinesLoggedOnce();

// Replaces the log's destination (empty: standard error again); for tests and
// programs that keep their own log.
void SetServiceLogSink(std::function<void(const std::string&)> Sink);

} // namespace orvista::services
