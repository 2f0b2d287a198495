// One marker of the map control and the scripts its setters send.
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaMarkers.h"
#include "overlays/markers/MarkerScriptText.h"

namespace orvista {

namespace {
// Gives null for no collection or one that is not a TMarkers; such a marker stores its settings
// but sends nothing.
TOrvista* MapOf(TCollection* Collection) {
  auto* Markers = dynamic_cast<TMarkers*>(Collection);
  return Markers != nullptr ? Markers->Orvista() : nullptr;
}
} // namespace

// The collection builds an item before it inserts it, so its count is the position
// the new marker is about to take.
TMarker::TMarker(TCollection* Collection)
    : TCollectionItem(Collection), FOrvista(MapOf(Collection)),
      FMapLabel(std::make_unique<TMapLabel>(this)) {
  // With two markers already in the collection, the new one gets the title "Marker2" and z-index
  // 2.
  const int32_t Position = Collection != nullptr ? Collection->Count() : 0;
  FTitle = "Marker" + std::to_string(Position);
  FZindex = Position;
}

TMarker::~TMarker() = default;

// Writes the fields directly instead of calling the setters, so no script goes out per field.
// FOrvista is not copied: the marker stays with its own map. Changed(true) runs once at the end,
// even when a marker is assigned to itself.
void TMarker::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TMarker*>(Source)) {
    if (Other != this) {
      FLatitude = Other->FLatitude;
      FLongitude = Other->FLongitude;
      FDraggable = Other->FDraggable;
      FClickable = Other->FClickable;
      FFlat = Other->FFlat;
      FInitialDropAnimation = Other->FInitialDropAnimation;
      FTitle = Other->FTitle;
      FIcon = Other->FIcon;
      FVisible = Other->FVisible;
      FZindex = Other->FZindex;
      FTag = Other->FTag;
      FMapLabel->Assign(Other->FMapLabel.get());
    }
    Changed(true);
    return;
  }
  TCollectionItem::Assign(Source);
}

void TMarker::SendScript(const std::string& Script) const {
  if (FOrvista != nullptr) FOrvista->ExecJScript(Script);
}

// Method goes into the script exactly as given, so callers must pass a plain script method name;
// "setFlat" with true ends the script in .setFlat(true);.
void TMarker::SendSwitch(const char* Method, bool Value) const {
  std::string Script;
  Script.reserve(64);
  markers::AppendGuardedEntry(Script, "allmarkers", Index());
  Script += '.';
  Script += Method;
  Script += Value ? "(true);" : "(false);";
  SendScript(Script);
}

// A LatLng needs both coordinates, so changing latitude and then longitude sends two scripts, the
// first still carrying the old longitude.
void TMarker::SendPosition() const {
  std::string Script;
  Script.reserve(112);
  markers::AppendGuardedEntry(Script, "allmarkers", Index());
  Script += ".setPosition(new google.maps.LatLng(";
  AppendGeneral(Script, FLatitude);
  Script += ',';
  AppendGeneral(Script, FLongitude);
  Script += "));";
  SendScript(Script);
}

void TMarker::SetVisible(bool Value) {
  FVisible = Value;
  // Read once so that the marker and its label are addressed by the same index.
  const int32_t Position = Index();
  std::string Script;
  Script.reserve(64);
  markers::AppendGuardedEntry(Script, "allmarkers", Position);
  Script += Value ? ".setVisible(true);" : ".setVisible(false);";
  SendScript(Script);
  // The buffer is reused; without clearing it, the second send would repeat the marker's command.
  Script.clear();
  markers::AppendGuardedEntry(Script, "alllabels", Position);
  Script += Value ? ".show();" : ".hide();";
  SendScript(Script);
}

void TMarker::SetLatitude(double Value) {
  FLatitude = Value;
  SendPosition();
}

void TMarker::SetLongitude(double Value) {
  FLongitude = Value;
  SendPosition();
}

void TMarker::SetTitle(const std::string& Value) {
  FTitle = Value;
  std::string Script;
  Script.reserve(64 + FTitle.size());
  markers::AppendGuardedEntry(Script, "allmarkers", Index());
  Script += ".setTitle(\"";
  // The title lands inside a double-quoted script literal, which a raw quote would end early,
  // hence AppendScriptString instead of a plain append.
  AppendScriptString(Script, FTitle);
  Script += "\");";
  SendScript(Script);
}

void TMarker::SetDraggable(bool Value) {
  FDraggable = Value;
  SendSwitch("setDraggable", Value);
}

void TMarker::SetClickable(bool Value) {
  FClickable = Value;
  SendSwitch("setClickable", Value);
}

void TMarker::SetFlat(bool Value) {
  FFlat = Value;
  SendSwitch("setFlat", Value);
}

void TMarker::SetZindex(int32_t Value) {
  FZindex = Value;
  std::string Script;
  Script.reserve(64);
  // Index() picks the marker while Value is only the argument: setting 7 on the marker at index 1
  // addresses entry 1 and sends .setZIndex(7);.
  markers::AppendGuardedEntry(Script, "allmarkers", Index());
  Script += ".setZIndex(";
  AppendInteger(Script, Value);
  Script += ");";
  SendScript(Script);
}

void TMarker::SetMapLabel(const TMapLabel* Value) {
  // Copies into the marker's own label, which keeps its owner; null is ignored, and no script is
  // sent.
  if (Value != nullptr) FMapLabel->Assign(Value);
}

} // namespace orvista
