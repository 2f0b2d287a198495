// The rules of HTTP/1.1 message syntax that the host applies to every request
// before routing it: the Host header, the request target's form, the Expect
// header, and media types compared as the standard compares them.
#pragma once

#include <string>
#include <string_view>

#include <boost/beast/http/fields.hpp>

namespace orvista::platform::host {

// A request of HTTP/1.1 or later needs exactly one Host header (RFC 9112, 3.2);
// one of HTTP/1.0 may have none, but never two.
bool HasValidHost(const boost::beast::http::fields& AHeader, unsigned AVersion);

// The origin form of a request target: an absolute-form target
// ("http://host:8080/a?b") becomes its path and query ("/a?b", or "/" when it has
// no path); any other target is returned as it is.
std::string OriginForm(std::string_view ATarget);

enum class TExpectation { None, Continue, Unknown };
// What the request's Expect header asks for: nothing, "100-continue" (in any
// case), or something the host cannot meet.
TExpectation ExpectationOf(const boost::beast::http::fields& AHeader);

// Whether a Content-Type value names AType ("type/subtype" in lower case): types
// are compared without regard to case, and parameters and blanks around them do
// not count.
bool IsMediaType(std::string_view AContentType, std::string_view AType);

} // namespace orvista::platform::host
