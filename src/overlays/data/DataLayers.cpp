// Data layers' settings and styles: the style table the page is sent, and which of
// its entries each feature is drawn with (its own style, the first equality rule
// that matches, its numeric class, or the layer's style).
#include <algorithm>
#include <charconv>
#include <cmath>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaDataLayers.h"

namespace orvista {

namespace {
// Style numbers are uint16_t. RebuildStyles stops adding styles of single features at this table
// size, so the highest number it gives them is 65534.
constexpr size_t kMaxStyles = 65535;

// Each of the three low bytes is mixed on its own and rounded: 0 and 255 at T = 0.5 give 128. T
// has to lie between 0 and 1, or a channel could spill into its neighbour.
TColor Blend(TColor From, TColor To, double T) {
  TColor Out = 0;
  for (int Shift = 0; Shift < 24; Shift += 8) {
    double A = (From >> Shift) & 0xFF, B = (To >> Shift) & 0xFF;
    Out |= static_cast<TColor>(std::lround(A + (B - A) * T)) << Shift;
  }
  return Out;
}

// Breaks are the inclusive upper bounds of all classes but the last, so Count classes have Count -
// 1 of them. Values is taken by value because it gets sorted here. A column without numbers yields
// no breaks.
std::vector<double> ClassBreaksOf(const TMapStyleClasses& Classes, std::vector<double> Values) {
  const auto Count = static_cast<size_t>(Classes.Count);
  if (Classes.Method == cmFixedBreaks) return Classes.Breaks;
  std::vector<double> Breaks;
  if (Values.empty()) return Breaks;
  std::sort(Values.begin(), Values.end());
  for (size_t K = 1; K < Count; ++K) {
    if (Classes.Method == cmQuantile) {
      // The values 1 to 10 in four classes break at 2, 5 and 7. With fewer values than classes the
      // division can give 0, and the lower bound of 1 keeps At - 1 from wrapping.
      size_t At = std::max<size_t>(1, K * Values.size() / Count);
      Breaks.push_back(Values[At - 1]);
    } else {
      // Equal steps between the smallest and largest value: 0 to 100 in four classes breaks at 25,
      // 50 and 75.
      Breaks.push_back(Values.front() + (Values.back() - Values.front()) * static_cast<double>(K) /
                                            static_cast<double>(Count));
    }
  }
  return Breaks;
}
} // namespace

TMapDataLayer::TMapDataLayer(TCollection* Collection) : TCollectionItem(Collection) {
  // Gives the table its entry 0, the layer's style, which StyleIndex falls back on even before a
  // set is there.
  RebuildStyles();
}
TMapDataLayer::~TMapDataLayer() = default;

// A null set is accepted and empties the layer. An unbuilt one is refused before anything has
// changed.
void TMapDataLayer::SetFeatureSet(std::shared_ptr<const TMapFeatureSet> Value) {
  if (Value && !Value->Built())
    throw EAssertionFailed("TMapDataLayer: the feature set is not built");
  FFeatureSet = std::move(Value);
  // The page still shows the old set's features: numbering past the page's last
  // update makes the next answer start it again from nothing.
  FHeld.clear();
  FHeldStyles.clear();
  ++FUpdateNumber;
  // Rule columns, class breaks and the styles of single features are all looked up in the set, so
  // they must be worked out again for the new one.
  StylesChanged();
}

TMapFeatureFileReport TMapDataLayer::LoadGeoJSON(std::string_view Text,
                                                 const TMapFeatureSetOptions& Options) {
  TMapFeatureSet Set;
  TMapFeatureFileReport Report = ReadFeaturesGeoJSON(Text, Set);
  // Building has to come before SetFeatureSet, which refuses an unbuilt set. As the layer is
  // touched last, an exception while reading or building leaves its old set in place.
  Set.Build(Options);
  SetFeatureSet(std::make_shared<const TMapFeatureSet>(std::move(Set)));
  return Report;
}

TMapFeatureFileReport TMapDataLayer::LoadGeoJSONFile(const std::string& Path,
                                                     const TMapFeatureSetOptions& Options) {
  TMapFeatureSet Set;
  TMapFeatureFileReport Report = LoadFeaturesGeoJSON(Path, Set);
  Set.Build(Options);
  SetFeatureSet(std::make_shared<const TMapFeatureSet>(std::move(Set)));
  return Report;
}

void TMapDataLayer::SetStyle(const TMapDataStyle& Value) {
  FStyle = Value;
  StylesChanged();
}

void TMapDataLayer::SetRules(std::vector<TMapStyleRule> Value) {
  FRules = std::move(Value);
  StylesChanged();
}

// An empty property name turns the classes off, and the other fields then go unchecked. The checks
// come before the assignment, so a refused value leaves the old classes standing.
void TMapDataLayer::SetClasses(const TMapStyleClasses& Value) {
  if (!Value.Property.empty()) {
    if (Value.Count < 1 || Value.Count > 32)
      throw EAssertionFailed("TMapDataLayer: classes count from 1 to 32");
    // Four classes need three finite breaks. Equal neighbours pass as sorted; the class between
    // them then stays empty.
    if (Value.Method == cmFixedBreaks &&
        (Value.Breaks.size() != static_cast<size_t>(Value.Count) - 1 ||
         !std::is_sorted(Value.Breaks.begin(), Value.Breaks.end()) ||
         std::any_of(Value.Breaks.begin(), Value.Breaks.end(),
                     [](double B) { return !std::isfinite(B); })))
      throw EAssertionFailed("TMapDataLayer: fixed classes need Count - 1 ascending breaks");
    // An empty ramp is allowed: RebuildStyles then blends the colours from FromColor to ToColor.
    if (!Value.Ramp.empty() && Value.Ramp.size() != static_cast<size_t>(Value.Count))
      throw EAssertionFailed("TMapDataLayer: a ramp has one colour per class");
  }
  FClasses = Value;
  StylesChanged();
}

void TMapDataLayer::SetHoverStyle(const TMapDataStyle& Value) {
  FHoverStyle = Value;
  FHasHoverStyle = true;
  StylesChanged();
}

void TMapDataLayer::ClearHoverStyle() {
  FHasHoverStyle = false;
  StylesChanged();
}

// The style is stored under the feature's id, not its number, so it also applies to a later set
// that has the same id. Without a set, or with an id the set lacks, nothing is stored and the
// result is false.
bool TMapDataLayer::SetFeatureStyle(std::string_view FeatureId, const TMapDataStyle& Value) {
  if (!FFeatureSet) return false;
  bool Found = false;
  for (uint32_t F = 0; F < FFeatureSet->Count() && !Found; ++F)
    Found = FFeatureSet->Id(F) == FeatureId;
  if (!Found) return false;
  auto Same = [&](const auto& Entry) { return Entry.first == FeatureId; };
  auto Known = std::find_if(FFeatureStyles.begin(), FFeatureStyles.end(), Same);
  if (Known != FFeatureStyles.end())
    Known->second = Value;
  else
    FFeatureStyles.emplace_back(std::string(FeatureId), Value);
  StylesChanged();
  return true;
}

// No set is needed here, so a style left over from an earlier set can still be removed.
bool TMapDataLayer::ClearFeatureStyle(std::string_view FeatureId) {
  auto Same = [&](const auto& Entry) { return Entry.first == FeatureId; };
  auto Known = std::find_if(FFeatureStyles.begin(), FFeatureStyles.end(), Same);
  if (Known == FFeatureStyles.end()) return false;
  FFeatureStyles.erase(Known);
  StylesChanged();
  return true;
}

// The style table doesn't depend on tooltips, so no restyling is sent; the new texts go out with
// the next viewport answer.
void TMapDataLayer::SetTooltipProperty(std::string Value) {
  FTooltipProperty = std::move(Value);
  // Tooltips travel with the features: the page gets them again from nothing.
  ++FUpdateNumber;
  FHeld.clear();
  FHeldStyles.clear();
}

void TMapDataLayer::StylesChanged() {
  // The order matters: Changed can lead straight to Restyle, which reads the rebuilt table and
  // sets FStylesSent. Clearing the flag after that would send the same styles again.
  RebuildStyles();
  FStylesSent = false;
  Changed(false); // the map sends the new styles when a callback is running
}

// The table holds the layer's style, the rules, the classes and then the styles of single
// features. With two rules and three classes, the rules are 1 and 2, the classes 3 to 5, and the
// first feature style is 6. StyleIndex computes its results from this layout.
void TMapDataLayer::RebuildStyles() {
  const TMapFeatureSet* Set = FFeatureSet.get();
  FStyleTable.assign(1, FStyle);
  FRuleColumns.clear();
  FRuleNumbers.clear();
  for (const TMapStyleRule& Rule : FRules) {
    // A rule gets its entry even when the set lacks its column, so that rule R stays at 1 + R.
    FStyleTable.push_back(Rule.Style);
    FRuleColumns.push_back(Set ? Set->Column(Rule.Property) : -1);
    // NAN equals nothing, so a rule whose value isn't wholly a number, such as "12a", can't match
    // a numeric property.
    double Number = NAN;
    auto [End, Error] =
        std::from_chars(Rule.Value.data(), Rule.Value.data() + Rule.Value.size(), Number);
    FRuleNumbers.push_back(
        Error == std::errc() && End == Rule.Value.data() + Rule.Value.size() ? Number : NAN);
  }
  FClassColumn = Set && !FClasses.Property.empty() ? Set->Column(FClasses.Property) : -1;
  FBreaks.clear();
  // Without the column no class entries are added, and StyleIndex skips the classes on the same
  // condition.
  if (FClassColumn >= 0) {
    FBreaks = ClassBreaksOf(FClasses, Set->Numbers(FClassColumn));
    for (int32_t K = 0; K < FClasses.Count; ++K) {
      TMapDataStyle Class = FStyle;
      // Three classes blend at 0, 0.5 and 1. A single class takes the start colour, which also
      // avoids dividing by zero.
      double T = FClasses.Count > 1 ? static_cast<double>(K) / (FClasses.Count - 1) : 0;
      Class.FillColor = FClasses.Ramp.empty() ? Blend(FClasses.FromColor, FClasses.ToColor, T)
                                              : FClasses.Ramp[static_cast<size_t>(K)];
      FStyleTable.push_back(Class);
    }
  }
  FOwnStyle.clear();
  for (const auto& [Id, Style] : FFeatureStyles) {
    // Ids can only be resolved against a set. Once the table is full, the remaining features keep
    // the style of their rule, class or layer.
    if (!Set || FStyleTable.size() >= kMaxStyles) break;
    auto Entry = static_cast<uint16_t>(FStyleTable.size());
    FStyleTable.push_back(Style);
    for (uint32_t F = 0; F < Set->Count(); ++F)
      if (Set->Id(F) == Id) FOwnStyle[F] = Entry;
  }
}

uint16_t TMapDataLayer::StyleIndex(uint32_t Feature) const {
  if (!FOwnStyle.empty()) {
    auto Own = FOwnStyle.find(Feature);
    if (Own != FOwnStyle.end()) return Own->second;
  }
  const TMapFeatureSet* Set = FFeatureSet.get();
  if (!Set) return 0;
  for (size_t R = 0; R < FRules.size(); ++R) {
    int Column = FRuleColumns[R];
    if (Column < 0) continue;
    auto Text = Set->Text(Feature, Column);
    // The number is asked for only when there is no text. Text must equal the rule's value
    // exactly, while numbers compare by value, so a rule "7.0" matches the number 7.
    auto Number = Text ? std::nullopt : Set->Number(Feature, Column);
    if ((Text && *Text == FRules[R].Value) || (Number && *Number == FRuleNumbers[R]))
      return static_cast<uint16_t>(1 + R);
  }
  if (FClassColumn >= 0) {
    if (auto Value = Set->Number(Feature, FClassColumn)) {
      // The first break not below the value gives the class. With breaks 2, 5 and 7, the value 5
      // falls in class 1 and 8 in class 3, the last.
      auto Class = static_cast<size_t>(std::lower_bound(FBreaks.begin(), FBreaks.end(), *Value) -
                                       FBreaks.begin());
      // A single class has no breaks, and every number falls in class 0. With more classes, an
      // empty break list leaves the feature to the layer's style.
      if (!FBreaks.empty() || FClasses.Count == 1)
        return static_cast<uint16_t>(1 + FRules.size() + Class);
    }
  }
  return 0;
}

void TMapDataLayer::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TMapDataLayer*>(Source);
  if (!Other) {
    TCollectionItem::Assign(Source);
    return;
  }
  // The fields are copied without their setters, so the table is rebuilt once, by SetFeatureSet at
  // the end. The set itself is shared, not copied. What the page holds belongs to this layer and
  // isn't taken from the other.
  FStyle = Other->FStyle;
  FRules = Other->FRules;
  FClasses = Other->FClasses;
  FHasHoverStyle = Other->FHasHoverStyle;
  FHoverStyle = Other->FHoverStyle;
  FFeatureStyles = Other->FFeatureStyles;
  FTooltipProperty = Other->FTooltipProperty;
  FMargin = Other->FMargin;
  FMaxFeatures = Other->FMaxFeatures;
  FMaxVertices = Other->FMaxVertices;
  SetFeatureSet(Other->FFeatureSet);
}

