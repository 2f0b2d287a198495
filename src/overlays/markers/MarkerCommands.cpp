// The map control's marker commands: each builds one call of the page's marker
// functions and hands it to the command channel.
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaMarkers.h"
#include "overlays/markers/MarkerScriptText.h"
#include "platform/text/CDataSection.h"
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

// The bulk path (thousands per callback): the call is written inside its CDATA
// section into one allocation of the most room it can take.
bool TOrvista::CreateMapMarker(TMarker* Marker) {
  const size_t MaxLength = markers::CreateMapMarkerCallMaxLength(*Marker);
  std::string Script;
  Script.reserve(platform::kCDataOpen.size() + MaxLength + platform::kCDataClose.size());
  Script += platform::kCDataOpen;
  markers::AppendCreateMapMarkerCall(Script, *Marker, MaxLength);
  Script += platform::kCDataClose;
  return ExecEnclosedJScript(std::move(Script));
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
