// The street view options: the position and camera only take effect when the
// panorama is shown, so only Visible sends a script.
#include "orvista/IWOrvista.h"

namespace orvista {

void TStreetViewOptions::SetDefaultLatitude(double Value) {
  FDefaultLatitude = Value;
}

void TStreetViewOptions::SetDefaultLongitude(double Value) {
  FDefaultLongitude = Value;
}

void TStreetViewOptions::SetHeading(THeadingStreetView Value) {
  FHeading = Value;
}

void TStreetViewOptions::SetPitch(TPitchStreetView Value) {
  FPitch = Value;
}

void TStreetViewOptions::SetZoom(TZoomStreetView Value) {
  FZoom = Value;
}

void TStreetViewOptions::SetVisible(bool Value) {
  FVisible = Value;
  if (Value)
    InitStreetView();
  else
    FOrvista->ExecJScript("streetviewPanorama.setVisible(false);");
}

// showStreetview("lat", "lng", heading, zoom, pitch ); the coordinates are passed
// as strings, the camera as integers.
void TStreetViewOptions::InitStreetView() {
  std::string Script = "showStreetview(\"";
  Script.append(ConvertCoordinateToString(FDefaultLatitude))
      .append("\", \"")
      .append(ConvertCoordinateToString(FDefaultLongitude))
      .append("\", ")
      .append(platform::IntToStr(FHeading))
      .append(", ")
      .append(platform::IntToStr(FZoom))
      .append(", ")
      .append(platform::IntToStr(FPitch))
      .append(" );");
  FOrvista->ExecJScript(Script);
}

} // namespace orvista