// Counts the layer object and its two held lists by capacity; the shared feature set and the style
// table's storage are left out.
size_t TMapDataLayer::ViewStateBytes() const {
  return sizeof(*this) + FHeld.capacity() * sizeof(uint32_t) +
         FHeldStyles.capacity() * sizeof(uint16_t);
}

TMapDataLayers::TMapDataLayers(TOrvista* AOrvista)
    : TOwnedCollection(AOrvista), FOrvista(AOrvista) {}

void TMapDataLayers::Update(platform::TCollectionItem* Item) {
  // The cast relies on this collection holding nothing but data layers.
  if (FOrvista && Item) FOrvista->DataLayerStylesChanged(*static_cast<TMapDataLayer*>(Item));
}

TMapDataLayer* TMapDataLayers::Add(std::shared_ptr<const TMapFeatureSet> Set) {
  TMapDataLayer* Layer = Add();
  Layer->SetFeatureSet(std::move(Set));
  return Layer;
}

TMapHeatmapLayer::TMapHeatmapLayer(TCollection* Collection) : TCollectionItem(Collection) {}
TMapHeatmapLayer::~TMapHeatmapLayer() = default;

// Unlike a data layer, this one has no held state to clear: each viewport is answered with a whole
// new grid.
void TMapHeatmapLayer::SetHeatmapSet(std::shared_ptr<const TMapHeatmapSet> Value) {
  if (Value && !Value->Built())
    throw EAssertionFailed("TMapHeatmapLayer: the heatmap set is not built");
  FHeatmapSet = std::move(Value);
}

