// One request of an alternative provider: the identifying User-Agent, the rate
// limit, and failures worded for the user ("routing service answered 403: key
// rejected", "geocoding service unreachable") with the full detail, URL included,
// only in the server's log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "orvista/platform/HttpClient.h"
#include "orvista/platform/SysUtils.h"
#include "services/providers/RateLimiter.h"

namespace orvista::services {

inline constexpr std::string_view kRoutingService = "routing service";
inline constexpr std::string_view kGeocodingService = "geocoding service";

// A failure of an alternative provider; the message names the service and the cause.
class EServiceError : public platform::Exception {
public:
  EServiceError(const std::string& Message, long Status)
      : platform::Exception(Message), FStatus(Status) {}
  // The HTTP status of the answer (0: none arrived).
  long Status() const { return FStatus; }

private:
  long FStatus;
};

struct TServiceRequest {
  std::string_view Service; // kRoutingService or kGeocodingService
  std::string Url;
  std::vector<std::string> Headers;
  bool Post = false;
  std::string Body; // sent when Post
  TRateLimiter* Limiter = nullptr;
  double RequestsPerSecond = 0;
};

// Sends the request and returns the answer whatever its status. When no answer
// arrives: logs the detail and raises EServiceError "<service> unreachable".
platform::THttpResult SendServiceRequest(const TServiceRequest& Request);

// The usual cause of an HTTP error status, in a few words ("key rejected").
std::string_view StatusCause(long Status);

// Logs "<service> answered <status>: <cause> (<url>: <detail>)" and raises
// EServiceError "<service> answered <status>: <cause>".
[[noreturn]] void FailWithAnswer(const TServiceRequest& Request, long Status,
                                 std::string_view Cause, std::string_view Detail);

// Logs "<message> (<url>: <detail>)" and raises EServiceError with the message, for
// a refusal whose cause is known well enough to be said by itself.
[[noreturn]] void FailWithMessage(const TServiceRequest& Request, long Status,
                                  const std::string& Message, std::string_view Detail);

} // namespace orvista::services
