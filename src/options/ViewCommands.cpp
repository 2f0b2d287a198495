// Commands that move the browser's view. They only send scripts: the model's
// centre follows when the browser reports it back, never before.
#include "options/OptionScript.h"
#include "orvista/IWOrvista.h"
#include <utility>

namespace orvista {

using options::MapScript;

namespace {

void AppendLatLng(std::string& Script, double Latitude, double Longitude) {
  Script.append("new google.maps.LatLng(")
      .append(ConvertCoordinateToString(Latitude))
      .append(", ")
      .append(ConvertCoordinateToString(Longitude))
      .append(")");
}

} // namespace

bool TOrvista::MapPanTo(double Latitude, double Longitude) {
  std::string Script = MapScript(this, ".panTo(");
  AppendLatLng(Script, Latitude, Longitude);
  Script.append(");");
  return ExecJScript(std::move(Script));
}

bool TOrvista::MapPanBy(int32_t X, int32_t Y) {
  std::string Script = MapScript(this, ".panBy(");
  Script.append(platform::IntToStr(X)).append(", ").append(platform::IntToStr(Y)).append(");");
  return ExecJScript(std::move(Script));
}

// The map script wants the south-west corner first, although TBounds lists the
// north-east first. The script ends with a blank after the last ";".
bool TOrvista::MapZoomTo(const TBounds* Bounds) {
  if (Bounds == nullptr) throw EAssertionFailed("MapZoomTo needs bounds");
  std::string Script = MapScript(this, ".fitBounds(new google.maps.LatLngBounds(");
  AppendLatLng(Script, Bounds->SouthWest()->Latitude(), Bounds->SouthWest()->Longitude());
  Script.append(", ");
  AppendLatLng(Script, Bounds->NorthEast()->Latitude(), Bounds->NorthEast()->Longitude());
  Script.append(")); ");
  return ExecJScript(std::move(Script));
}

// Only asks: the bounds arrive later through OnAsyncBoundsRetrieved.
bool TOrvista::GetMapBounds() {
  return ExecJScript("getBounds();");
}

// Opens the panorama at the map's centre (the start position or the last centre
// the browser reported).
void TOrvista::SwitchToStreetView() {
  FStreetViewOptions->SetDefaultLatitude(FMapOptions->DefaultLatitude());
  FStreetViewOptions->SetDefaultLongitude(FMapOptions->DefaultLongitude());
  FStreetViewOptions->SetVisible(true);
}

// Shows the map where the panorama was last positioned: two pans (one per
// coordinate setter), then the panorama is hidden.
void TOrvista::SwitchToMap() {
  FMapOptions->SetDefaultLatitude(FStreetViewOptions->DefaultLatitude());
  FMapOptions->SetDefaultLongitude(FStreetViewOptions->DefaultLongitude());
  FStreetViewOptions->SetVisible(false);
}

} // namespace orvista
