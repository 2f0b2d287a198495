// The full render: callbacks registered, the start-up call, and the SPAN with the
// state field, the filled page template and the event bridge script.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "map/EventTable.h"
#include "map/MapNamespace.h"
#include "map/PageTemplate.h"
#include "map/RenderCache.h"
#include "map/StateRecord.h"
#include "map/UnassignedLoadEvent.h"
#include "orvista/IWOrvistaControls.h"
#include "orvista/IWOrvistaDataLayers.h"
#include "orvista/IWOrvistaPointLayers.h"
#include "orvista/platform/IWForm.h"
#include "orvista/platform/Settings.h"
#include "overlays/data/DataLayerScript.h"
#include "overlays/points/PointLayerScript.h"

namespace orvista {

namespace {
using detail::TPlaceholder;

// A script name, or the default's name for a value outside its table (which only
// a cast can produce): an empty name would leave the page's script unparsable.
std::string_view NameOr(std::string_view Name, std::string_view Default) {
  return Name.empty() ? Default : Name;
}

std::string_view PositionName(TControlPosition Value) {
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

// The placeholders written from numbers and the loader's settings stand in the key
// as the values they are written from; their texts follow only when the template
// has to be filled.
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

// What every other placeholder is written from, a byte each (a setting or an
// enumeration value as it is, even one outside its table). The shared template's
// key holds these bytes, and the texts are written from them alone (and from the
// HTML name, also in the key), so no input of the text can be missing from its key.
struct TOptionInputs {
  uint8_t ControlsType, Draggable, DisableDoubleClickZoom, DisableControls, EnableKeyboard,
      ScrollWheel, ShowTraffic, ShowBicycling, ShowPanoramio, ShowCloud, ShowWeather,
      TemperatureUnit, WindSpeedUnit, LabelColor, ShowInfoWindows, MapType, PanVisible, PanPosition,
      ZoomVisible, ZoomPosition, ZoomStyle, MapTypeVisible, MapTypePosition, MapTypeStyle,
      ScaleVisible, ScalePosition, StreetViewVisible, StreetViewPosition, OverviewVisible,
      OverviewOpen, Language;
};
static_assert(std::has_unique_object_representations_v<TOptionInputs>,
              "the key holds the inputs' bytes: no padding");

TOptionInputs ReadOptionInputs(const TOrvista& Map) {
  const TMapOptions& M = *Map.MapOptions();
  const TWeatherOptions& W = *Map.WeatherOptions();
  const TControlsOptions& C = *Map.ControlsOptions();
  return {C.ControlsType(),
          M.Draggable(),
          M.DisableDoubleClickZoom(),
          M.DisableControls(),
          M.EnableKeyboard(),
          M.ScrollWheel(),
          M.ShowTraffic(),
          M.ShowBicycling(),
          M.ShowPanoramio(),
          M.ShowCloud(),
          M.ShowWeather(),
          W.TemperatureUnit(),
          W.WindSpeedUnit(),
          W.LabelColor(),
          W.ShowInfoWindows(),
          M.MapType(),
          C.PanControl()->Visible(),
          C.PanControl()->Position(),
          C.ZoomControl()->Visible(),
          C.ZoomControl()->Position(),
          C.ZoomControl()->Style(),
          C.MapTypeControl()->Visible(),
          C.MapTypeControl()->Position(),
          C.MapTypeControl()->Style(),
          C.ScaleControl()->Visible(),
          C.ScaleControl()->Position(),
          C.StreetViewControl()->Visible(),
          C.StreetViewControl()->Position(),
          C.OverviewMapControl()->Visible(),
          C.OverviewMapControl()->Open(),
          M.Language()};
}

// Every other placeholder's text.
void FillValues(const TOptionInputs& I, std::string_view HTMLName, TPlaceholderValues& V) {
  auto& T = V.Texts;
  auto Bool = [](uint8_t Value) { return BoolText(Value != 0); };
  auto Position = [](uint8_t Value) { return PositionName(static_cast<TControlPosition>(Value)); };
  T[detail::phHTMLName] = HTMLName;
  V.MapVariable.assign(HTMLName).append("map");
  T[detail::phControlsType] =
      NameOr(ControlsTypeScriptName(static_cast<TControlsType>(I.ControlsType)), "DEFAULT");
  T[detail::phDraggable] = Bool(I.Draggable);
  T[detail::phDisableDoubleClickZoom] = Bool(I.DisableDoubleClickZoom);
  T[detail::phDisableDefaultUI] = Bool(I.DisableControls);
  T[detail::phKeyboardShortcuts] = Bool(I.EnableKeyboard);
  T[detail::phScrollWheel] = Bool(I.ScrollWheel);
  auto Layer = [&V](uint8_t Shown) { return Shown ? std::string_view(V.MapVariable) : "null"; };
  T[detail::phShowTraffic] = Layer(I.ShowTraffic);
  T[detail::phShowBicycling] = Layer(I.ShowBicycling);
  T[detail::phShowPanoramio] = Layer(I.ShowPanoramio);
  T[detail::phShowCloud] = Layer(I.ShowCloud);
  T[detail::phShowWeather] = Layer(I.ShowWeather);
  T[detail::phWeatherTemperature] = NameOr(
      TemperatureScriptName(static_cast<TWeatherTemperatures>(I.TemperatureUnit)), "CELSIUS");
  T[detail::phWeatherWindSpeed] = NameOr(
      WindSpeedScriptName(static_cast<TWeatherWindSpeed>(I.WindSpeedUnit)), "KILOMETERS_PER_HOUR");
  T[detail::phWeatherLabelColor] =
      NameOr(LabelColorScriptName(static_cast<TWeatherLabelColor>(I.LabelColor)), "BLACK");
  T[detail::phWeatherSuppressInfoWindows] = Bool(!I.ShowInfoWindows);
  T[detail::phMapType] = NameOr(MapTypeScriptName(static_cast<TMapType>(I.MapType)), "ROADMAP");
  T[detail::phPanControl] = Bool(I.PanVisible);
  T[detail::phPanControlPosition] = Position(I.PanPosition);
  T[detail::phZoomControl] = Bool(I.ZoomVisible);
  T[detail::phZoomControlPosition] = Position(I.ZoomPosition);
  T[detail::phZoomControlStyle] =
      NameOr(ZoomStyleScriptName(static_cast<TZoomStyle>(I.ZoomStyle)), "DEFAULT");
  T[detail::phMapTypeControl] = Bool(I.MapTypeVisible);
  T[detail::phMapTypeControlPosition] = Position(I.MapTypePosition);
  T[detail::phMapTypeControlStyle] =
      NameOr(MapTypeStyleScriptName(static_cast<TMapTypeStyle>(I.MapTypeStyle)), "DEFAULT");
  T[detail::phScaleControl] = Bool(I.ScaleVisible);
  T[detail::phScaleControlPosition] = Position(I.ScalePosition);
  T[detail::phStreetViewControl] = Bool(I.StreetViewVisible);
  T[detail::phStreetViewControlPosition] = Position(I.StreetViewPosition);
  T[detail::phOverviewMapControl] = Bool(I.OverviewVisible);
  T[detail::phOverviewMapControlOpened] = Bool(I.OverviewOpen);
  std::string_view Code = LanguageCode(static_cast<TLanguageName>(I.Language));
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

} // namespace

std::shared_ptr<const std::string> TOrvista::FilledTemplate() const {
  const TOptionInputs Inputs = ReadOptionInputs(*this);
  const std::string& H = HTMLName();
  auto Settings = platform::Settings();
  thread_local std::string Key;
  Key.clear();
  detail::AppendKeyPiece(Key, H);
  Key.append(reinterpret_cast<const char*>(&Inputs), sizeof Inputs);
  AppendValueKey(Key, *this, *Settings);
  TRenderCache& Cache = *FRenderCache;
  // A later map's key ends in its namespace; a first map's key has nothing after
  // the base path, so the two never meet.
  if (!Cache.Namespace.empty()) detail::AppendKeyPiece(Key, Cache.Namespace);
  if (!Cache.Template || Cache.Template->Key != Key) {
    Cache.Template = detail::SharedTemplates().Obtain(Key, [&] {
      TPlaceholderValues Values;
      FillValues(Inputs, H, Values);
      FillWrittenValues(*this, *Settings, Values);
      std::string Filled = Fill(Values);
      return Cache.Namespace.empty() ? Filled : detail::NamespacedTemplate(Filled, Cache.Namespace);
    });
  }
  return {Cache.Template, &Cache.Template->Text};
}

std::string TOrvista::InitHtmlFile() const {
  return *FilledTemplate();
}

namespace {
// The state field, written in one text as an INPUT tag with these attributes is.
// The text this thread wrote last is taken again for the same name and record.
std::shared_ptr<const std::string> StateField(std::string_view H, const std::string& Record) {
  struct TLastField {
    std::string Name, Record;
    std::shared_ptr<const std::string> Markup;
  };
  thread_local TLastField Last;
  if (Last.Markup && Last.Name == H && Last.Record == Record) return Last.Markup;
  std::string Input;
  Input.reserve(64 + 2 * H.size() + Record.size());
  Input.append("<INPUT TYPE=\"hidden\" NAME=\"");
  platform::AppendEscapedAttribute(Input, H);
  Input.append("\" ID=\"");
  platform::AppendEscapedAttribute(Input, H);
  Input.append("_INPUT\" VALUE=\"");
  platform::AppendEscapedAttribute(Input, Record);
  Input.append("\">");
  Last.Markup.reset();
  Last.Name.assign(H);
  Last.Record.assign(Record);
  Last.Markup = std::make_shared<const std::string>(std::move(Input));
  return Last.Markup;
}
} // namespace

std::string TOrvista::InitialStateRecord() const {
  return detail::InitialStateRecord(*this);
}

std::unique_ptr<TIWHTMLTag> TOrvista::RenderHTML(TIWBaseHTMLComponentContext* AContext) {
  const std::string& H = HTMLName();
  TRenderCache& Cache = *FRenderCache;
  Cache.Namespace = detail::MapNamespaceInForm(*this);
  detail::WarnOverlaysWithoutLoadEvent(*this);
  platform::TIWApplication* Application = AContext->WebApplication();
  // Every render registers the callbacks; when the ones registered at the last
  // render are still in place whole on this page, there is nothing to do.
  const bool HasPointLayers = FPointLayers->Count() > 0;
  if (!Cache.CallBacks.Holds(*Application) || Cache.CallBackName != H ||
      Cache.PointCallBacks != HasPointLayers ||
      (HasPointLayers &&
       !(Cache.PointLayerView.Holds(*Application) && Cache.PointClick.Holds(*Application)))) {
    // The 38 go in as one table shared by every map: one entry on the page.
    std::string Prefix;
    Prefix.reserve(H.size() + 1);
    Prefix.append(H).append(".");
    Cache.CallBacks = Application->RegisterCallBacks(Prefix, detail::MapCallBackTable(), this);
    if (HasPointLayers) {
      Cache.PointLayerView = Application->RegisterCallBack(
          H + ".DoOnAsyncPointLayerView", [this](TStrings* P) { DoOnAsyncPointLayerView(P); });
      Cache.PointClick = Application->RegisterCallBack(
          H + ".DoOnAsyncPointClick", [this](TStrings* P) { DoOnAsyncPointClick(P); });
    } else {
      Cache.PointLayerView.Reset();
      Cache.PointClick.Reset();
    }
    Cache.PointCallBacks = HasPointLayers;
    Cache.CallBackName = H;
  }
  const bool HasDataLayers = FDataLayers->Count() > 0 || FHeatmapLayers->Count() > 0;
  if (!HasDataLayers) {
    Cache.DataCallBacks.Reset();
  } else if (!Cache.DataCallBacks.Holds(*Application) || Cache.DataCallBackName != H) {
    Cache.DataCallBacks =
        Application->RegisterCallBacks(H + ".", detail::DataLayerCallBackTable(), this);
    Cache.DataCallBackName = H;
  }
  // The start-up call, put together without a heap string for a name of usual length.
  static constexpr std::string_view StartUp = "initializeZAver();\r";
  char Call[64];
  if (H.size() + StartUp.size() <= sizeof Call) {
    std::memcpy(Call, H.data(), H.size());
    std::memcpy(Call + H.size(), StartUp.data(), StartUp.size());
    AContext->AddToInitProc(std::string_view(Call, H.size() + StartUp.size()));
  } else {
    AContext->AddToInitProc(H + std::string(StartUp));
  }
  if (HasPointLayers) AContext->AddToInitProc(detail::PointLayerAttachScript(*this));
  if (HasDataLayers) AContext->AddToInitProc(detail::DataLayerAttachScript(*this));

  auto Span = TIWHTMLTag::CreateTag("SPAN");
  Span->AddRawText(StateField(H, detail::InitialStateRecord(*this)));
  Span->AddRawText(FilledTemplate());
  if (FMarkerClustering) {
    // The clustering script loads its library while the page is parsed and asks for
    // clusters once the map exists.
    std::string Clustering = "<script src=\"" +
                             std::string(platform::BasePathOf(*platform::Settings())) +
                             "/maps/clustering.js\"></script>\r<script>";
    Clustering += "OrvistaMarkerClustering(\"" + H + "\", " + std::to_string(FClusterGridSize) +
                  ", " + std::to_string(FClusterMaxZoom);
    // A later map names its namespace, where its marker functions are.
    if (!Cache.Namespace.empty()) Clustering += ", \"" + Cache.Namespace + "\"";
    Clustering += ");</script>\r";
    Span->AddRawText(Clustering);
  }
  Span->AddRawText(EnclosedBridgeScript());
  if (UsesDrawing()) {
    // Only a page that edits or draws takes the geometry callbacks and the module.
    KeepCallBack(Application->RegisterCallBack(H + ".DoOnAsyncPolylineEdit",
                                               [this](TStrings* P) { DoOnAsyncPolylineEdit(P); }));
    KeepCallBack(Application->RegisterCallBack(H + ".DoOnAsyncPolygonEdit",
                                               [this](TStrings* P) { DoOnAsyncPolygonEdit(P); }));
    KeepCallBack(Application->RegisterCallBack(
        H + ".DoOnAsyncOverlayComplete", [this](TStrings* P) { DoOnAsyncOverlayComplete(P); }));
    Span->AddRawText(DrawingPageScript());
  }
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
  if (HasDataLayers && !platform::Settings()->MapsEndpoint.empty())
    for (std::string_view Module : detail::kDataLayerModules)
      Span->AddRawText(std::string("<script src=\"") + std::string(Module) + "\"></script>");
  bLaunchFinish = false;
  return Span;
}

} // namespace orvista
