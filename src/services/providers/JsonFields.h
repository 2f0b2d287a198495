// Lenient member reading over simdjson's DOM for the providers' JSON answers: a
// member that is missing or of another kind reads as absent, since protobuf JSON
// and OSM answers omit defaults and vary between numbers and numeric strings.
#pragma once

#include <simdjson.h>

#include <charconv>
#include <string_view>

namespace orvista::services::json {

using simdjson::dom::element;

// An empty object, standing for a member that is absent: every lookup in it fails.
// (A default-constructed element belongs to no document and must not be read.)
// An empty object and an empty array, standing for members that are absent: every
// lookup in them fails. (Default-constructed DOM values belong to no document and
// must not be read.)
struct TAbsentValues {
  simdjson::dom::parser Parser;
  element Object;
  simdjson::dom::array Array;
  TAbsentValues() {
    simdjson::dom::array Both =
        Parser.parse(std::string_view("[{},[]]")).get_array().value_unsafe();
    Object = Both.at(0).value_unsafe();
    Array = Both.at(1).get_array().value_unsafe();
  }
};

inline const TAbsentValues& AbsentValues() {
  static const TAbsentValues Values;
  return Values;
}

inline element Absent() {
  return AbsentValues().Object;
}

// The member Key of Object; false, with Out the absent value, when there is none.
inline bool Member(element Object, std::string_view Key, element& Out) {
  Out = Absent();
  if (!Object.is_object()) return false;
  auto Found = Object[Key];
  if (Found.error()) return false;
  Out = Found.value_unsafe();
  return true;
}

// A member reached through a path of keys.
inline bool Path(element Object, std::initializer_list<std::string_view> Keys, element& Out) {
  element At = Object;
  for (std::string_view Key : Keys)
    if (!Member(At, Key, At)) return false;
  Out = At;
  return true;
}

inline std::string_view Text(element Object, std::string_view Key) {
  element Value;
  if (!Member(Object, Key, Value) || !Value.is_string()) return {};
  return Value.get_string().value_unsafe();
}

// A number, or a string holding one.
inline bool NumberOf(element Value, double& Out) {
  if (Value.is_number()) {
    Out = Value.get_double().value_unsafe();
    return true;
  }
  if (Value.is_string()) {
    std::string_view S = Value.get_string().value_unsafe();
    auto [End, Ec] = std::from_chars(S.data(), S.data() + S.size(), Out);
    return Ec == std::errc() && End == S.data() + S.size() && !S.empty();
  }
  return false;
}

inline double Number(element Object, std::string_view Key, double Default = 0) {
  element Value;
  double Out = 0;
  if (Member(Object, Key, Value) && NumberOf(Value, Out)) return Out;
  return Default;
}

// The array member Key of Object; false, with Out an empty array, when there is none.
inline bool Array(element Object, std::string_view Key, simdjson::dom::array& Out) {
  Out = AbsentValues().Array;
  element Value;
  if (!Member(Object, Key, Value) || !Value.is_array()) return false;
  Out = Value.get_array().value_unsafe();
  return true;
}

} // namespace orvista::services::json