// The power of two nearest to half the radius, from 1 to 64. A radius of 25 gives 12.5, which is
// closer to 16 than to 8; a radius of 24 gives 12, a tie, which goes to the smaller 8.
int32_t TMapHeatmapLayer::CellPixels() const {
  double Half = std::clamp(FRadius / 2.0, 1.0, 64.0);
  int32_t Cell = 1;
  while (Cell * 2 <= Half)
    Cell *= 2;
  return Half - Cell > Cell * 2 - Half ? Cell * 2 : Cell;
}

void TMapHeatmapLayer::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TMapHeatmapLayer*>(Source);
  if (!Other) {
    TCollectionItem::Assign(Source);
    return;
  }
  // Both layers then share one heatmap set, while the settings are copies of their own.
  FHeatmapSet = Other->FHeatmapSet;
  FRadius = Other->FRadius;
  FBlur = Other->FBlur;
  FMaxIntensity = Other->FMaxIntensity;
  FMinOpacity = Other->FMinOpacity;
  FGradient = Other->FGradient;
}

TMapHeatmapLayers::TMapHeatmapLayers(TOrvista* AOrvista)
    : TOwnedCollection(AOrvista), FOrvista(AOrvista) {}

TMapHeatmapLayer* TMapHeatmapLayers::Add(std::shared_ptr<const TMapHeatmapSet> Set) {
  TMapHeatmapLayer* Layer = Add();
  Layer->SetHeatmapSet(std::move(Set));
  return Layer;
}

} // namespace orvista
