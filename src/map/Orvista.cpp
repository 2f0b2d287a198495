// The map control's life: construction and destruction in their fixed orders,
// the object properties, the version and design-time painting.
#include "map/RenderCache.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaControls.h"
#include "orvista/IWOrvistaDataLayers.h"
#include "orvista/IWOrvistaDirections.h"
#include "orvista/IWOrvistaDrawing.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPointLayers.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

TOrvista::TOrvista(TComponent* AOwner)
    : TIWControl(AOwner), FRenderCache(std::make_unique<TRenderCache>()) {
  // The state fields start at their declared values (all zero, left button,
  // no error); the owned objects follow in their fixed order.
  FBounds = std::make_unique<TBounds>();
  FMapOptions = std::make_unique<TMapOptions>(this);
  FStreetViewOptions = std::make_unique<TStreetViewOptions>(this);
  FControlsOptions = std::make_unique<TControlsOptions>(this);
  FWeatherOptions = std::make_unique<TWeatherOptions>(this);
  FDirections = std::make_unique<TDirections>(this);
  FClientEvents = std::make_unique<TScriptEvents>(this);
  SetWebColor(0xFFFFFF);
  FMarkers = std::make_unique<TMarkers>(this);
  FPolylines = std::make_unique<TPolylines>(this);
  FPolygons = std::make_unique<TPolygons>(this);
  FPointLayers = std::make_unique<TMapPointLayers>(this);
  FDataLayers = std::make_unique<TMapDataLayers>(this);
  FHeatmapLayers = std::make_unique<TMapHeatmapLayers>(this);
  SetWidth(100);
  SetHeight(100);
  SetWidth(400);
  SetHeight(250);
  TPolylineCount = 0;
  TPolygonCount = 0;
}

TOrvista::~TOrvista() {
  FDestroying = true;
  FHeatmapLayers.reset();
  FDataLayers.reset();
  FPointLayers.reset();
  FMarkers.reset();
  FPolylines.reset();
  FPolygons.reset();
  FDirections.reset();
  FWeatherOptions.reset();
  FMapOptions.reset();
  FStreetViewOptions.reset();
  FControlsOptions.reset();
  FClientEvents.reset();
  FBounds.reset();
}

void TOrvista::SetCaption(const std::string& Value) {
  FCaption = Value;
  Invalidate();
}

// Writing an object property copies into the owned object, which stays in place.
void TOrvista::SetMarkers(const TMarkers* Value) {
  FMarkers->Assign(Value);
}
void TOrvista::SetPolylines(const TPolylines* Value) {
  FPolylines->Assign(Value);
}
void TOrvista::SetPolygons(const TPolygons* Value) {
  FPolygons->Assign(Value);
}
void TOrvista::SetDirections(const TDirections* Value) {
  FDirections->Assign(Value);
}

// Option objects are copied field by field; the copy keeps its own control and
// sends nothing (as loading settings from a form does outside a callback).
void TOrvista::SetMapOptions(const TMapOptions* Value) {
  if (Value == nullptr || Value == FMapOptions.get()) return;
  *FMapOptions = *Value;
  FMapOptions->FOrvista = this;
}

void TOrvista::SetStreetViewOptions(const TStreetViewOptions* Value) {
  if (Value == nullptr || Value == FStreetViewOptions.get()) return;
  *FStreetViewOptions = *Value;
  FStreetViewOptions->FOrvista = this;
}

void TOrvista::SetWeatherOptions(const TWeatherOptions* Value) {
  if (Value == nullptr || Value == FWeatherOptions.get()) return;
  *FWeatherOptions = *Value;
  FWeatherOptions->FOrvista = this;
}

void TOrvista::SetControlsOptions(const TControlsOptions* Value) {
  if (Value == nullptr || Value == FControlsOptions.get()) return;
  FControlsOptions->Assign(Value);
}

void TOrvista::SetClientEvents(const TScriptEvents* Value) {
  if (Value == nullptr || Value == FClientEvents.get()) return;
  for (int I = 0; I < kScriptEventCount; ++I) {
    auto Event = static_cast<TScriptEvent>(I);
    if (Value->LineCount(Event) == 0 && FClientEvents->LineCount(Event) == 0) continue;
    FClientEvents->SetList(Event, Value->List(Event));
  }
}

int32_t TOrvista::GetVersionNr() const {
  return 0x01010000;
}

std::string TOrvista::Version() const {
  auto Number = static_cast<uint32_t>(GetVersionNr());
  return std::to_string(Number >> 24) + "." + std::to_string((Number >> 16) & 0xFF) + "." +
         std::to_string((Number >> 8) & 0xFF) + "." + std::to_string(Number & 0xFF);
}

void TOrvista::IWPaint() {
  TCanvas* Canvas = this->Canvas();
  TFont* Font = Canvas->Font();
  const TFont* Web = WebFont();
  Font->SetName(Web->Name());
  Font->SetSize(Web->Size());
  Font->SetColor(Web->Color());
  Font->SetBold(Web->Bold());
  Font->SetItalic(Web->Italic());
  TRect Client{0, 0, Width(), Height()};
  Canvas->TextRect(Client, Client.Left, Client.Top, HTMLName());
}

TPoint TOrvista::FoundMousePosition() const {
  // No windowing layer on a server: there is no pointer to ask.
  return TPoint{0, 0};
}

bool TOrvista::DegreesToLonLat(const std::string& StrLon, const std::string& StrLat, double& Lon,
                               double& Lat) const {
  return orvista::DegreesToLonLat(StrLon, StrLat, Lon, Lat);
}

} // namespace orvista
