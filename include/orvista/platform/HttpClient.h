/// @file
/// A small blocking HTTP client, the stand-in for the operating system's and the
/// component library's HTTP services. It follows redirects, asks every cache on the
/// way not to answer, returns the body byte for byte with the status code, and
/// raises nothing: each caller maps a failure to its own error or result.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvista::platform {

/// What an HTTP GET of the web-service client sends besides the URL.
struct THttpGetOptions {
  /// Extra request header lines, each "Name: value". Lines holding a CR or LF are
  /// not sent (they could smuggle further headers); empty lines are ignored.
  std::vector<std::string> Headers;
  /// The User-Agent header; empty sends none.
  std::string UserAgent;
};

/// What an HTTP GET of the web-service client brought back.
struct THttpResult {
  /// True when a whole response arrived, whatever its status.
  bool Reached = false;
  /// When not reached: the transfer library's error code and a readable message
  /// (the message never holds the URL's path or query).
  int ErrorCode = 0;
  /// The readable message of the failure (empty when reached).
  std::string ErrorMessage;
  /// The status of the last response (after redirects); 0 when no status line
  /// arrived. A transfer that breaks off inside the body keeps its status here
  /// while Reached is false.
  long Status = 0;
  /// The body exactly as received (no character decoding). When a transfer fails
  /// part-way, the bytes that did arrive stay here.
  std::string Body;
  /// The URL of the last response, after redirects.
  std::string EffectiveUrl;
  /// The Content-Type of the last response, as sent ("" when none).
  std::string ContentType;

  /// A response with a 2xx status.
  bool Succeeded() const { return Reached && Status >= 200 && Status < 300; }
};

/// A blocking GET of an http or https URL. Timeouts, the largest answer and the
/// lowest speed come from Settings(); proxies from the environment, as the transfer
/// library reads them. An answer larger than the limit stops the transfer at once
/// and fails with ErrorCode CURLE_FILESIZE_EXCEEDED (63), keeping in Body at most the
/// limit's worth; one slower than the lowest speed fails like a timeout. Safe to call from
/// several threads at once; each thread keeps one connection cache of its own.
THttpResult HttpGet(std::string_view Url, const THttpGetOptions& Options = {});

/// A blocking POST of Body to an http or https URL, otherwise as HttpGet; the body's
/// type goes in Options.Headers ("Content-Type: application/json").
THttpResult HttpPost(std::string_view Url, std::string_view Body,
                     const THttpGetOptions& Options = {});

/// While set, every request of the process that is under way, and every one
/// started later, breaks off at once as failed: a stopping server sets it so that
/// no handler waits on a stalled web service past the server's grace period.
void AbortHttpRequests(bool AAbort);

/// The lines of a block of header text cut at CR LF, LF or CR, empty lines dropped:
/// for callers that hold their extra headers as one text.
std::vector<std::string> HeaderLines(std::string_view Block);

} // namespace orvista::platform
