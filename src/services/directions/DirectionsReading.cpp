/*
 * Looks up members of a parsed directions answer and checks their kind before use. Absent members
 * leave the caller's fields as they were; a wrong kind or an unreadable number raises an
 * exception, which ends the reading at that point.
 */
#include "services/directions/DirectionsReading.h"

#include "orvista/IWOrvistaConst.h"

namespace orvista {

namespace {
[[noreturn]] void InvalidCast() {
  throw EInvalidCast("Invalid class typecast");
}
} // namespace

const TJSONValue* ObjectMember(const TJSONValue* jo, std::string_view Name) {
  const TJSONValue* Value = GetJSONValue(jo, Name);
  if (Value != nullptr && !Value->IsObject()) InvalidCast();
  return Value;
}

const TJSONValue* ArrayMember(const TJSONValue* jo, std::string_view Name) {
  const TJSONValue* Value = GetJSONValue(jo, Name);
  if (Value != nullptr && !Value->IsArray()) InvalidCast();
  return Value;
}

const TJSONValue* ObjectElement(const TJSONValue* Array, int32_t Index) {
  const TJSONValue* Element = Array->Items(Index);
  // Unlike an absent member, a null element is an error here.
  if (Element == nullptr || !Element->IsObject()) InvalidCast();
  return Element;
}

void ReadValueAndText(const TJSONValue* jo, std::string_view Name, int32_t& Value,
                      std::string& Text) {
  const TJSONValue* Member = ObjectMember(jo, Name);
  if (Member == nullptr) return;
  // The number is converted from its text, so 1200 is accepted but 1200.0 is refused. A failure
  // leaves both Value and Text unchanged.
  if (Member->Get("value") != nullptr) Value = platform::StrToInt(GetJSONPropText(Member, "value"));
  if (Member->Get("text") != nullptr) Text = GetJSONProp(Member, "text");
}

double CoordinateFromText(std::string_view Text) {
  return platform::StrToFloat(Text, '.');
}

void ReadLocation(const TJSONValue* jo, std::string_view Name, TLocation* Location) {
  const TJSONValue* Member = ObjectMember(jo, Name);
  if (Member == nullptr) return;
  // Latitude is stored before longitude is read, so a bad "lng" leaves the new latitude in place.
  if (Member->Get("lat") != nullptr)
    Location->SetLatitude(CoordinateFromText(GetJSONPropText(Member, "lat")));
  if (Member->Get("lng") != nullptr)
    Location->SetLongitude(CoordinateFromText(GetJSONPropText(Member, "lng")));
}

} // namespace orvista
