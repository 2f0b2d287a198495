// gzip for a finished callback answer, when the browser accepts it.
#pragma once

#include <cstddef>

#include "platform/host/HttpMessage.h"

namespace orvista::platform::host {

// Answers up to this size travel as they are: gzip would save little on them.
inline constexpr std::size_t CompressAnswersFrom = 1024;

// An answer body above CompressAnswersFrom bytes gets "Vary: Accept-Encoding" and,
// when the request's Accept-Encoding accepts gzip, is replaced by its gzip form with
// "Content-Encoding: gzip". Smaller answers are left exactly as they are. Call it
// before prepare_payload().
void CompressAnswer(const THttpRequest& ARequest, THttpResponse& AResponse);

} // namespace orvista::platform::host
