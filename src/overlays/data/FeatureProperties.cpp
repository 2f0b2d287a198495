// The features' properties: kept as JSON text for the events, and each top-level
// property as a column of numbers and texts, which styles read without parsing.
#include <simdjson.h>

#include <cmath>

#include "overlays/data/FeatureSetImpl.h"

namespace orvista {

namespace {
using detail::TPropertyColumn;
namespace dom = simdjson::dom;

// Splits JSON properties into one column per property and answers lookups in them. While features
// are added, AddProperties finds or creates a column by name and Slot lengthens it to the feature;
// FinishColumns, run by Build, evens out the lengths and drops the index used to share texts.
// Readers turn a name into a column number with Column and pass that to Number, Text or Numbers. A
// slot holds a number, a text or neither, with NaN and kNoText marking what is absent.
constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

// Brings the column to hold Feature (earlier features without the property get
// nothing) and returns the slot's position.
size_t Slot(TPropertyColumn& Column, uint32_t Feature) {
  if (Column.Numbers.size() <= Feature) {
    // If feature 5 is the first with this property, the empty column grows to 6 slots, of which 0
    // to 4 stay empty.
    Column.Numbers.resize(Feature + 1, kNoNumber);
    Column.TextRefs.resize(Feature + 1, TPropertyColumn::kNoText);
  }
  return Feature;
}
} // namespace

void TMapFeatureSet::TImpl::AddProperties(uint32_t Feature, std::string_view Json) {
  thread_local dom::parser Parser;
  dom::object Object;
  if (Parser.parse(Json.data(), Json.size(), true).get_object().get(Object) != simdjson::SUCCESS)
    throw EConvertError("TMapFeatureSet: the properties are not a JSON object");
  for (auto [Key, Value] : Object) {
    double Number = kNoNumber;
    std::string Text;
    switch (Value.type()) {
    case dom::element_type::INT64:
    case dom::element_type::UINT64:
    case dom::element_type::DOUBLE:
      Number = double(Value);
      break;
    case dom::element_type::STRING:
      Text = std::string_view(Value);
      break;
    case dom::element_type::BOOL:
      Text = bool(Value) ? "true" : "false";
      break;
    default:
      continue; // null, objects and arrays stay in the text only
    }
    // Columns are numbered by first appearance. A property that is null or nested in every feature
    // never reaches this line and has no column.
    auto [Found, New] = ColumnIndex.try_emplace(std::string(Key), static_cast<int>(Columns.size()));
    if (New) {
      ColumnNames.emplace_back(Key);
      Columns.emplace_back();
    }
    TPropertyColumn& Column = Columns[static_cast<size_t>(Found->second)];
    size_t At = Slot(Column, Feature);
    // Both sides are written, so when a key occurs twice in one object, a later number or text
    // replaces the earlier one.
    Column.Numbers[At] = Number;
    Column.TextRefs[At] = TPropertyColumn::kNoText;
    if (std::isnan(Number)) { // a text
      // Equal texts share an entry: park, lake, park are stored as references 0, 1, 0.
      auto [Known, Added] =
          Column.TextIndex.try_emplace(Text, static_cast<uint32_t>(Column.Texts.size()));
      if (Added) Column.Texts.push_back(std::move(Text));
      Column.TextRefs[At] = Known->second;
    }
  }
}

void TMapFeatureSet::TImpl::FinishColumns() {
  for (auto& Column : Columns) {
    if (!Features.empty()) Slot(Column, static_cast<uint32_t>(Features.size() - 1));
    Column.Numbers.shrink_to_fit();
    Column.TextRefs.shrink_to_fit();
    Column.TextIndex = {};
  }
}

int TMapFeatureSet::Column(std::string_view Property) const {
  auto Found = FImpl->ColumnIndex.find(std::string(Property));
  return Found == FImpl->ColumnIndex.end() ? -1 : Found->second;
}

std::optional<double> TMapFeatureSet::Number(uint32_t Index, int ColumnIndex) const {
  if (ColumnIndex < 0 || static_cast<size_t>(ColumnIndex) >= FImpl->Columns.size())
    return std::nullopt;
  const auto& C = FImpl->Columns[static_cast<size_t>(ColumnIndex)];
  // Before Build a column can be shorter than the feature count, so an index past its end also
  // means no value.
  if (Index >= C.Numbers.size() || std::isnan(C.Numbers[Index])) return std::nullopt;
  return C.Numbers[Index];
}

std::optional<std::string_view> TMapFeatureSet::Text(uint32_t Index, int ColumnIndex) const {
  if (ColumnIndex < 0 || static_cast<size_t>(ColumnIndex) >= FImpl->Columns.size())
    return std::nullopt;
  const auto& C = FImpl->Columns[static_cast<size_t>(ColumnIndex)];
  if (Index >= C.TextRefs.size() || C.TextRefs[Index] == TPropertyColumn::kNoText)
    return std::nullopt;
  // The view points into the set; while features are still being added, a growing Texts can move
  // the string.
  return C.Texts[C.TextRefs[Index]];
}

std::vector<double> TMapFeatureSet::Numbers(int ColumnIndex) const {
  std::vector<double> Out;
  if (ColumnIndex < 0 || static_cast<size_t>(ColumnIndex) >= FImpl->Columns.size()) return Out;
  for (double V : FImpl->Columns[static_cast<size_t>(ColumnIndex)].Numbers)
    if (!std::isnan(V)) Out.push_back(V);
  return Out;
}

} // namespace orvista
