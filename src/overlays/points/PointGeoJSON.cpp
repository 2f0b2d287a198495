// Loading points from a GeoJSON FeatureCollection of Points. The collection is
// walked once; each feature is read on its own, so a bad feature is reported with
// the line where it starts and the next one is still read.
#include <simdjson.h>

#include <cmath>

#include "overlays/points/PointFileText.h"

namespace orvista {

namespace {
namespace dom = simdjson::dom;
namespace ondemand = simdjson::ondemand;

// A null counts as no value and leaves Bad alone; anything else that is not a whole number from 0
// up sets Bad, which is never cleared here. 7.0 is taken as 7 through the double branch, while
// 1.5, -1 and the string "7" are refused.
std::optional<uint64_t> WholeNumber(dom::element Value, bool& Bad) {
  if (Value.is_null()) return std::nullopt;
  uint64_t U;
  if (Value.get_uint64().get(U) == simdjson::SUCCESS) return U;
  double D;
  // The 1e19 limit lies below 2^64, about 1.8e19, so the cast to uint64_t is defined; the narrower
  // limits of id and style are checked in AddPointValues.
  if (Value.get_double().get(D) == simdjson::SUCCESS && D >= 0 && D == std::floor(D) && D < 1e19)
    return static_cast<uint64_t>(D);
  Bad = true;
  return std::nullopt;
}

// Returns an empty string when the point was added, else the reason. The elements and string views
// here look into Parser's storage, which its next parse overwrites, so they must be used up before
// returning.
std::string AddFeature(std::string_view Raw, dom::parser& Parser, TMapPointSet& Into) {
  dom::element Feature;
  if (Parser.parse(Raw.data(), Raw.size(), true).get(Feature) != simdjson::SUCCESS)
    return "the feature is not valid JSON";
  std::string_view Type;
  if (Feature["type"].get_string().get(Type) != simdjson::SUCCESS || Type != "Feature")
    return "not a Feature";
  dom::element Geometry;
  if (Feature["geometry"].get(Geometry) != simdjson::SUCCESS || !Geometry.is_object())
    return "the feature has no geometry";
  if (Geometry["type"].get_string().get(Type) != simdjson::SUCCESS || Type != "Point")
    return "the geometry is not a Point";
  dom::array Coordinates;
  // GeoJSON puts longitude first: [4.9, 52.4] is latitude 52.4. A third number, such as a height,
  // is ignored.
  if (Geometry["coordinates"].get_array().get(Coordinates) != simdjson::SUCCESS ||
      Coordinates.size() < 2)
    return "the Point has no [longitude, latitude] coordinates";
  double Longitude, Latitude;
  if (Coordinates.at(0).get_double().get(Longitude) != simdjson::SUCCESS ||
      Coordinates.at(1).get_double().get(Latitude) != simdjson::SUCCESS)
    return "the coordinates are not numbers";

  bool Bad = false;
  std::optional<uint64_t> Id, Style;
  std::string_view Title;
  dom::element Properties, Member;
  bool HasProperties =
      Feature["properties"].get(Properties) == simdjson::SUCCESS && Properties.is_object();
  // An id among the properties wins over the feature's own even when it is null: the feature's id
  // is then not looked at, and the point gets its index as id.
  if (HasProperties && Properties["id"].get(Member) == simdjson::SUCCESS) {
    Id = WholeNumber(Member, Bad);
  } else if (Feature["id"].get(Member) == simdjson::SUCCESS) {
    Id = WholeNumber(Member, Bad);
  }
  // Bad is shared with style below, so it is tested here for the message to name the right member.
  if (Bad) return "id is not a 32-bit unsigned integer";
  if (HasProperties) {
    // name is tried only when title is absent; a null in the member found leaves the title empty.
    if ((Properties["title"].get(Member) == simdjson::SUCCESS ||
         Properties["name"].get(Member) == simdjson::SUCCESS) &&
        !Member.is_null() && Member.get_string().get(Title) != simdjson::SUCCESS)
      return "title is not a string";
    if (Properties["style"].get(Member) == simdjson::SUCCESS) Style = WholeNumber(Member, Bad);
    if (Bad) return "style is not an integer from 0 to 65535";
  }
  return detail::AddPointValues(Latitude, Longitude, Id, Title, Style, Into);
}

// Line numbers of positions in the text, asked for in increasing order.
struct TLineCounter {
  const char* Start;
  const char* At;
  size_t Line = 1;
  // At moves forward only, so all calls together scan the text once. A Where behind At gives the
  // current Line, not its own, which is why Fail compares the two first.
  size_t LineOf(const char* Where) {
    for (; At < Where; ++At)
      if (*At == '\n') ++Line;
    return Line;
  }
};

[[noreturn]] void Fail(simdjson::error_code Error, TLineCounter& Lines, ondemand::document& Doc) {
  const char* Where = nullptr;
  std::string At;
  if (Doc.current_location().get(Where) == simdjson::SUCCESS && Where >= Lines.At)
    At = " at line " + std::to_string(Lines.LineOf(Where));
  throw Exception(std::string("GeoJSON text is not valid") + At + ": " +
                  simdjson::error_message(Error));
}
} // namespace

TPointFileReport ReadPointsGeoJSON(std::string_view Text, TMapPointSet& Into) {
  if (Into.Built()) throw EAssertionFailed("TMapPointSet: no point can be added after Build");
  TPointFileReport Report;
  // The copy gives simdjson the padding it needs after the text. Raw and the line counter both
  // point into it, so their positions can be compared.
  simdjson::padded_string Json(Text);
  ondemand::parser Parser;
  dom::parser FeatureParser;
  TLineCounter Lines{Json.data(), Json.data()};
  ondemand::document Doc;
  if (auto Error = Parser.iterate(Json).get(Doc)) throw Exception(simdjson::error_message(Error));
  ondemand::object Root;
  if (auto Error = Doc.get_object().get(Root)) Fail(Error, Lines, Doc);
  bool Collection = false, HasFeatures = false;
  for (auto Field : Root) {
    std::string_view Key;
    if (auto Error = Field.unescaped_key().get(Key)) Fail(Error, Lines, Doc);
    if (Key == "type") {
      std::string_view Type;
      if (Field.value().get_string().get(Type) == simdjson::SUCCESS)
        Collection = Type == "FeatureCollection";
      continue;
    }
    if (Key != "features") continue;
    ondemand::array Features;
    if (auto Error = Field.value().get_array().get(Features)) Fail(Error, Lines, Doc);
    HasFeatures = true;
    for (auto Element : Features) {
      ondemand::value Value;
      if (auto Error = Element.get(Value)) Fail(Error, Lines, Doc);
      ondemand::object Object;
      std::string_view Raw;
      if (Value.get_object().get(Object) != simdjson::SUCCESS) {
        const char* Where = nullptr;
        size_t Line = Doc.current_location().get(Where) == simdjson::SUCCESS && Where
                          ? Lines.LineOf(Where)
                          : Lines.Line;
        std::string_view Token = Value.raw_json_token();
        (void)Token;
        Report.Errors.push_back({Line, "not a Feature"});
        continue;
      }
      // raw_json moves the walk past the whole object, so the next element can be read whatever
      // AddFeature makes of this one. Raw starts at the feature's opening brace, which gives the
      // reported line.
      if (auto Error = Object.raw_json().get(Raw)) Fail(Error, Lines, Doc);
      size_t Line = Lines.LineOf(Raw.data());
      std::string Problem = AddFeature(Raw, FeatureParser, Into);
      if (Problem.empty()) {
        ++Report.Added;
      } else {
        Report.Errors.push_back({Line, std::move(Problem)});
      }
    }
  }
  // Judged after the walk because type may come after features; points added by then stay in Into
  // when this throws.
  if (!Collection || !HasFeatures)
    throw Exception("GeoJSON text is not a FeatureCollection with a features array");
  return Report;
}

TPointFileReport LoadPointsGeoJSON(const std::string& Path, TMapPointSet& Into) {
  return ReadPointsGeoJSON(detail::ReadWholeFile(Path), Into);
}

} // namespace orvista
