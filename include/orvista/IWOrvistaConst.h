/// @file
/// The HTTP fetch and JSON helpers that the directions feature uses on the server.
/// They hold no state, so any number of threads may call them at once.
#pragma once

#include <string>
#include <string_view>

#include "orvista/IWOrvistaCommon.h"
#include "orvista/IWOrvistaJSON.h"

namespace orvista {

/// The user agent that every directions request announces.
inline constexpr std::string_view kHttpsGetUserAgent =
    "Mozilla/5.001 (windows; U; NT4.0; en-US; rv:1.0) Gecko/25250101";

/// Downloads the body of an http or https URL byte for byte, whatever the status.
/// Headers, when not empty, is a block of extra header lines sent with the request.
/// Redirects are followed and no cache may answer. Fails with Exception
/// "Unable to initialize Wininet" when no client can be set up and
/// "Cannot open URL " + Url when the server cannot be reached; a transfer that breaks
/// off part-way returns the bytes received so far.
std::string HttpsGet(const std::string& Url, const std::string& Headers);

/// The value of the member Name of Object as text: a string's content, a number's
/// literal text, "true", "false" or "null"; empty for an object or an array, for a
/// missing member and for an absent object.
std::string GetJSONProp(const TJSONValue* Object, std::string_view Name);
/// The same text without a copy, valid as long as the object's document.
std::string_view GetJSONPropText(const TJSONValue* Object, std::string_view Name);

/// The value of the member Name of Object (owned by its document), or null when the
/// object is absent, is not an object or has no such member.
const TJSONValue* GetJSONValue(const TJSONValue* Object, std::string_view Name);

/// S cut to its outermost braces: what precedes the first "{" and what follows the
/// last "}" is removed. Without any "}" after the first byte only the first byte
/// remains; an empty S stays empty.
std::string CleanUpJSON(std::string_view S);

} // namespace orvista
