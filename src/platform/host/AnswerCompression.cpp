/*
 * Swaps a large answer body for its gzip form when the request allows it.
 */
#include "platform/host/AnswerCompression.h"

#include "platform/host/Gzip.h"

namespace orvista::platform::host {

namespace http = boost::beast::http;

void CompressAnswer(const THttpRequest& ARequest, THttpResponse& AResponse) {
  if (AResponse.body().size() <= CompressAnswersFrom) return;
  // Set before the gzip check, so that uncompressed answers also tell caches that the body depends
  // on this request header.
  AResponse.set(http::field::vary, "Accept-Encoding");
  auto Accepted = ARequest[http::field::accept_encoding];
  if (!AcceptsGzip(std::string_view(Accepted.data(), Accepted.size()))) return;
  AResponse.body() = GzipCompress(AResponse.body());
  AResponse.set(http::field::content_encoding, "gzip");
}

} // namespace orvista::platform::host
