/*
 * Sends one request to a provider and turns failures into a log line and an EServiceError.
 * SendServiceRequest returns whatever answer arrived, even one with an error status, so the caller
 * must judge it. FailWithAnswer words the message and passes it to FailWithMessage, which throws,
 * so neither returns.
 */
#include "services/providers/ProviderExchange.h"

#include "orvista/platform/Settings.h"
#include "services/providers/ServiceLog.h"

namespace orvista::services {

platform::THttpResult SendServiceRequest(const TServiceRequest& Request) {
  // Waits before sending, so requests sharing a limiter also share its pace.
  if (Request.Limiter != nullptr) Request.Limiter->Wait(Request.RequestsPerSecond);
  platform::THttpGetOptions Options;
  Options.UserAgent = platform::Settings()->ServicesUserAgent;
  Options.Headers = Request.Headers;
  platform::THttpResult Reply = Request.Post
                                    ? platform::HttpPost(Request.Url, Request.Body, Options)
                                    : platform::HttpGet(Request.Url, Options);
  if (!Reply.Reached) {
    const std::string Message = std::string(Request.Service) + " unreachable";
    LogServiceLine(Message + " (" + Request.Url + ": " + Reply.ErrorMessage + ")");
    throw EServiceError(Message, Reply.Status);
  }
  return Reply;
}

std::string_view StatusCause(long Status) {
  switch (Status) {
  case 400:
    return "invalid request";
  case 401:
  case 403:
    return "key rejected";
  case 404:
    return "no such service at this address";
  case 429:
    return "quota exceeded";
  default:
    break;
  }
  if (Status >= 500) return "service failure";
  // For a 2xx status the fault can only lie in the body. A 302 falls through to "unexpected
  // answer".
  if (Status >= 200 && Status < 300) return "malformed answer";
  return "unexpected answer";
}

void FailWithAnswer(const TServiceRequest& Request, long Status, std::string_view Cause,
                    std::string_view Detail) {
  FailWithMessage(Request, Status,
                  std::string(Request.Service) + " answered " + platform::IntToStr(Status) + ": " +
                      std::string(Cause),
                  Detail);
}

void FailWithMessage(const TServiceRequest& Request, long Status, const std::string& Message,
                     std::string_view Detail) {
  // The URL and the detail go to the log line only; the exception carries the bare message and the
  // status.
  std::string Line = Message + " (" + Request.Url;
  if (!Detail.empty()) Line.append(": ").append(Detail);
  Line += ")";
  LogServiceLine(Line);
  throw EServiceError(Message, Status);
}

} // namespace orvista::services
