// The map control's marker commands: each builds one call of the page's marker
// functions and hands it to the command channel.
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaMarkers.h"
#include "overlays/markers/MarkerScriptText.h"
#include <utility>

namespace orvista {

namespace {
// Function + "(" + Id + ");"
std::string IndexCall(std::string_view Function, int32_t Id) {
  std::string Script;
  Script.reserve(Function.size() + 16);
  Script += Function;
  Script += '(';
  AppendInteger(Script, Id);
  Script += ");";
  return Script;
}
} // namespace

bool TOrvista::CreateMapMarker(TMarker* Marker) {
  const TMapLabel& Label = *Marker->MapLabel();
  std::string Script;
  // The fixed text with the longest numbers is under 200 characters; reserving for
  // the free texts as well builds a script without escapes in one allocation.
  Script.reserve(200 + Marker->Title().size() + Marker->Icon().size() + Label.Text().size() +
                 Label.Font()->Name().size());
  markers::AppendCreateMapMarkerCall(Script, *Marker);
  return ExecJScript(std::move(Script));
}

bool TOrvista::DeleteMapMarker(int32_t Id) {
  return ExecJScript(IndexCall("deleteMapMarker", Id));
}

bool TOrvista::DeleteAllMapMarker() {
  return ExecJScript("deleteAllMapMarker();");
}

bool TOrvista::StartMarkerBounceAnimation(int32_t Id) {
  return ExecJScript(IndexCall("startMarkerBounceAnimation", Id));
}

bool TOrvista::StopMarkerBounceAnimation(int32_t Id) {
  return ExecJScript(IndexCall("stopMarkerBounceAnimation", Id));
}

bool TOrvista::OpenMarkerInfoWindowHtml(int32_t Id, const std::string& HtmlText) {
  std::string Script;
  Script.reserve(48 + HtmlText.size());
  Script += "openMarkerInfoWindowHtml(";
  AppendInteger(Script, Id);
  Script += ",\"";
  AppendScriptString(Script, HtmlText);
  Script += "\");";
  return ExecJScript(std::move(Script));
}

bool TOrvista::CloseMarkerInfoWindowHtml(int32_t Id) {
  return ExecJScript(IndexCall("closeMarkerInfoWindowHtml", Id));
}

} // namespace orvista
