// Reading one member of a parsed JSON object.
#include "orvista/IWOrvistaConst.h"
#include "services/json/JSONValueText.h"

namespace orvista {

const TJSONValue* GetJSONValue(const TJSONValue* Object, std::string_view Name) {
  // A null Object gives null, so a lookup can be applied directly to the result of another one.
  return Object == nullptr ? nullptr : Object->Get(Name);
}

std::string GetJSONProp(const TJSONValue* Object, std::string_view Name) {
  return std::string(GetJSONPropText(Object, Name));
}

// The view points into the document's own string storage, or at a literal, so it must not outlive
// the document; GetJSONProp returns a copy instead. A missing member and an empty string both read
// as empty.
std::string_view GetJSONPropText(const TJSONValue* Object, std::string_view Name) {
  return JSONValueText(GetJSONValue(Object, Name));
}

std::string_view JSONValueText(const TJSONValue* Value) {
  if (Value == nullptr) return {};
  switch (Value->Kind()) {
  case jkString:
  case jkNumber:
    return Value->Text();
  case jkTrue:
    return "true";
  case jkFalse:
    return "false";
  case jkNull:
    return "null";
  default:
    return {};
  }
}

} // namespace orvista
