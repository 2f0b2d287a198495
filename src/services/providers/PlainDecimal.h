// Numbers in the requests of the alternative providers. Their servers read plain
// decimals only: OSRM refuses "1E-7" in a coordinate path as a malformed query.
#pragma once

#include <string>

namespace orvista::services {

// The value as a plain decimal, never with an exponent: the general decimal form
// wherever that is fixed notation, and below 0.00001 twelve decimals at most
// (trailing zeros removed), far finer than any position needs. "0" for 0, for
// values that round to it and for values that are not finite.
std::string PlainDecimal(double Value);

} // namespace orvista::services
