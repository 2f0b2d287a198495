// libFuzzer target: the GeoJSON feature loader on arbitrary text, then a build and
// one viewport's answer of what was read. Every feature is either added or
// reported; whatever was added must build, simplify and answer without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "orvista/IWOrvistaDataLayers.h"
#include "overlays/data/DataLayerAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  orvista::TMapFeatureSet Set;
  try {
    auto Report = orvista::ReadFeaturesGeoJSON(Text, Set);
    if (Report.Added != Set.Count()) std::abort();
    for (const auto& Error : Report.Errors)
      if (Error.Message.empty() || Error.Line == 0) std::abort();
  } catch (const orvista::Exception&) {
  }
  Set.Build();
  auto Shared = std::make_shared<const orvista::TMapFeatureSet>(std::move(Set));
  orvista::TMapDataLayers Layers(nullptr);
  orvista::TMapDataLayer& Layer = *Layers.Add(Shared);
  Layer.SetTooltipProperty("name");
  orvista::TMapStyleClasses Classes;
  Classes.Property = "value";
  Layer.SetClasses(Classes);
  std::string Script;
  for (int Zoom : {0, 9, 22}) {
    orvista::TDataLayerAccess::Update("MAP1", 0, Layer, {-90, -180, 90, 180, Zoom}, false, Script);
    for (uint32_t F = 0; F < Shared->Count(); ++F)
      if (Shared->Simplified(F, Zoom).Parts.size() != Shared->Feature(F).Parts.size()) std::abort();
  }
  return 0;
}
