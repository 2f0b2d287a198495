// The full render: callbacks registered, the start-up call, and the SPAN with the
// state field, the filled page template and the event bridge script.
#include <charconv>

#include "map/EventTable.h"
#include "map/PageTemplate.h"
#include "orvista/IWOrvistaControls.h"
#include "orvista/platform/Settings.h"

namespace orvista {

namespace {
using detail::TPlaceholder;

std::string_view BoolText(bool Value) { return Value ? "true" : "false"; }

void AppendUnsigned(std::string& Out, unsigned Value) {
  char Buffer[12];
  auto [End, Ec] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  (void)Ec;
  Out.append(Buffer, End);
}

// A setting written into an attribute: quotes and angle brackets could end it.
void AppendAttributeSafe(std::string& Out, std::string_view Text) {
  for (char C : Text)
    if (C != '"' && C != '<' && C != '>' && C != '\'') Out += C;
}

// The value of each placeholder, computed once per render.
struct TPlaceholderValues {
  std::string Texts[detail::phCount];
};

void FillValues(const TOrvista& Map, TPlaceholderValues& V) {
  const TMapOptions& M = *Map.MapOptions();
  const TWeatherOptions& W = *Map.WeatherOptions();
  const TControlsOptions& C = *Map.ControlsOptions();
  const std::string& H = Map.HTMLName();
  std::string MapVariable = H + "map";
  auto& T = V.Texts;
  T[detail::phHTMLName] = H;
  AppendGeneral(T[detail::phLatitude], M.DefaultLatitude());
  AppendGeneral(T[detail::phLongitude], M.DefaultLongitude());
  AppendUnsigned(T[detail::phZoom], M.ZoomMap());
  T[detail::phControlsType] = ControlsTypeScriptName(C.ControlsType());
  T[detail::phDraggable] = BoolText(M.Draggable());
  T[detail::phDisableDoubleClickZoom] = BoolText(M.DisableDoubleClickZoom());
  T[detail::phDisableDefaultUI] = BoolText(M.DisableControls());
  T[detail::phKeyboardShortcuts] = BoolText(M.EnableKeyboard());
  T[detail::phScrollWheel] = BoolText(M.ScrollWheel());
  T[detail::phShowTraffic] = M.ShowTraffic() ? MapVariable : "null";
  T[detail::phShowBicycling] = M.ShowBicycling() ? MapVariable : "null";
  T[detail::phShowPanoramio] = M.ShowPanoramio() ? MapVariable : "null";
  T[detail::phShowCloud] = M.ShowCloud() ? MapVariable : "null";
  T[detail::phShowWeather] = M.ShowWeather() ? MapVariable : "null";
  T[detail::phWeatherTemperature] = TemperatureScriptName(W.TemperatureUnit());
  T[detail::phWeatherWindSpeed] = WindSpeedScriptName(W.WindSpeedUnit());
  T[detail::phWeatherLabelColor] = LabelColorScriptName(W.LabelColor());
  T[detail::phWeatherSuppressInfoWindows] = BoolText(!W.ShowInfoWindows());
  T[detail::phMapType] = MapTypeScriptName(M.MapType());
  T[detail::phPanControl] = BoolText(C.PanControl()->Visible());
  T[detail::phPanControlPosition] = ControlPositionScriptName(C.PanControl()->Position());
  T[detail::phZoomControl] = BoolText(C.ZoomControl()->Visible());
  T[detail::phZoomControlPosition] = ControlPositionScriptName(C.ZoomControl()->Position());
  T[detail::phZoomControlStyle] = ZoomStyleScriptName(C.ZoomControl()->Style());
  T[detail::phMapTypeControl] = BoolText(C.MapTypeControl()->Visible());
  T[detail::phMapTypeControlPosition] = ControlPositionScriptName(C.MapTypeControl()->Position());
  T[detail::phMapTypeControlStyle] = MapTypeStyleScriptName(C.MapTypeControl()->Style());
  T[detail::phScaleControl] = BoolText(C.ScaleControl()->Visible());
  T[detail::phScaleControlPosition] = ControlPositionScriptName(C.ScaleControl()->Position());
  T[detail::phStreetViewControl] = BoolText(C.StreetViewControl()->Visible());
  T[detail::phStreetViewControlPosition] =
      ControlPositionScriptName(C.StreetViewControl()->Position());
  T[detail::phOverviewMapControl] = BoolText(C.OverviewMapControl()->Visible());
  T[detail::phOverviewMapControlOpened] = BoolText(C.OverviewMapControl()->Open());
  std::string_view Code = LanguageCode(M.Language());
  if (Code.empty()) {
    T[detail::phLanguage] = detail::PlaceholderText(detail::phLanguage);
  } else {
    T[detail::phLanguageParameter] = "&language=";
    T[detail::phLanguageParameter] += Code;
    T[detail::phLanguage] = Code;
  }
  auto Settings = platform::Settings();
  AppendAttributeSafe(T[detail::phApiEndpoint], Settings->MapsEndpoint);
  if (!Settings->MapsApiKey.empty()) {
    T[detail::phApiKey] = "&key=";
    T[detail::phApiKey] += URLEncode(Settings->MapsApiKey);
  }
}

void AppendStateNumber(std::string& Out, double Value, char Separator) {
  size_t Start = Out.size();
  AppendGeneral(Out, Value);
  if (Separator != '.')
    for (size_t I = Start; I < Out.size(); ++I)
      if (Out[I] == '.') Out[I] = Separator;
}
} // namespace

std::string TOrvista::InitHtmlFile() const {
  TPlaceholderValues Values;
  FillValues(*this, Values);
  const detail::TSplitTemplate& Template = detail::PageTemplate();
  size_t Size = Template.LiteralSize();
  for (int P = 0; P < detail::phCount; ++P)
    Size += Template.Occurrences(static_cast<TPlaceholder>(P)) * Values.Texts[P].size();
  std::string Out;
  Out.reserve(Size);
  for (const auto& Piece : Template.Pieces()) {
    Out += Piece.Literal;
    if (Piece.Slot != detail::phCount) Out += Values.Texts[Piece.Slot];
  }
  return Out;
}

std::string TOrvista::InitialStateRecord() const {
  // The record carries the server's own decimal separator so that SetValue reads
  // it back under any server setting.
  char Separator = platform::DecimalSeparator();
  std::string Out = "0^0^";
  AppendStateNumber(Out, FMapOptions->DefaultLatitude(), Separator);
  Out += '^';
  AppendStateNumber(Out, FMapOptions->DefaultLongitude(), Separator);
  Out += "^0^0^0^0^0^0^0^0^0^^";
  AppendUnsigned(Out, FMapOptions->ZoomMap());
  Out += '^';
  AppendStateNumber(Out, FStreetViewOptions->DefaultLatitude(), Separator);
  Out += '^';
  AppendStateNumber(Out, FStreetViewOptions->DefaultLongitude(), Separator);
  Out += "^0^0^0";
  return Out;
}

std::unique_ptr<TIWHTMLTag> TOrvista::RenderHTML(TIWBaseHTMLComponentContext* AContext) {
  const std::string& H = HTMLName();
  platform::TIWApplication* Application = AContext->WebApplication();
  std::string Name;
  for (const auto& Entry : detail::kCallBacks) {
    Name.assign(H).append(".").append(Entry.Name);
    Application->RegisterCallBack(Name, [this, Handler = Entry.Handler](TStrings* EventParams) {
      (this->*Handler)(EventParams);
    });
  }
  AContext->AddToInitProc(H + "initializeZAver();\r");

  auto Span = TIWHTMLTag::CreateTag("SPAN");
  TIWHTMLTag* Input = Span->AddTag("INPUT");
  Input->AddStringParam("TYPE", "hidden");
  Input->AddStringParam("NAME", H);
  Input->AddStringParam("ID", H + "_INPUT");
  Input->AddStringParam("VALUE", InitialStateRecord());
  Span->AddRawText(InitHtmlFile());
  std::string Bridge = GetJSEvents();
  std::string Enclosed;
  Enclosed.reserve(Bridge.size() + 17);
  Enclosed.append("<script>").append(Bridge).append("</script>");
  Span->AddRawText(std::move(Enclosed));
  bLaunchFinish = false;
  return Span;
}

} // namespace orvista
