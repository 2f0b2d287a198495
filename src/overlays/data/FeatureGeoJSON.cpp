// Loading features from GeoJSON. The document is walked once on demand; each feature
// is cut out as its own text and read on its own, so a bad feature is reported with
// the line where it starts and the next one is still read.
#include <simdjson.h>

#include <fstream>
#include <iterator>

#include "overlays/data/FeatureSetImpl.h"

namespace orvista {

namespace {
namespace dom = simdjson::dom;
namespace ondemand = simdjson::ondemand;

// Turns GeoJSON text into features of a set and reports those it had to leave out.
// ReadFeaturesGeoJSON passes the text of an object it finds to AddFeature, which parses it with a
// second parser, fills a reused TMapFeature through ReadGeometry and the functions below it, and
// calls Add on the set. These helpers return an empty string for success and otherwise the
// problem, which goes into the report. A fault in the surrounding document throws instead.
constexpr int kMaxCollectionDepth = 8;

// A position is [longitude, latitude] with an optional altitude after them.
bool ReadPosition(dom::element Position, TMapVertex& Out) {
  dom::array Values;
  if (Position.get_array().get(Values) || Values.size() < 2) return false;
  // get returns an error code where zero means success, hence the negation. Whole numbers are
  // converted, so [13, 52] is read too.
  return !Values.at(0).get_double().get(Out.Longitude) &&
         !Values.at(1).get_double().get(Out.Latitude);
}

// One part from an array of positions.
std::string ReadPositions(dom::element List, TMapFeaturePartKind Kind, TMapFeature& Into) {
  dom::array Positions;
  if (List.get_array().get(Positions)) return "the coordinates are not an array of positions";
  // The part is added before its positions are read, so a failure leaves it half filled in Into;
  // AddFeature then returns without adding the feature and clears the parts on its next call.
  auto& Part = Into.Parts.emplace_back();
  Part.Kind = Kind;
  Part.Vertices.reserve(Positions.size());
  for (dom::element Position : Positions)
    if (!ReadPosition(Position, Part.Vertices.emplace_back()))
      return "a position is not [longitude, latitude]";
  return {};
}

// Polygon rings: the first outer, the others holes.
std::string ReadRings(dom::element Rings, TMapFeature& Into) {
  dom::array List;
  if (Rings.get_array().get(List) || List.size() == 0) return "a polygon has no rings";
  TMapFeaturePartKind Kind = fpOuterRing;
  for (dom::element Ring : List) {
    if (auto Problem = ReadPositions(Ring, Kind, Into); !Problem.empty()) return Problem;
    // Three rings thus become one outer and two inner parts. Kind starts over on each call, so a
    // MultiPolygon's polygons get their own outer rings.
    Kind = fpInnerRing;
  }
  return {};
}

std::string ReadGeometry(dom::element Geometry, TMapFeature& Into, int Depth) {
  std::string_view Type;
  if (!Geometry.is_object() || Geometry["type"].get_string().get(Type))
    return "the feature has no geometry";
  if (Type == "GeometryCollection") {
    dom::array Members;
    // The feature's own geometry has depth 0, so eight collections inside one another are read and
    // a ninth is refused, which bounds the recursion.
    if (Depth >= kMaxCollectionDepth) return "geometry collections nested too deeply";
    if (Geometry["geometries"].get_array().get(Members))
      return "a GeometryCollection has no geometries";
    for (dom::element Member : Members)
      if (auto Problem = ReadGeometry(Member, Into, Depth + 1); !Problem.empty()) return Problem;
    return {};
  }
  dom::element Coordinates;
  if (Geometry["coordinates"].get(Coordinates)) return "the geometry has no coordinates";
  dom::array Many;
  bool IsMulti = Type.starts_with("Multi");
  if (IsMulti && Coordinates.get_array().get(Many)) return "the coordinates are not an array";
  // MultiPolygon becomes Polygon here, and ReadOne then runs once per member of the array; the
  // message for an unknown type still names the full Type.
  std::string_view Single = IsMulti ? Type.substr(5) : Type;
  auto ReadOne = [&](dom::element One) -> std::string {
    if (Single == "Point") {
      auto& Part = Into.Parts.emplace_back();
      Part.Kind = fpPoint;
      if (!ReadPosition(One, Part.Vertices.emplace_back()))
        return "a position is not [longitude, latitude]";
      return {};
    }
    if (Single == "LineString") return ReadPositions(One, fpLine, Into);
    if (Single == "Polygon") return ReadRings(One, Into);
    return "unknown geometry type " + std::string(Type);
  };
  if (!IsMulti) return ReadOne(Coordinates);
  for (dom::element One : Many)
    if (auto Problem = ReadOne(One); !Problem.empty()) return Problem;
  return {};
}

// Reads one feature's text into Feature and adds it, or says why it cannot be added.
std::string AddFeature(std::string_view Raw, dom::parser& Parser, TMapFeature& Feature,
                       TMapFeatureSet& Into) {
  dom::element Root;
  // The true lets the parser copy the text into a padded buffer of its own where needed, since Raw
  // is a slice of a larger text. Root stays valid until this parser's next parse.
  if (Parser.parse(Raw.data(), Raw.size(), true).get(Root)) return "the feature is not valid JSON";
  std::string_view Type;
  if (Root["type"].get_string().get(Type) || Type != "Feature") return "not a Feature";
  // Feature is shared by successive calls, so what the last one left must go first; missing or
  // null properties then stay an empty object.
  Feature.Parts.clear();
  Feature.Id.clear();
  Feature.Properties = "{}";
  dom::element Member;
  if (!Root["id"].get(Member) && !Member.is_null()) {
    if (Member.is_string())
      Feature.Id = std::string_view(Member);
    else if (Member.is_number())
      Feature.Id = simdjson::minify(Member);
    else
      return "the id is neither a string nor a number";
  }
  if (!Root["properties"].get(Member) && !Member.is_null()) {
    if (!Member.is_object()) return "the properties are not an object";
    Feature.Properties = simdjson::minify(Member);
  }
  if (Root["geometry"].get(Member) || Member.is_null()) return "the feature has no geometry";
  if (auto Problem = ReadGeometry(Member, Feature, 0); !Problem.empty()) return Problem;
  // A MultiPoint with an empty array or an empty GeometryCollection gets this far without a part.
  if (Feature.Parts.empty()) return "the geometry is empty";
  try {
    Into.Add(Feature);
  } catch (const EConvertError& Error) {
    std::string Text = Error.Message();
    constexpr std::string_view Prefix = "TMapFeatureSet: ";
    if (Text.starts_with(Prefix)) Text.erase(0, Prefix.size());
    return Text;
  }
  return {};
}

// The line of a position in the text; positions are asked for in increasing order.
class TLines {
public:
  explicit TLines(const char* Start) : FAt(Start) {}
  size_t At(const char* Where) {
    while (FAt < Where)
      FLine += *FAt++ == '\n';
    return FLine;
  }

private:
  const char* FAt;
  size_t FLine = 1;
};

[[noreturn]] void Unreadable(simdjson::error_code Error) {
  throw Exception(std::string("GeoJSON text is not valid: ") + simdjson::error_message(Error));
}
} // namespace

TMapFeatureFileReport ReadFeaturesGeoJSON(std::string_view Text, TMapFeatureSet& Into) {
  if (Into.Built()) throw EAssertionFailed("TMapFeatureSet: no feature can be added after Build");
  TMapFeatureFileReport Report;
  // A copy with the padding simdjson needs after the end. The raw slices and Lines point into it,
  // so it has to outlive them.
  simdjson::padded_string Json(Text);
  ondemand::parser Parser;
  ondemand::document Doc;
  if (auto Error = Parser.iterate(Json).get(Doc)) Unreadable(Error);
  std::string_view Type;
  if (auto Error = Doc.find_field_unordered("type").get_string().get(Type)) {
    if (Error == simdjson::NO_SUCH_FIELD || Error == simdjson::INCORRECT_TYPE)
      throw Exception("GeoJSON text is not a FeatureCollection or a Feature");
    Unreadable(Error);
  }
  // Looking for the type moved the cursor into the object; raw_json and the search for the
  // features start from the beginning again.
  Doc.rewind();
  dom::parser FeatureParser;
  TMapFeature Feature;
  TLines Lines(Json.data());
  auto Take = [&](std::string_view Raw) {
    size_t Line = Lines.At(Raw.data());
    std::string Problem = AddFeature(Raw, FeatureParser, Feature, Into);
    if (Problem.empty())
      ++Report.Added;
    else
      Report.Errors.push_back({Line, std::move(Problem)});
  };
  if (Type == "Feature") {
    std::string_view Raw;
    if (auto Error = Doc.raw_json().get(Raw)) Unreadable(Error);
    Take(Raw);
    return Report;
  }
  ondemand::array Features;
  if (Type != "FeatureCollection" || Doc.find_field_unordered("features").get_array().get(Features))
    throw Exception("GeoJSON text is not a FeatureCollection with a features array");
  for (auto Element : Features) {
    ondemand::value Value;
    // A break in the array's own structure ends the reading with an exception; features added
    // before it stay in Into.
    if (auto Error = Element.get(Value)) Unreadable(Error);
    ondemand::object Object;
    std::string_view Raw;
    // An element such as 5 or null has no object text to cut out, so it is reported at its first
    // token and the loop goes on.
    if (Value.get_object().get(Object)) {
      Report.Errors.push_back({Lines.At(Value.raw_json_token().data()), "not a Feature"});
      continue;
    }
    if (auto Error = Object.raw_json().get(Raw)) Unreadable(Error);
    Take(Raw);
  }
  return Report;
}

TMapFeatureFileReport LoadFeaturesGeoJSON(const std::string& Path, TMapFeatureSet& Into) {
  std::ifstream File(Path, std::ios::binary);
  if (!File) throw Exception("cannot read the feature file " + Path);
  std::string Text{std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
  return ReadFeaturesGeoJSON(Text, Into);
}

} // namespace orvista
