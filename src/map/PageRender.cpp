// The full render: callbacks registered, the start-up call, and the SPAN with the
// state field, the filled page template and the event bridge script.
#include <cstring>

#include "map/EventTable.h"
#include "map/PageTemplate.h"
#include "map/RenderCache.h"
#include "map/StateRecord.h"
#include "orvista/IWOrvistaControls.h"
#include "orvista/IWOrvistaPointLayers.h"
#include "orvista/platform/IWForm.h"
#include "orvista/platform/Settings.h"
#include "overlays/points/PointLayerScript.h"

namespace orvista {

namespace {
using detail::TPlaceholder;

// A script name, or the default's name for a value outside its table (which only
// a cast can produce): an empty name would leave the page's script unparsable.
std::string_view NameOr(std::string_view Name, std::string_view Default) {
  return Name.empty() ? Default : Name;
}

std::string_view Position(TControlPosition Value) {
  return NameOr(ControlPositionScriptName(Value), "TOP_RIGHT");
}

// A setting written into an attribute: quotes and angle brackets could end it.
void AppendAttributeSafe(std::string& Out, std::string_view Text) {
  for (char C : Text)
    if (C != '"' && C != '<' && C != '>' && C != '\'') Out += C;
}

// The local maps engine's tile settings as loader parameters ("tiles", one per other
// map type, "attribution"), each only when set: without them the loader URL is
// the same as ever.
void AppendTileParameters(std::string& Out, const platform::TSettings& S) {
  if (S.TileUrl.empty() && S.TileUrlSatellite.empty() && S.TileUrlHybrid.empty() &&
      S.TileUrlTerrain.empty())
    return;
  const std::pair<std::string_view, const std::string*> Parameters[] = {
      {"&tiles=", &S.TileUrl},
      {"&tiles_satellite=", &S.TileUrlSatellite},
      {"&tiles_hybrid=", &S.TileUrlHybrid},
      {"&tiles_terrain=", &S.TileUrlTerrain},
      {"&attribution=", &S.TileAttribution},
  };
  for (const auto& [Name, Value] : Parameters)
    if (!Value->empty()) Out.append(Name).append(URLEncode(*Value));
}

// The value of each placeholder for one render. Most are constant texts; the few
// that are computed live in the owned strings.
struct TPlaceholderValues {
  std::string_view Texts[detail::phCount];
  std::string Latitude, Longitude, Zoom, MapVariable, LanguageParameter, Endpoint, Key;
};

// The placeholders whose texts take work to write (numbers, the loader's settings)
// stand in the key as the values they are written from; the texts follow only
// when the template has to be filled.
bool WrittenFromValue(int Placeholder) {
  return Placeholder == detail::phLatitude || Placeholder == detail::phLongitude ||
         Placeholder == detail::phZoom || Placeholder == detail::phApiEndpoint ||
         Placeholder == detail::phApiKey;
}

void AppendValueKey(std::string& Key, const TOrvista& Map, const platform::TSettings& Settings) {
  const TMapOptions& M = *Map.MapOptions();
  double Numbers[2] = {M.DefaultLatitude(), M.DefaultLongitude()};
  Key.append(reinterpret_cast<const char*>(Numbers), sizeof Numbers);
  Key += static_cast<char>(M.ZoomMap());
  for (const std::string* Setting :
       {&Settings.MapsEndpoint, &Settings.MapsApiKey, &Settings.TileUrl, &Settings.TileUrlSatellite,
        &Settings.TileUrlHybrid, &Settings.TileUrlTerrain, &Settings.TileAttribution})
    detail::AppendKeyPiece(Key, *Setting);
  detail::AppendKeyPiece(Key, platform::BasePathOf(Settings));
}

void FillWrittenValues(const TOrvista& Map, const platform::TSettings& Settings,
                       TPlaceholderValues& V) {
  const TMapOptions& M = *Map.MapOptions();
  auto& T = V.Texts;
  AppendGeneral(V.Latitude, M.DefaultLatitude());
  T[detail::phLatitude] = V.Latitude;
  AppendGeneral(V.Longitude, M.DefaultLongitude());
  T[detail::phLongitude] = V.Longitude;
  AppendInteger(V.Zoom, M.ZoomMap());
  T[detail::phZoom] = V.Zoom;
  // The local engine is served by the page's own host, under its base path.
  AppendAttributeSafe(V.Endpoint, Settings.MapsEndpoint.empty()
                                      ? platform::BasePathOf(Settings)
                                      : std::string_view(Settings.MapsEndpoint));
  T[detail::phApiEndpoint] = V.Endpoint;
  if (!Settings.MapsApiKey.empty()) V.Key.assign("&key=").append(URLEncode(Settings.MapsApiKey));
  AppendTileParameters(V.Key, Settings);
  T[detail::phApiKey] = V.Key;
}

// Every other placeholder's text.
void FillValues(const TOrvista& Map, TPlaceholderValues& V) {
  const TMapOptions& M = *Map.MapOptions();
  const TWeatherOptions& W = *Map.WeatherOptions();
  const TControlsOptions& C = *Map.ControlsOptions();
  auto& T = V.Texts;
  T[detail::phHTMLName] = Map.HTMLName();
  V.MapVariable.assign(Map.HTMLName()).append("map");
  T[detail::phControlsType] = NameOr(ControlsTypeScriptName(C.ControlsType()), "DEFAULT");
  T[detail::phDraggable] = BoolText(M.Draggable());
  T[detail::phDisableDoubleClickZoom] = BoolText(M.DisableDoubleClickZoom());
  T[detail::phDisableDefaultUI] = BoolText(M.DisableControls());
  T[detail::phKeyboardShortcuts] = BoolText(M.EnableKeyboard());
  T[detail::phScrollWheel] = BoolText(M.ScrollWheel());
  auto Layer = [&V](bool Shown) { return Shown ? std::string_view(V.MapVariable) : "null"; };
  T[detail::phShowTraffic] = Layer(M.ShowTraffic());
  T[detail::phShowBicycling] = Layer(M.ShowBicycling());
  T[detail::phShowPanoramio] = Layer(M.ShowPanoramio());
  T[detail::phShowCloud] = Layer(M.ShowCloud());
  T[detail::phShowWeather] = Layer(M.ShowWeather());
  T[detail::phWeatherTemperature] = NameOr(TemperatureScriptName(W.TemperatureUnit()), "CELSIUS");
  T[detail::phWeatherWindSpeed] =
      NameOr(WindSpeedScriptName(W.WindSpeedUnit()), "KILOMETERS_PER_HOUR");
  T[detail::phWeatherLabelColor] = NameOr(LabelColorScriptName(W.LabelColor()), "BLACK");
  T[detail::phWeatherSuppressInfoWindows] = BoolText(!W.ShowInfoWindows());
  T[detail::phMapType] = NameOr(MapTypeScriptName(M.MapType()), "ROADMAP");
  T[detail::phPanControl] = BoolText(C.PanControl()->Visible());
  T[detail::phPanControlPosition] = Position(C.PanControl()->Position());
  T[detail::phZoomControl] = BoolText(C.ZoomControl()->Visible());
  T[detail::phZoomControlPosition] = Position(C.ZoomControl()->Position());
  T[detail::phZoomControlStyle] = NameOr(ZoomStyleScriptName(C.ZoomControl()->Style()), "DEFAULT");
  T[detail::phMapTypeControl] = BoolText(C.MapTypeControl()->Visible());
  T[detail::phMapTypeControlPosition] = Position(C.MapTypeControl()->Position());
  T[detail::phMapTypeControlStyle] =
      NameOr(MapTypeStyleScriptName(C.MapTypeControl()->Style()), "DEFAULT");
  T[detail::phScaleControl] = BoolText(C.ScaleControl()->Visible());
  T[detail::phScaleControlPosition] = Position(C.ScaleControl()->Position());
  T[detail::phStreetViewControl] = BoolText(C.StreetViewControl()->Visible());
  T[detail::phStreetViewControlPosition] = Position(C.StreetViewControl()->Position());
  T[detail::phOverviewMapControl] = BoolText(C.OverviewMapControl()->Visible());
  T[detail::phOverviewMapControlOpened] = BoolText(C.OverviewMapControl()->Open());
  std::string_view Code = LanguageCode(M.Language());
  if (Code.empty()) {
    // The default language: the parameter goes, any other "%lang%" stays as it is.
    T[detail::phLanguageParameter] = "";
    T[detail::phLanguage] = detail::PlaceholderText(detail::phLanguage);
  } else {
    V.LanguageParameter.assign("&language=").append(Code);
    T[detail::phLanguageParameter] = V.LanguageParameter;
    T[detail::phLanguage] = Code;
  }
}

// The template with every slot filled, in one pass of appends.
std::string Fill(const TPlaceholderValues& Values) {
  const detail::TSplitTemplate& Template = detail::PageTemplate();
  size_t Size = Template.LiteralSize();
  for (int P = 0; P < detail::phCount; ++P)
    Size += static_cast<size_t>(Template.Occurrences(static_cast<TPlaceholder>(P))) *
            Values.Texts[P].size();
  std::string Out;
  Out.reserve(Size);
  for (const auto& Piece : Template.Pieces()) {
    Out += Piece.Literal;
    if (Piece.Slot != detail::phCount) Out += Values.Texts[Piece.Slot];
  }
  return Out;
}

void AppendStateNumber(std::string& Out, double Value, char Separator) {
  size_t Start = Out.size();
  AppendGeneral(Out, Value);
  if (Separator != '.')
    for (size_t I = Start; I < Out.size(); ++I)
      if (Out[I] == '.') Out[I] = Separator;
}
} // namespace

std::shared_ptr<const std::string> TOrvista::FilledTemplate() const {
  TPlaceholderValues Values;
  FillValues(*this, Values);
  auto Settings = platform::Settings();
  thread_local std::string Key;
  Key.clear();
  for (int P = 0; P < detail::phCount; ++P)
    if (!WrittenFromValue(P)) detail::AppendKeyPiece(Key, Values.Texts[P]);
  AppendValueKey(Key, *this, *Settings);
  TRenderCache& Cache = *FRenderCache;
  if (!Cache.Template || Cache.Template->Key != Key) {
    Cache.Template = detail::SharedTemplates().Obtain(Key, [&] {
      FillWrittenValues(*this, *Settings, Values);
      return Fill(Values);
    });
  }
  return {Cache.Template, &Cache.Template->Text};
}

std::string TOrvista::InitHtmlFile() const {
  return *FilledTemplate();
}

std::string TOrvista::InitialStateRecord() const {
  // The record carries the server's own decimal separator so that SetValue reads
  // it back under any server setting.
  char Separator = platform::DecimalSeparator();
  TRenderCache& Cache = *FRenderCache;
  const double Positions[4] = {FMapOptions->DefaultLatitude(), FMapOptions->DefaultLongitude(),
                               FStreetViewOptions->DefaultLatitude(),
                               FStreetViewOptions->DefaultLongitude()};
  if (Cache.StateRecordSeparator == Separator && Cache.StateRecordZoom == FMapOptions->ZoomMap() &&
      std::memcmp(Cache.StateRecordPositions, Positions, sizeof Positions) == 0)
    return Cache.StateRecord;
  // Every field starts at "0" except the positions, the zoom level and the title.
  using namespace detail;
  std::string Out;
  for (int Field = 0; Field < sfCount; ++Field) {
    if (Field > 0) Out += '^';
    switch (Field) {
    case sfCenterLatitude:
      AppendStateNumber(Out, FMapOptions->DefaultLatitude(), Separator);
      break;
    case sfCenterLongitude:
      AppendStateNumber(Out, FMapOptions->DefaultLongitude(), Separator);
      break;
    case sfStreetViewLatitude:
      AppendStateNumber(Out, FStreetViewOptions->DefaultLatitude(), Separator);
      break;
    case sfStreetViewLongitude:
      AppendStateNumber(Out, FStreetViewOptions->DefaultLongitude(), Separator);
      break;
    case sfZoomLevel:
      AppendInteger(Out, FMapOptions->ZoomMap());
      break;
    case sfMarkerTitle:
      break;
    default:
      Out += '0';
    }
  }
  Cache.StateRecord = Out;
  std::memcpy(Cache.StateRecordPositions, Positions, sizeof Positions);
  Cache.StateRecordZoom = FMapOptions->ZoomMap();
  Cache.StateRecordSeparator = Separator;
  return Out;
}

// The map's page script keeps its state in page-wide variables (the map, its
// markers, its overlays), so a second map in the same page would take over the
// first one's: rendering one is refused with the reason instead.
void TOrvista::CheckOnlyMapOfItsForm() const {
  platform::TIWForm* Owner = Form();
  if (Owner == nullptr) return;
  for (int I = 0; I < Owner->ControlCount(); ++I) {
    auto* Other = dynamic_cast<const TOrvista*>(Owner->Controls(I));
    if (Other == this) return;
    if (Other != nullptr)
      throw Exception("a form can show one TOrvista: " + HTMLName() +
                      " cannot be rendered beside " + Other->HTMLName() +
                      ", because the map's page script keeps its state in page-wide "
                      "variables that a second map would overwrite");
  }
}

std::unique_ptr<TIWHTMLTag> TOrvista::RenderHTML(TIWBaseHTMLComponentContext* AContext) {
  const std::string& H = HTMLName();
  CheckOnlyMapOfItsForm();
  platform::TIWApplication* Application = AContext->WebApplication();
  // Every render registers the callbacks; when this session still holds the ones
  // registered at the last render (no registration happened since), they are
  // already exactly in place.
  TRenderCache& Cache = *FRenderCache;
  const bool HasPointLayers = FPointLayers->Count() > 0;
  if (Cache.CallBackSession != Application->Serial() || Cache.CallBackName != H ||
      Cache.CallBackRegistrations != Application->CallBackRegistrations() ||
      Cache.PointCallBacks != HasPointLayers) {
    // The 38 go in as one table shared by every map: one entry on the page.
    std::string Prefix;
    Prefix.reserve(H.size() + 1);
    Prefix.append(H).append(".");
    Application->RegisterCallBacks(Prefix, detail::MapCallBackTable(), this);
    if (HasPointLayers) {
      Application->RegisterCallBack(H + ".DoOnAsyncPointLayerView",
                                    [this](TStrings* P) { DoOnAsyncPointLayerView(P); });
      Application->RegisterCallBack(H + ".DoOnAsyncPointClick",
                                    [this](TStrings* P) { DoOnAsyncPointClick(P); });
    }
    Cache.PointCallBacks = HasPointLayers;
    Cache.CallBackSession = Application->Serial();
    Cache.CallBackName = H;
    Cache.CallBackRegistrations = Application->CallBackRegistrations();
  }
  AContext->AddToInitProc(H + "initializeZAver();\r");
  if (HasPointLayers) AContext->AddToInitProc(detail::PointLayerAttachScript(*this));

  auto Span = TIWHTMLTag::CreateTag("SPAN");
  TIWHTMLTag* Input = Span->AddTag("INPUT");
  Input->AddStringParam("TYPE", "hidden");
  Input->AddStringParam("NAME", H);
  Input->AddStringParam("ID", H + "_INPUT");
  Input->AddStringParam("VALUE", InitialStateRecord());
  Span->AddRawText(FilledTemplate());
  if (FMarkerClustering) {
    // The clustering script loads its library while the page is parsed and asks for
    // clusters once the map exists.
    std::string Clustering = "<script src=\"" +
                             std::string(platform::BasePathOf(*platform::Settings())) +
                             "/maps/clustering.js\"></script>\r<script>";
    Clustering += "OrvistaMarkerClustering(\"" + H + "\", " + std::to_string(FClusterGridSize) +
                  ", " + std::to_string(FClusterMaxZoom) + ");</script>\r";
    Span->AddRawText(Clustering);
  }
  Span->AddRawText(EnclosedBridgeScript());
  if (HasPointLayers) {
    // The local engine loads the drawing module itself; beside another maps API
    // the page loads it from the host.
    if (!platform::Settings()->MapsEndpoint.empty())
      Span->AddRawText(std::string("<script src=\"") + std::string(detail::kPointLayerModule) +
                       "\"></script>");
    for (int Index = 0; Index < FPointLayers->Count(); ++Index) {
      FPointLayers->GetItem(Index)->FHeld.clear(); // a new page holds nothing yet
      FPointLayers->GetItem(Index)->FUpdateNumber = 0;
    }
  }
  bLaunchFinish = false;
  return Span;
}

} // namespace orvista
