// The server side of the point layers: each viewport that the page reports is
// answered in the same callback with one update per layer that changed (what to
// remove, which points and clusters to add), and a click on a point raises
// OnAsyncPointClick with the point's own values.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaPointLayers.h"
#include "orvista/platform/IWApplication.h"
#include "overlays/LayerAttachScript.h"
#include "overlays/ViewFields.h"
#include "overlays/points/PointLayerScript.h"

namespace orvista {

namespace {
using platform::FindParamValue;

using detail::PageUpdateNumber;
using detail::ReadBox;
using detail::ReadValue;

void AppendMicroDegrees(std::string& Out, double Degrees) {
  AppendInteger(Out, std::llround(Degrees * 1e6));
}

struct TView {
  double South, West, North, East;
  int Zoom;
};

// The layer's answer for a view: the box grown by the margin, then cut to the
// layer's element limit (the margin first, then what lies farthest out).
void Answer(const TMapPointLayer& Layer, const TView& View, std::vector<TMapCluster>& Out) {
  const TMapPointSet& Set = *Layer.PointSet();
  double Width = View.East - View.West;
  if (Width < 0) Width += 360;
  double Height = View.North - View.South;
  double Margin = std::clamp(Layer.Margin(), 0.0, 4.0);
  double West = View.West - Width * Margin, East = View.East + Width * Margin;
  if (Width * (1 + 2 * Margin) >= 360) West = -180, East = 180;
  Out.clear();
  Set.Clusters(std::max(-90.0, View.South - Height * Margin), West,
               std::min(90.0, View.North + Height * Margin), East, View.Zoom, Out);
  auto Limit = static_cast<size_t>(std::max(0, Layer.MaxElements()));
  if (Out.size() <= Limit) return;
  Out.clear();
  Set.Clusters(View.South, View.West, View.North, View.East, View.Zoom, Out);
  if (Out.size() <= Limit) return;
  double Latitude = (View.South + View.North) / 2, Longitude = View.West + Width / 2;
  double Scale = std::cos(Latitude * 0.017453292519943295);
  auto Distance = [&](const TMapCluster& C) {
    double DX = std::remainder(C.Longitude - Longitude, 360.0) * Scale;
    double DY = C.Latitude - Latitude;
    return DX * DX + DY * DY;
  };
  std::nth_element(
      Out.begin(), Out.begin() + static_cast<ptrdiff_t>(Limit), Out.end(),
      [&](const TMapCluster& A, const TMapCluster& B) { return Distance(A) < Distance(B); });
  Out.resize(Limit);
}

// Compares the answer with what the page holds and, when anything differs, builds
// the update: OVPointLayers.update(name, layer, number, reset, [removed keys],
// [key, lat, lon, style ...], [key, lat, lon, count, south, west, north, east ...]).
// Coordinates are in millionths of a degree.
bool BuildUpdate(std::string_view H, int Index, TMapPointLayer& Layer, bool Reset,
                 std::vector<TMapCluster>& Answer, std::vector<uint64_t>& Held, uint32_t& Number,
                 std::string& Script) {
  std::sort(Answer.begin(), Answer.end(),
            [](const TMapCluster& A, const TMapCluster& B) { return A.Key < B.Key; });
  std::string Removed, Points, Clusters;
  size_t Old = 0;
  std::vector<uint64_t> Now;
  Now.reserve(Answer.size());
  auto Separate = [](std::string& List) {
    if (!List.empty()) List += ',';
  };
  for (const auto& C : Answer) {
    Now.push_back(C.Key);
    while (Old < Held.size() && Held[Old] < C.Key) {
      Separate(Removed);
      AppendInteger(Removed, static_cast<int64_t>(Held[Old++]));
    }
    if (Old < Held.size() && Held[Old] == C.Key) {
      ++Old;
      continue;
    }
    std::string& List = C.IsCluster() ? Clusters : Points;
    Separate(List);
    AppendInteger(List, static_cast<int64_t>(C.Key));
    List += ',';
    AppendMicroDegrees(List, C.Latitude);
    List += ',';
    AppendMicroDegrees(List, C.Longitude);
    List += ',';
    if (C.IsCluster()) {
      AppendInteger(List, C.Count);
      for (double Edge : {C.South, C.West, C.North, C.East}) {
        List += ',';
        AppendMicroDegrees(List, Edge);
      }
    } else {
      AppendInteger(List, C.Style);
    }
  }
  for (; Old < Held.size(); ++Old) {
    Separate(Removed);
    AppendInteger(Removed, static_cast<int64_t>(Held[Old]));
  }
  Held.swap(Now);
  if (!Reset && Removed.empty() && Points.empty() && Clusters.empty()) return false;
  (void)Layer;
  ++Number;
  Script.assign("OVPointLayers.update(\"");
  AppendScriptString(Script, H);
  Script += "\",";
  AppendInteger(Script, Index);
  Script += ',';
  AppendInteger(Script, Number);
  Script += Reset ? ",1,[" : ",0,[";
  Script += Removed;
  Script += "],[";
  Script += Points;
  Script += "],[";
  Script += Clusters;
  Script += "]);";
  return true;
}
} // namespace

void TOrvista::DoOnAsyncPointLayerView(TStrings* EventParams) {
  std::string_view BoxText, ZoomText, Numbers;
  double Box[4];
  TView View;
  if (!EventParams || !FindParamValue(*EventParams, "PointBounds", BoxText) ||
      !FindParamValue(*EventParams, "PointZoom", ZoomText) || !ReadBox(BoxText, Box) ||
      !ReadValue(ZoomText, View.Zoom))
    return; // not a view the page module sends
  FindParamValue(*EventParams, "PointUpdates", Numbers);
  View.South = Box[0], View.West = Box[1], View.North = Box[2], View.East = Box[3];
  View.Zoom = std::clamp(View.Zoom, 0, TMapPointSet::kMaxZoom);
  std::vector<TMapCluster> Elements;
  std::string Script;
  for (int Index = 0; Index < FPointLayers->Count(); ++Index) {
    TMapPointLayer& Layer = *FPointLayers->GetItem(Index);
    // A page that missed an update (a lost answer) starts again from nothing.
    bool Reset = PageUpdateNumber(Numbers, Index) != Layer.FUpdateNumber;
    if (Reset) Layer.FHeld.clear();
    Elements.clear();
    if (Layer.PointSet()) Answer(Layer, View, Elements);
    if (BuildUpdate(HTMLName(), Index, Layer, Reset, Elements, Layer.FHeld, Layer.FUpdateNumber,
                    Script))
      ExecJScript(std::move(Script));
  }
  // The page sends its next viewport only after this, so its update numbers always
  // match the ones sent.
  Script.assign("OVPointLayers.done(\"");
  AppendScriptString(Script, HTMLName());
  Script += "\");";
  ExecJScript(std::move(Script));
}

void TOrvista::DoOnAsyncPointClick(TStrings* EventParams) {
  std::string_view LayerText, KeyText;
  int Index = -1;
  uint64_t Key = 0;
  if (!EventParams || !FindParamValue(*EventParams, "PointLayer", LayerText) ||
      !FindParamValue(*EventParams, "PointKey", KeyText) || !ReadValue(LayerText, Index) ||
      !ReadValue(KeyText, Key) || Index < 0 || Index >= FPointLayers->Count())
    return;
  const TMapPointLayer& Layer = *FPointLayers->GetItem(Index);
  // Only a point that the page was sent can be clicked.
  if (!Layer.PointSet() || Key >= Layer.PointSet()->Count() ||
      !std::binary_search(Layer.HeldKeys().begin(), Layer.HeldKeys().end(), Key))
    return;
  auto Point = static_cast<uint32_t>(Key);
  const TMapPointSet& Set = *Layer.PointSet();
  if (OnAsyncPointClick)
    OnAsyncPointClick(this, EventParams, Index, Set.UserId(Point), Set.Latitude(Point),
                      Set.Longitude(Point));
}

namespace detail {

std::string PointLayerAttachScript(const TOrvista& Map) {
  std::string Out = LayerAttachHead("OVPointLayers", Map);
  Out += '[';
  for (int Index = 0; Index < Map.PointLayers()->Count(); ++Index) {
    const TMapPointLayer& L = *Map.PointLayers()->GetItem(Index);
    if (Index > 0) Out += ',';
    Out += "{pointColor:\"";
    AppendColorToHTML(Out, L.PointColor());
    Out += "\",pointBorderColor:\"";
    AppendColorToHTML(Out, L.PointBorderColor());
    Out += "\",pointRadius:";
    AppendInteger(Out, std::clamp(L.PointRadius(), 1, 64));
    Out += ",clusterColor:\"";
    AppendColorToHTML(Out, L.ClusterColor());
    Out += "\",clusterTextColor:\"";
    AppendColorToHTML(Out, L.ClusterTextColor());
    Out += "\",styleColors:[";
    for (size_t S = 0; S < L.StyleColors().size(); ++S) {
      if (S > 0) Out += ',';
      Out += '"';
      AppendColorToHTML(Out, L.StyleColors()[S]);
      Out += '"';
    }
    Out += "]}";
  }
  Out += "]);\r";
  return Out;
}

} // namespace detail

} // namespace orvista
