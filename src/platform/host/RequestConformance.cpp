/*
 * Checks or normalises single parts of a request's header, each function working from its
 * arguments alone with no shared state.
 */
#include "platform/host/RequestConformance.h"

#include "platform/text/AsciiText.h"

namespace orvista::platform::host {

namespace http = boost::beast::http;

bool HasValidHost(const http::fields& AHeader, unsigned AVersion) {
  const std::size_t Count = AHeader.count(http::field::host);
  return Count == 1 || (Count == 0 && AVersion < 11);
}

std::string OriginForm(std::string_view ATarget) {
  std::size_t Scheme = ATarget.find("://");
  if (ATarget.empty() || ATarget.front() == '/' || Scheme == std::string_view::npos)
    return std::string(ATarget);
  std::string_view Name = ATarget.substr(0, Scheme);
  if (!EqualsNoCase(Name, "http") && !EqualsNoCase(Name, "https")) return std::string(ATarget);
  std::string_view Rest = ATarget.substr(Scheme + 3);
  std::size_t Path = Rest.find_first_of("/?");
  if (Path == std::string_view::npos) return "/";
  // "http://h?q" has an empty path: the origin form is "/?q".
  std::string Origin(Rest[Path] == '?' ? "/" : "");
  Origin.append(Rest.substr(Path));
  return Origin;
}

TExpectation ExpectationOf(const http::fields& AHeader) {
  auto Found = AHeader.find(http::field::expect);
  if (Found == AHeader.end()) return TExpectation::None;
  std::string_view Value(Found->value().data(), Found->value().size());
  // A repeated Expect header gives Unknown, even if every value is "100-continue".
  if (AHeader.count(http::field::expect) == 1 && EqualsNoCase(TrimBlanks(Value), "100-continue"))
    return TExpectation::Continue;
  return TExpectation::Unknown;
}

bool IsMediaType(std::string_view AContentType, std::string_view AType) {
  // "Text/HTML ; charset=x" is cut to "Text/HTML " and trimmed, so it matches "text/html"; without
  // a ';' the whole value is compared.
  return EqualsNoCase(TrimBlanks(AContentType.substr(0, AContentType.find(';'))), AType);
}

} // namespace orvista::platform::host
