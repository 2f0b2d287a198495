// The server side of the data and heatmap layers: each viewport that the page
// reports is answered in the same callback with one update per data layer that
// changed and one grid per heatmap layer; a click on a feature raises
// OnAsyncFeatureClick with the feature's id and properties, and the pointer entering
// and leaving one raises OnAsyncFeatureMouseEnter and OnAsyncFeatureMouseExit.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaDataLayers.h"
#include "orvista/platform/IWApplication.h"
#include "overlays/LayerAttachScript.h"
#include "overlays/ViewFields.h"
#include "overlays/data/DataLayerAnswer.h"
#include "overlays/data/DataLayerScript.h"

namespace orvista {

namespace {
using platform::FindParamValue;

using detail::ReadValue;

// The view from the page's two fields, its latitudes kept on the globe.
bool ReadView(TStrings& Params, TDataView& View) {
  std::string_view BoxText, Zoom;
  double Box[4];
  if (!FindParamValue(Params, "DataBounds", BoxText) || !FindParamValue(Params, "DataZoom", Zoom) ||
      !ReadValue(Zoom, View.Zoom) || !detail::ReadBox(BoxText, Box))
    return false;
  View.South = std::clamp(Box[0], -90.0, 90.0);
  View.West = Box[1];
  View.North = std::clamp(Box[2], View.South, 90.0);
  View.East = Box[3];
  View.Zoom = std::clamp(View.Zoom, 0, TMapFeatureSet::kMaxZoom);
  return true;
}
} // namespace

void TOrvista::DoOnAsyncDataLayerView(TStrings* EventParams) {
  TDataView View{};
  if (!EventParams || !ReadView(*EventParams, View)) return; // not a view the page module sends
  std::string_view Numbers;
  FindParamValue(*EventParams, "DataUpdates", Numbers);
  std::string Script;
  for (int Index = 0; Index < FDataLayers->Count(); ++Index) {
    TMapDataLayer& Layer = *FDataLayers->GetItem(Index);
    if (!TDataLayerAccess::StylesSent(Layer)) {
      TDataLayerAccess::Restyle(HTMLName(), Index, Layer, Script);
      ExecJScript(std::move(Script));
    }
    // A page that missed an update (a lost answer) starts again from nothing.
    bool Reset = detail::PageUpdateNumber(Numbers, Index) != Layer.UpdateNumber();
    if (TDataLayerAccess::Update(HTMLName(), Index, Layer, View, Reset, Script))
      ExecJScript(std::move(Script));
  }
  TMapHeatmapGrid Grid;
  for (int Index = 0; Index < FHeatmapLayers->Count(); ++Index) {
    try {
      HeatmapUpdateScript(HTMLName(), Index, *FHeatmapLayers->GetItem(Index), View, Grid, Script);
      ExecJScript(std::move(Script));
    } catch (const EAssertionFailed&) {
      // A view too large for its cells (not one a real page reports): no grid.
    }
  }
  // The page sends its next viewport only after this, so its update numbers always
  // match the ones sent.
  Script.assign("OVDataLayers.done(\"");
  AppendScriptString(Script, HTMLName());
  Script += "\");";
  ExecJScript(std::move(Script));
}

// The layer and feature that a pointer event names, when the page was sent them.
const TMapDataLayer* TOrvista::DataFeatureOf(TStrings* EventParams, int& Index,
                                             uint32_t& Feature) const {
  std::string_view LayerText, FeatureText;
  if (!EventParams || !FindParamValue(*EventParams, "DataLayer", LayerText) ||
      !FindParamValue(*EventParams, "DataFeature", FeatureText) || !ReadValue(LayerText, Index) ||
      !ReadValue(FeatureText, Feature) || Index < 0 || Index >= FDataLayers->Count())
    return nullptr;
  const TMapDataLayer* Layer = FDataLayers->GetItem(Index);
  const auto& Held = Layer->HeldFeatures();
  if (!Layer->FeatureSet() || !std::binary_search(Held.begin(), Held.end(), Feature))
    return nullptr;
  return Layer;
}

void TOrvista::DoOnAsyncDataFeatureClick(TStrings* EventParams) {
  int Index = -1;
  uint32_t Feature = 0;
  const TMapDataLayer* Layer = DataFeatureOf(EventParams, Index, Feature);
  std::string_view LatitudeText, LongitudeText;
  double Latitude = 0, Longitude = 0;
  if (!Layer || !FindParamValue(*EventParams, "DataLatitude", LatitudeText) ||
      !FindParamValue(*EventParams, "DataLongitude", LongitudeText) ||
      !ReadValue(LatitudeText, Latitude) || !ReadValue(LongitudeText, Longitude))
    return;
  const TMapFeatureSet& Set = *Layer->FeatureSet();
  if (OnAsyncFeatureClick)
    OnAsyncFeatureClick(this, EventParams, Index, std::string(Set.Id(Feature)),
                        std::string(Set.Properties(Feature)), Latitude, Longitude);
}

void TOrvista::RaiseFeatureMouse(TStrings* EventParams, const TIWAsyncFeatureMouse& Event) {
  int Index = -1;
  uint32_t Feature = 0;
  const TMapDataLayer* Layer = DataFeatureOf(EventParams, Index, Feature);
  if (Layer && Event)
    Event(this, EventParams, Index, std::string(Layer->FeatureSet()->Id(Feature)),
          std::string(Layer->FeatureSet()->Properties(Feature)));
}

void TOrvista::DoOnAsyncDataFeatureMouseEnter(TStrings* EventParams) {
  RaiseFeatureMouse(EventParams, OnAsyncFeatureMouseEnter);
}

void TOrvista::DoOnAsyncDataFeatureMouseExit(TStrings* EventParams) {
  RaiseFeatureMouse(EventParams, OnAsyncFeatureMouseExit);
}

void TOrvista::DataLayerStylesChanged(TMapDataLayer& Layer) {
  // Inside a callback the page follows at once; otherwise the next viewport answer
  // or the next render brings the styles.
  platform::TIWApplication* Application = platform::GGetWebApplicationThreadVar();
  if (Application == nullptr || !Application->IsCallBack()) return;
  std::string Script;
  TDataLayerAccess::Restyle(HTMLName(), Layer.Index(), Layer, Script);
  ExecJScript(std::move(Script));
}

namespace detail {

const platform::TIWCallBackTable& DataLayerCallBackTable() {
  using THandler = void (TOrvista::*)(TStrings*);
  static constexpr THandler Handlers[] = {
      &TOrvista::DoOnAsyncDataLayerView, &TOrvista::DoOnAsyncDataFeatureClick,
      &TOrvista::DoOnAsyncDataFeatureMouseEnter, &TOrvista::DoOnAsyncDataFeatureMouseExit};
  static const platform::TIWCallBackTable Table(
      {"DoOnAsyncDataLayerView", "DoOnAsyncDataFeatureClick", "DoOnAsyncDataFeatureMouseEnter",
       "DoOnAsyncDataFeatureMouseExit"},
      [](TComponent* Map, std::size_t Index, TStrings* EventParams) {
        (static_cast<TOrvista*>(Map)->*Handlers[Index])(EventParams);
      });
  return Table;
}

std::string DataLayerAttachScript(TOrvista& Map) {
  std::string Out = LayerAttachHead("OVDataLayers", Map);
  Out += '[';
  for (int Index = 0; Index < Map.DataLayers()->Count(); ++Index) {
    if (Index > 0) Out += ',';
    TDataLayerAccess::AppendSettings(Out, *Map.DataLayers()->GetItem(Index));
  }
  Out += "],[";
  for (int Index = 0; Index < Map.HeatmapLayers()->Count(); ++Index) {
    if (Index > 0) Out += ',';
    AppendHeatmapSettings(Out, *Map.HeatmapLayers()->GetItem(Index));
  }
  Out += "],{click:";
  Out += Map.OnAsyncFeatureClick ? '1' : '0';
  Out += ",enter:";
  Out += Map.OnAsyncFeatureMouseEnter ? '1' : '0';
  Out += ",exit:";
  Out += Map.OnAsyncFeatureMouseExit ? '1' : '0';
  Out += "});\r";
  return Out;
}

} // namespace detail

} // namespace orvista
