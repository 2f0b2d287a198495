// Downloading a URL for the directions request.
#include <curl/curl.h>

#include "orvista/IWOrvistaConst.h"
#include "orvista/platform/HttpClient.h"
#include "orvista/platform/SysUtils.h"
#include "services/providers/ServiceLog.h"

namespace orvista {

std::string HttpsGet(const std::string& Url, const std::string& Headers) {
  platform::THttpGetOptions Options;
  Options.UserAgent = std::string(kHttpsGetUserAgent);
  if (!Headers.empty()) Options.Headers = platform::HeaderLines(Headers);

  platform::THttpResult Result = platform::HttpGet(Url, Options);
  if (Result.Reached) return std::move(Result.Body);
  // An answer over the size limit is not returned cut short: it fails as itself.
  if (Result.ErrorCode == CURLE_FILESIZE_EXCEEDED)
    throw platform::Exception("Cannot read URL " + Url + ": " + Result.ErrorMessage);
  // A response that broke off part-way keeps the bytes that arrived.
  if (Result.Status != 0 && Result.ErrorCode != CURLE_TOO_MANY_REDIRECTS)
    return std::move(Result.Body);
  if (Result.ErrorCode == CURLE_FAILED_INIT)
    throw platform::Exception("Unable to initialize Wininet");
  // The URL may carry the services key: its value is masked.
  throw platform::Exception("Cannot open URL " + services::MaskServiceKey(Url));
}

} // namespace orvista
