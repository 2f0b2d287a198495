// Member reading shared by the route, leg and step readers of a directions answer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaJSON.h"

namespace orvista {

// The member Name of jo when present; it must then be an object (EInvalidCast
// otherwise). Null when absent.
const TJSONValue* ObjectMember(const TJSONValue* jo, std::string_view Name);
// The same for a member that must be an array.
const TJSONValue* ArrayMember(const TJSONValue* jo, std::string_view Name);
// Element Index of an array, which must be an object (EInvalidCast otherwise).
const TJSONValue* ObjectElement(const TJSONValue* Array, int32_t Index);

// A "distance" or "duration" member: its "value" as a 32-bit integer and its "text",
// each only when present. A value that is not an integer raises EConvertError.
void ReadValueAndText(const TJSONValue* jo, std::string_view Name, int32_t& Value,
                      std::string& Text);

// A location member: its "lat" and "lng" as doubles, each only when present, read
// with "." whatever the process's decimal separator.
void ReadLocation(const TJSONValue* jo, std::string_view Name, TLocation* Location);

// A coordinate text read with "."; EConvertError when it is not a number.
double CoordinateFromText(std::string_view Text);

} // namespace orvista
