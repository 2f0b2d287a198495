// Reading one character of UTF-8 text, for the writers that must know where a
// character ends and whether it is well-formed.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvista::platform {

// The length (1 to 4) of the well-formed UTF-8 sequence at Text[Pos], with its code
// point in Code; 0 when the bytes there are ill-formed (an overlong form, a
// surrogate, a value above U+10FFFF, a stray or missing continuation byte). Bad is
// then the length of the maximal invalid subpart there (at least 1): the bytes that
// one U+FFFD stands for, as decoders show them.
std::size_t UTF8SequenceAt(std::string_view Text, std::size_t Pos, char32_t& Code,
                           std::size_t& Bad);

} // namespace orvista::platform
