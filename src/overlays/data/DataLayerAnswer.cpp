// Viewport answers of data layers: the features whose box meets the view and its
// margin, cut to the layer's budget (largest on screen first), simplified for the
// zoom, sent as what the page lacks and what it may drop.
#include "overlays/data/DataLayerAnswer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "overlays/data/FeatureSetImpl.h"
#include "overlays/points/WebMercator.h"

namespace orvista {

namespace {
// A style travels as an array of eight values whose positions carry their meaning, so a change of
// order or count here must be matched by the page module. Out-of-range settings are clamped on the
// way out and the layer's own values stay as they were set.
void AppendStyle(std::string& Out, const TMapDataStyle& S) {
  Out += "[\"";
  AppendColorToHTML(Out, S.FillColor);
  Out += "\",";
  AppendGeneral(Out, std::clamp(S.FillOpacity, 0.0, 1.0));
  Out += ",\"";
  AppendColorToHTML(Out, S.StrokeColor);
  Out += "\",";
  AppendGeneral(Out, std::clamp(S.StrokeOpacity, 0.0, 1.0));
  for (int64_t Value :
       {int64_t{std::clamp(S.StrokeWeight, 0, 64)}, int64_t{S.PointSymbol == psMarker},
        int64_t{std::clamp(S.PointRadius, 1, 64)}, int64_t{S.Visible}}) {
    Out += ',';
    AppendInteger(Out, Value);
  }
  Out += ']';
}

// The style table, then Between, then the hover style (or null).
void AppendStyles(std::string& Out, const TMapDataLayer& Layer, std::string_view Between) {
  Out += '[';
  // An entry's position in this array is the number that StyleIndex gives a feature, so the table
  // goes out whole and in order.
  for (size_t I = 0; I < Layer.StyleTable().size(); ++I) {
    if (I > 0) Out += ',';
    AppendStyle(Out, Layer.StyleTable()[I]);
  }
  Out += ']';
  // Restyle passes a plain comma, as the hover style is its next argument; AppendSettings passes
  // ",hover:" to name it as an object's field.
  Out += Between;
  if (Layer.HasHoverStyle())
    AppendStyle(Out, Layer.HoverStyle());
  else
    Out += "null";
}

// Coordinates go out in steps of about an eighth of a pixel of the zoom, a power of
// two of millionths of a degree.
int32_t Quantum(int Zoom) {
  // The world is 256 * 2^Zoom pixels wide. At zoom 10 a pixel is about 1373 millionths of a
  // degree, an eighth of it 171, and the step 128. From zoom 18 on the eighth falls below 1; the
  // lower bound keeps the step at 1, since AppendFeature divides by it.
  double PixelMicroDegrees = 360e6 / (256 * std::ldexp(1.0, Zoom));
  auto Step = static_cast<uint32_t>(std::max(1.0, PixelMicroDegrees / 8));
  return static_cast<int32_t>(std::bit_floor(Step));
}

// Vertices holds the count at the current tolerance, so that spending the budget in Choose needs
// no second count.
struct TCandidate {
  uint32_t Feature;
  uint32_t Vertices;
  double Size; // the box's larger side, in degrees of longitude
};

// The vertices a part sends: those shown at the tolerance, a ring's closing one left out.
uint32_t ShownVertices(const TMapFeatureSet::TImpl& I, const detail::TPartRecord& Part,
                       float Tolerance) {
  bool Ring = Part.Kind == fpOuterRing || Part.Kind == fpInnerRing;
  uint32_t Count = 0;
  // AppendFeature walks the vertices with the same end and the same strict comparison. Both must
  // change together, or the count it announces no longer matches the pairs that follow.
  for (uint32_t V = Part.First; V < Part.First + Part.Count - (Ring ? 1 : 0); ++V)
    Count += I.Keep[V] > Tolerance;
  return Count;
}

uint32_t ShownVertices(const TMapFeatureSet::TImpl& I, uint32_t Feature, float Tolerance) {
  const auto& R = I.Features[Feature];
  uint32_t Count = 0;
  for (uint32_t P = R.FirstPart; P < R.FirstPart + R.PartCount; ++P)
    Count += ShownVertices(I, I.Parts[P], Tolerance);
  return Count;
}

// The features to show: all within the view and margin when they fit the budget,
// else those of the view alone, largest first, until the budget is spent.
std::vector<uint32_t> Choose(const TMapDataLayer& Layer, const TDataView& View, float Tolerance) {
  const TMapFeatureSet& Set = *Layer.FeatureSet();
  const auto& I = Set.Impl();
  double Width = View.East - View.West;
  // A view across the 180th meridian has its east below its west: from 170 to -170 the difference
  // is -340, and the width 20.
  if (Width < 0) Width += 360;
  double Height = View.North - View.South;
  double Margin = std::clamp(Layer.Margin(), 0.0, 4.0);
  // A negative limit counts as 0; cast as it is, it would become a huge unsigned number and lift
  // the limit.
  const auto MaxFeatures = static_cast<size_t>(std::max(0, Layer.MaxFeatures()));
  const auto MaxVertices = static_cast<size_t>(std::max(0, Layer.MaxVertices()));
  std::vector<uint32_t> Found;
  std::vector<TCandidate> Candidates;
  // The second round runs only when the first one is over budget. If it is over budget too, the
  // candidates left for the selection below are those of the view without its margin.
  for (double Grow : {Margin, 0.0}) {
    Found.clear();
    double West = View.West - Width * Grow, East = View.East + Width * Grow;
    // A view 200 degrees wide with a margin of 0.5 would grow to 400 degrees and overlap itself,
    // so the full circle is queried instead.
    if (Width * (1 + 2 * Grow) >= 360) West = -180, East = 180;
    Set.Query(std::max(-90.0, View.South - Height * Grow), West,
              std::min(90.0, View.North + Height * Grow), East, Found);
    Candidates.clear();
    size_t Total = 0;
    for (uint32_t F : Found) {
      const auto& R = I.Features[F];
      uint32_t N = ShownVertices(I, F, Tolerance);
      Total += N;
      // On a Mercator map a degree of latitude is drawn 1 / cos(latitude) times as long as one of
      // longitude: at 60 degrees north, a box 1 degree high counts as 2. The floor of 0.05 keeps
      // the division bounded near the poles.
      double Lat = std::cos(0.5 * (R.South + R.North) * (std::numbers::pi / 180));
      Candidates.push_back(
          {F, N, std::max<double>(R.East - R.West, (R.North - R.South) / std::max(0.05, Lat))});
    }
    // The list goes back in Query's order, and Update's merge relies on it being ascending.
    if (Found.size() <= MaxFeatures && Total <= MaxVertices) return Found;
  }
  // Equal sizes are ordered by feature number, so the same view gives the same choice again and
  // features don't flicker in and out.
  std::sort(Candidates.begin(), Candidates.end(), [](const TCandidate& A, const TCandidate& B) {
    return A.Size != B.Size ? A.Size > B.Size : A.Feature < B.Feature;
  });
  std::vector<uint32_t> Chosen;
  size_t Vertices = 0;
  // With 100 vertices to spend and candidates of 80, 50 and 15, the first and the third are taken.
  for (const TCandidate& C : Candidates) {
    if (Chosen.size() >= MaxFeatures) break;
    if (Vertices + C.Vertices > MaxVertices) continue; // a smaller one may still fit
    Vertices += C.Vertices;
    Chosen.push_back(C.Feature);
  }
  // Ascending order again: Update merges this list with the held one, and DataFeatureOf searches
  // the held one by bisection.
  std::sort(Chosen.begin(), Chosen.end());
  return Chosen;
}

void AppendFeature(std::string& Out, const TMapFeatureSet::TImpl& I, uint32_t Feature,
                   uint16_t Style, float Tolerance, int32_t Step) {
  const auto& R = I.Features[Feature];
  AppendInteger(Out, Feature);
  Out += ',';
  AppendInteger(Out, Style);
  Out += ',';
  AppendInteger(Out, R.PartCount);
  for (uint32_t P = R.FirstPart; P < R.FirstPart + R.PartCount; ++P) {
    const auto& Part = I.Parts[P];
    bool Ring = Part.Kind == fpOuterRing || Part.Kind == fpInnerRing;
    uint32_t End = Part.First + Part.Count - (Ring ? 1 : 0);
    // The count has to precede the vertices, because the list is flat and has no other mark for
    // where a part ends.
    uint32_t Shown = ShownVertices(I, Part, Tolerance);
    Out += ',';
    AppendInteger(Out, Part.Kind);
    Out += ',';
    AppendInteger(Out, Shown);
    // Starting from zero makes the first vertex of a part absolute without a special case.
    int64_t LastLatitude = 0, LastLongitude = 0;
    for (uint32_t V = Part.First; V < End; ++V) {
      if (!(I.Keep[V] > Tolerance)) continue;
      // Differences are taken between rounded positions, so rounding errors don't add up along a
      // part. With a step of 128, latitudes 1000 and 1100 round to 8 and 9 and go out as 8 and 1.
      int64_t Latitude = std::llround(I.Vertices[V].Latitude / double(Step));
      int64_t Longitude = std::llround(I.Vertices[V].Longitude / double(Step));
      Out += ',';
      AppendInteger(Out, Latitude - LastLatitude);
      Out += ',';
      AppendInteger(Out, Longitude - LastLongitude);
      LastLatitude = Latitude, LastLongitude = Longitude;
    }
  }
}

// A feature with neither text nor number in the column still gets an empty string, which keeps the
// tooltips in step with the added features.
void AppendTooltip(std::string& Out, const TMapFeatureSet& Set, uint32_t Feature, int Column) {
  Out += '"';
  if (auto Text = Set.Text(Feature, Column))
    AppendScriptString(Out, *Text);
  else if (auto Number = Set.Number(Feature, Column))
    AppendGeneral(Out, *Number);
  Out += '"';
}

void Separate(std::string& List) {
  if (!List.empty()) List += ',';
}
} // namespace

bool TDataLayerAccess::Update(std::string_view Name, int Index, TMapDataLayer& Layer,
                              const TDataView& View, bool Reset, std::string& Script) {
  const int Zoom = std::clamp(View.Zoom, 0, TMapFeatureSet::kMaxZoom);
  // AppendSettings leaves the held zoom at -1, which no clamped zoom equals, so the first answer
  // to a new page is a full one.
  if (Layer.FHeldZoom != Zoom) Reset = true; // other simplifications: everything again
  // With nothing held, the merge below lists no removals; the reset flag in the script stands for
  // them.
  if (Reset) {
    Layer.FHeld.clear();
    Layer.FHeldStyles.clear();
  }
  std::vector<uint32_t> Chosen;
  const TMapFeatureSet* Set = Layer.FeatureSet().get();
  std::string Removed, Added, Tooltips;
  auto Tolerance = 0.0f;
  int32_t Step = Quantum(Zoom);
  // Without a set nothing is chosen, and whatever was held ends up among the removals.
  if (Set) {
    Tolerance = static_cast<float>(Set->Impl().ZoomTolerance(Zoom));
    Chosen = Choose(Layer, View, Tolerance);
  }
  int TooltipColumn =
      Set && !Layer.TooltipProperty().empty() ? Set->Column(Layer.TooltipProperty()) : -1;
  bool WithTooltips = Set && !Layer.TooltipProperty().empty();
  std::vector<uint16_t> Styles;
  Styles.reserve(Chosen.size());
  size_t Old = 0;
  const auto& Held = Layer.FHeld;
  // Both lists ascend, so one pass compares them. Held 2, 5, 9 and chosen 5, 7 give: 2 removed, 5
  // kept, 7 added, and 9 removed by the loop after this one.
  for (uint32_t F : Chosen) {
    while (Old < Held.size() && Held[Old] < F) {
      Separate(Removed);
      AppendInteger(Removed, Held[Old++]);
    }
    if (Old < Held.size() && Held[Old] == F) {
      // A kept feature carries over the style number the page was last told, not a fresh one;
      // Restyle finds the difference later by comparing against it.
      Styles.push_back(Layer.FHeldStyles[Old++]);
      continue;
    }
    uint16_t Style = Layer.StyleIndex(F);
    Styles.push_back(Style);
    Separate(Added);
    AppendFeature(Added, Set->Impl(), F, Style, Tolerance, Step);
    if (WithTooltips) {
      Separate(Tooltips);
      if (TooltipColumn >= 0)
        AppendTooltip(Tooltips, *Set, F, TooltipColumn);
      else
        Tooltips += "\"\"";
    }
  }
  for (; Old < Held.size(); ++Old) {
    Separate(Removed);
    AppendInteger(Removed, Held[Old]);
  }
  // Held refers to FHeld, so the swap has to wait until the merge is over. The two lists stay
  // parallel: entry N of one is the style of entry N of the other.
  Layer.FHeld.swap(Chosen);
  Layer.FHeldStyles.swap(Styles);
  Layer.FHeldZoom = Zoom;
  // A reset is sent even when it is empty, since the page may still show features it has to drop.
  if (!Reset && Removed.empty() && Added.empty()) return false;
  // The number rises only with a script that goes out. The page reports it back with its next
  // viewport, and a mismatch there asks for a reset.
  ++Layer.FUpdateNumber;
  Script.assign("OVDataLayers.update(\"");
  AppendScriptString(Script, Name);
  Script += "\",";
  for (int64_t Value : {int64_t{Index}, int64_t{Layer.FUpdateNumber}, int64_t{Zoom}, int64_t{Reset},
                        int64_t{Step}}) {
    AppendInteger(Script, Value);
    Script += ',';
  }
  Script += '[';
  Script += Removed;
  Script += "],[";
  Script += Added;
  Script += "],[";
  Script += Tooltips;
  Script += "]);";
  return true;
}

void TDataLayerAccess::Restyle(std::string_view Name, int Index, TMapDataLayer& Layer,
                               std::string& Script) {
  Script.assign("OVDataLayers.restyle(\"");
  AppendScriptString(Script, Name);
  Script += "\",";
  AppendInteger(Script, Index);
  Script += ',';
  AppendStyles(Script, Layer, ",");
  Script += ",[";
  bool First = true;
  for (size_t H = 0; H < Layer.FHeld.size(); ++H) {
    uint16_t Now = Layer.StyleIndex(Layer.FHeld[H]);
    if (Now == Layer.FHeldStyles[H]) continue;
    // Recorded as if the page already had it, so the caller must send the script, or the feature
    // keeps its old look until it is sent anew.
    Layer.FHeldStyles[H] = Now;
    if (!First) Script += ',';
    First = false;
    AppendInteger(Script, Layer.FHeld[H]);
    Script += ',';
    AppendInteger(Script, Now);
  }
  Script += "]);";
  Layer.FStylesSent = true;
}

void TDataLayerAccess::AppendSettings(std::string& Out, TMapDataLayer& Layer) {
  Out += "{styles:";
  AppendStyles(Out, Layer, ",hover:");
  Out += ",tooltips:";
  Out += Layer.TooltipProperty().empty() ? '0' : '1';
  Out += '}';
  Layer.FStylesSent = true;
  Layer.FHeld.clear(); // a new page holds nothing yet
  Layer.FHeldStyles.clear();
  // These two match a page that has applied nothing: PageUpdateNumber reads 0 for a layer missing
  // from the page's list.
  Layer.FHeldZoom = -1;
  Layer.FUpdateNumber = 0;
}

} // namespace orvista
