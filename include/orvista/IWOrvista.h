/// @file
/// The map control: a web control that shows an interactive map in the browser,
/// owns a model of what it shows, raises the browser's events as typed events and
/// sends server-side changes back as script commands.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "orvista/IWOrvistaBase.h"
#include "orvista/IWOrvistaCommon.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/platform/Canvas.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWControl.h"
#include "orvista/platform/IWRenderContext.h"

namespace orvista {

using platform::mbLeft;
using platform::mbMiddle;
using platform::mbRight;
using platform::TCanvas;
using platform::TIWBaseHTMLComponentContext;
using platform::TIWControl;
using platform::TIWHTMLTag;
using platform::TIWXMLTag;
using platform::TMouseButton;
using platform::TPoint;
using platform::TRect;

class TOrvista;
class TMarker;
class TMarkers;
class TPolyline;
class TPolylines;
class TMapPolygon;
class TPolygons;
class TDirections;
class TControlsOptions;
class TMapPointLayers;
namespace detail {
struct TClientEventTable;
}

// ---- Event types ----

using TIWPositionMap =
    std::function<void(TObject* Sender, double Latitude, double Longitude, int32_t X, int32_t Y)>;
using TIWEventMarkerClick =
    std::function<void(TObject* Sender, const std::string& MarkerTitle, int32_t IdMarker,
                       double Latitude, double Longitude, TMouseButton Button)>;
using TIWEventMarker = std::function<void(TObject* Sender, const std::string& MarkerTitle,
                                          int32_t IdMarker, double Latitude, double Longitude)>;
using TIWEventPolylineClick =
    std::function<void(TObject* Sender, int32_t IdPolyline, TMouseButton Button)>;
using TIWEventPolyline = std::function<void(TObject* Sender, int32_t IdPolyline)>;
using TIWEventPolygonClick =
    std::function<void(TObject* Sender, int32_t IdPolygon, TMouseButton Button)>;
using TIWEventPolygon = std::function<void(TObject* Sender, int32_t IdPolygon)>;

using TIWAsyncEvent = std::function<void(TObject* Sender, TStrings* EventParams)>;
using TIWAsyncEventMap =
    std::function<void(TObject* Sender, TStrings* EventParams, double Latitude, double Longitude)>;
using TIWAsyncZAverError =
    std::function<void(TObject* Sender, TStrings* EventParams, TErrorType ErrorType)>;
using TIWAsyncEventMarker =
    std::function<void(TObject* Sender, TStrings* EventParams, const std::string& MarkerTitle,
                       int32_t IdMarker, double Latitude, double Longitude)>;
using TIWAsyncEventMarkerClick =
    std::function<void(TObject* Sender, TStrings* EventParams, const std::string& MarkerTitle,
                       int32_t IdMarker, double Latitude, double Longitude, TMouseButton Button)>;
using TIWAsyncEventPolyline =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t IdPolyline)>;
using TIWAsyncEventPolylineClick = std::function<void(TObject* Sender, TStrings* EventParams,
                                                      int32_t IdPolyline, TMouseButton Button)>;
using TIWAsyncEventPolygon =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t IdPolygon)>;
using TIWAsyncEventPolygonClick = std::function<void(TObject* Sender, TStrings* EventParams,
                                                     int32_t IdPolygon, TMouseButton Button)>;
using TIWAsyncEventBounds =
    std::function<void(TObject* Sender, TStrings* EventParams, TBounds* Bounds)>;
using TIWAsyncEventInfoWindow =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t IdMarker)>;
using TIWAsyncPositionMap =
    std::function<void(TObject* Sender, TStrings* EventParams, double Latitude, double Longitude,
                       int32_t X, int32_t Y)>;
using TIWAsyncPositionMouseMap =
    std::function<void(TObject* Sender, TStrings* EventParams, double Latitude, double Longitude,
                       int32_t X, int32_t Y, TMouseButton Button)>;
using TIWAsyncMapZoomChange =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t NewLevel)>;
using TIWAsyncMapTypeChange =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t NewMapType)>;
// A click on a single point of a point layer: the layer's index and the point's
// user id and position as the point set holds them.
using TIWAsyncPointClick =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t LayerIndex, uint32_t UserId,
                       double Latitude, double Longitude)>;

// ---- Option objects ----

/// Map-wide settings: centre, zoom, base map, language, interactions, layers.
/// Setters store the value, then send their script through the control's command
/// channel (nothing is sent outside a callback).
class TMapOptions : public TPersistent {
public:
  explicit TMapOptions(TOrvista* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TMapOptions"; }

  TLanguageName Language() const { return FLanguage; }
  void SetLanguage(TLanguageName Value);
  bool Draggable() const { return FDraggable; }
  void SetDraggable(bool Value);
  TZoomMap ZoomMap() const { return FZoomMap; }
  void SetZoomMap(TZoomMap Value);
  TMapType MapType() const { return FMapType; }
  void SetMapType(TMapType Value);
  double DefaultLatitude() const { return FDefaultLatitude; }
  void SetDefaultLatitude(double Value);
  double DefaultLongitude() const { return FDefaultLongitude; }
  void SetDefaultLongitude(double Value);
  bool PreloaderVisible() const { return FPreloaderVisible; }
  void SetPreloaderVisible(bool Value);
  bool DisableDoubleClickZoom() const { return FDisableDoubleClickZoom; }
  void SetDisableDoubleClickZoom(bool Value);
  bool EnableKeyboard() const { return FEnableKeyboard; }
  void SetEnableKeyboard(bool Value);
  bool ShowTraffic() const { return FShowTraffic; }
  void SetShowTraffic(bool Value);
  bool ShowBicycling() const { return FShowBicycling; }
  void SetShowBicycling(bool Value);
  bool ShowPanoramio() const { return FShowPanoramio; }
  void SetShowPanoramio(bool Value);
  bool ShowCloud() const { return FShowCloud; }
  void SetShowCloud(bool Value);
  bool ShowWeather() const { return FShowWeather; }
  void SetShowWeather(bool Value);
  bool ScrollWheel() const { return FScrollWheel; }
  void SetScrollWheel(bool Value);
  bool DisableControls() const { return FDisableControls; }
  void SetDisableControls(bool Value);

  TOrvista* Orvista() const { return FOrvista; }

private:
  friend class TOrvista; // browser feedback stores centre and map type without the setters
  bool FDraggable = true;
  double FDefaultLongitude = 2.294297;
  bool FDisableDoubleClickZoom = false;
  bool FPreloaderVisible = true;
  double FDefaultLatitude = 48.85904;
  TZoomMap FZoomMap = 10;
  TMapType FMapType = mtDefault;
  TOrvista* FOrvista;
  bool FEnableKeyboard = true;
  bool FScrollWheel = true;
  bool FDisableControls = false;
  bool FShowTraffic = false;
  TLanguageName FLanguage = lnDefault;
  bool FShowBicycling = false;
  bool FShowPanoramio = false;
  bool FShowCloud = false;
  bool FShowWeather = false;
};

/// Where and how the street view panorama opens, and whether it is shown.
class TStreetViewOptions : public TPersistent {
public:
  explicit TStreetViewOptions(TOrvista* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TStreetViewOptions"; }

  double DefaultLatitude() const { return FDefaultLatitude; }
  void SetDefaultLatitude(double Value);
  double DefaultLongitude() const { return FDefaultLongitude; }
  void SetDefaultLongitude(double Value);
  THeadingStreetView Heading() const { return FHeading; }
  void SetHeading(THeadingStreetView Value);
  TPitchStreetView Pitch() const { return FPitch; }
  void SetPitch(TPitchStreetView Value);
  TZoomStreetView Zoom() const { return FZoom; }
  void SetZoom(TZoomStreetView Value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool Value);
  // Looks up the panorama nearest to the default position and shows it.
  void InitStreetView();

  TOrvista* Orvista() const { return FOrvista; }

private:
  friend class TOrvista; // copies settings without sending scripts
  double FDefaultLongitude = 2.294297;
  TPitchStreetView FPitch = 0;
  double FDefaultLatitude = 48.85904;
  THeadingStreetView FHeading = 0;
  TZoomStreetView FZoom = 0;
  TOrvista* FOrvista;
  bool FVisible = false;
};

/// How the weather layer labels its data.
class TWeatherOptions : public TPersistent {
public:
  explicit TWeatherOptions(TOrvista* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TWeatherOptions"; }

  TWeatherTemperatures TemperatureUnit() const { return FTemperatureUnit; }
  void SetTemperatureUnit(TWeatherTemperatures Value);
  TWeatherLabelColor LabelColor() const { return FLabelColor; }
  void SetLabelColor(TWeatherLabelColor Value);
  TWeatherWindSpeed WindSpeedUnit() const { return FWindSpeedUnit; }
  void SetWindSpeedUnit(TWeatherWindSpeed Value);
  bool ShowInfoWindows() const { return FShowInfoWindows; }
  void SetShowInfoWindows(bool Value);

  TOrvista* Orvista() const { return FOrvista; }

private:
  friend class TOrvista; // copies settings without sending scripts
  TWeatherWindSpeed FWindSpeedUnit = wwsKilometersPerHour;
  bool FShowInfoWindows = true;
  TWeatherLabelColor FLabelColor = wlcBlack;
  TWeatherTemperatures FTemperatureUnit = wtCelsius;
  TOrvista* FOrvista;
};

// Script names of the map type table ("ROADMAP", ...); empty outside the table.
std::string_view MapTypeScriptName(TMapType Value);
// Script names of the weather tables; empty outside them.
std::string_view TemperatureScriptName(TWeatherTemperatures Value);
std::string_view LabelColorScriptName(TWeatherLabelColor Value);
std::string_view WindSpeedScriptName(TWeatherWindSpeed Value);

// ---- Client script per event ----

// The client events whose user script runs in the browser before the event goes
// to the server, in the order of the published script lists.
enum TScriptEvent : uint8_t {
  seOrvistaError,
  seDownloadFinish,
  seMapIdle,
  seMarkerClick,
  seMarkerDblClick,
  seMarkerInfoWindowCloseClick,
  seMarkerDragStart,
  seMarkerDrag,
  seMarkerDragEnd,
  seMarkerMouseDown,
  seMarkerMouseUp,
  seMarkerMouseEnter,
  seMarkerMouseExit,
  sePolylineClick,
  sePolylineDblClick,
  sePolylineMouseDown,
  sePolylineMouseUp,
  sePolylineMouseEnter,
  sePolylineMouseExit,
  sePolygonClick,
  sePolygonDblClick,
  sePolygonMouseDown,
  sePolygonMouseUp,
  sePolygonMouseEnter,
  sePolygonMouseExit,
  seBoundsRetrieved,
  seMapClick,
  seMapDblClick,
  seMapMoveStart,
  seMapMoveEnd,
  seMapMove,
  seStreetViewMove,
  seMapZoomChange,
  seMapCenterChange,
  seMapTypeChange,
  seMapMouseMove,
  seMapMouseEnter,
  seMapMouseExit
};
inline constexpr int kScriptEventCount = seMapMouseExit + 1;

/// The user's client script per event: one text list each. Setters copy the given
/// lines into the held list, which stays the same object. A list is made when it
/// is first asked for (most maps ask for none).
class TScriptEvents : public TPersistent {
public:
  explicit TScriptEvents(TOrvista* AOrvista);
  ~TScriptEvents() override;
  std::string ClassName() const override { return "TScriptEvents"; }

  TOrvista* Orvista() const { return FOrvista; }
  TStrings* List(TScriptEvent Event) const;
  void SetList(TScriptEvent Event, const TStrings* Value) { List(Event)->Assign(Value); }
  // The number of lines in the list of Event, without making it.
  int LineCount(TScriptEvent Event) const { return FLists[Event] ? FLists[Event]->Count() : 0; }

#define ORVISTA_SCRIPT_LIST(Name)                                                                  \
  TStrings* Name() const {                                                                         \
    return List(se##Name);                                                                         \
  }                                                                                                \
  void Set##Name(const TStrings* Value) {                                                          \
    SetList(se##Name, Value);                                                                      \
  }
  ORVISTA_SCRIPT_LIST(OrvistaError)
  ORVISTA_SCRIPT_LIST(DownloadFinish)
  ORVISTA_SCRIPT_LIST(MapIdle)
  ORVISTA_SCRIPT_LIST(MarkerClick)
  ORVISTA_SCRIPT_LIST(MarkerDblClick)
  ORVISTA_SCRIPT_LIST(MarkerInfoWindowCloseClick)
  ORVISTA_SCRIPT_LIST(MarkerDragStart)
  ORVISTA_SCRIPT_LIST(MarkerDrag)
  ORVISTA_SCRIPT_LIST(MarkerDragEnd)
  ORVISTA_SCRIPT_LIST(MarkerMouseDown)
  ORVISTA_SCRIPT_LIST(MarkerMouseUp)
  ORVISTA_SCRIPT_LIST(MarkerMouseEnter)
  ORVISTA_SCRIPT_LIST(MarkerMouseExit)
  ORVISTA_SCRIPT_LIST(PolylineClick)
  ORVISTA_SCRIPT_LIST(PolylineDblClick)
  ORVISTA_SCRIPT_LIST(PolylineMouseDown)
  ORVISTA_SCRIPT_LIST(PolylineMouseUp)
  ORVISTA_SCRIPT_LIST(PolylineMouseEnter)
  ORVISTA_SCRIPT_LIST(PolylineMouseExit)
  ORVISTA_SCRIPT_LIST(PolygonClick)
  ORVISTA_SCRIPT_LIST(PolygonDblClick)
  ORVISTA_SCRIPT_LIST(PolygonMouseDown)
  ORVISTA_SCRIPT_LIST(PolygonMouseUp)
  ORVISTA_SCRIPT_LIST(PolygonMouseEnter)
  ORVISTA_SCRIPT_LIST(PolygonMouseExit)
  ORVISTA_SCRIPT_LIST(BoundsRetrieved)
  ORVISTA_SCRIPT_LIST(MapClick)
  ORVISTA_SCRIPT_LIST(MapDblClick)
  ORVISTA_SCRIPT_LIST(MapMoveStart)
  ORVISTA_SCRIPT_LIST(MapMoveEnd)
  ORVISTA_SCRIPT_LIST(MapMove)
  ORVISTA_SCRIPT_LIST(StreetViewMove)
  ORVISTA_SCRIPT_LIST(MapZoomChange)
  ORVISTA_SCRIPT_LIST(MapCenterChange)
  ORVISTA_SCRIPT_LIST(MapTypeChange)
  ORVISTA_SCRIPT_LIST(MapMouseMove)
  ORVISTA_SCRIPT_LIST(MapMouseEnter)
  ORVISTA_SCRIPT_LIST(MapMouseExit)
#undef ORVISTA_SCRIPT_LIST

private:
  TOrvista* FOrvista;
  mutable std::array<std::unique_ptr<TStringList>, kScriptEventCount>
      FLists; // null until asked for
};

// ---- The map control ----

/// The map control: an interactive map in a server-rendered page.
///
/// It renders the map's page fragment, keeps a model of what the map shows
/// (Markers(), Polylines(), Polygons(), Circles, Rectangles, Directions()) and its
/// settings (MapOptions(), ControlsOptions(), StreetViewOptions(), WeatherOptions()),
/// raises the browser's events as the `OnAsync...` members (asynchronous callbacks)
/// or `On...` members (form submits), and sends every call made on it while a
/// callback is handled to the browser as script commands. Created with an owner (a
/// platform::TIWForm), which destroys it.
class TOrvista : public TIWControl {
public:
  explicit TOrvista(TComponent* AOwner);
  ~TOrvista() override;
  std::string ClassName() const override { return "TOrvista"; }

  // -- Published properties --
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  TMarkers* Markers() const { return FMarkers.get(); }
  TPolylines* Polylines() const { return FPolylines.get(); }
  TPolygons* Polygons() const { return FPolygons.get(); }
  TDirections* Directions() const { return FDirections.get(); }
  TMapOptions* MapOptions() const { return FMapOptions.get(); }
  TStreetViewOptions* StreetViewOptions() const { return FStreetViewOptions.get(); }
  TControlsOptions* ControlsOptions() const { return FControlsOptions.get(); }
  TWeatherOptions* WeatherOptions() const { return FWeatherOptions.get(); }
  TScriptEvents* ClientEvents() const { return FClientEvents.get(); }
  // Layers of server-side point sets (IWOrvistaPointLayers.h); none by default.
  TMapPointLayers* PointLayers() const { return FPointLayers.get(); }
  // Writing an object property copies the given object's settings into the owned
  // one (option objects field by field, collections item by item, script lists
  // line by line); the owned object stays the same.
  void SetMarkers(const TMarkers* Value);
  void SetPolylines(const TPolylines* Value);
  void SetPolygons(const TPolygons* Value);
  void SetDirections(const TDirections* Value);
  void SetMapOptions(const TMapOptions* Value);
  void SetStreetViewOptions(const TStreetViewOptions* Value);
  void SetControlsOptions(const TControlsOptions* Value);
  void SetWeatherOptions(const TWeatherOptions* Value);
  void SetClientEvents(const TScriptEvents* Value);

  // Marker clustering (off by default; with it off the page is exactly as without
  // these properties). When on, the page groups markers that lie within
  // ClusterGridSize pixels of each other into one badge showing their count, up to
  // zoom ClusterMaxZoom; a click on a badge zooms to its markers, and a marker shown
  // on its own keeps all its events. The local maps engine uses Leaflet.markercluster,
  // Google's Maps JavaScript API \@googlemaps/markerclusterer (served by the host).
  // They take effect at the next full render.
  bool MarkerClustering() const { return FMarkerClustering; }
  void SetMarkerClustering(bool Value) { FMarkerClustering = Value; }
  int32_t ClusterGridSize() const { return FClusterGridSize; }
  void SetClusterGridSize(int32_t Value) { FClusterGridSize = Value; }
  TZoomMap ClusterMaxZoom() const { return FClusterMaxZoom; }
  void SetClusterMaxZoom(TZoomMap Value) { FClusterMaxZoom = Value; }

  // "1.1.0.0": the four bytes of GetVersionNr, major first. Writing is ignored.
  std::string Version() const;
  void SetVersion(const std::string& Value) { (void)Value; }
  virtual int32_t GetVersionNr() const;

  // -- Events --
  TIWPositionMap OnMapClick;
  TIWPositionMap OnMapDblClick;
  TIWEventMarkerClick OnMarkerClick;
  TIWEventMarker OnMarkerDblClick;
  TIWEventPolylineClick OnPolylineClick;
  TIWEventPolyline OnPolylineDblClick;
  TIWEventPolygonClick OnPolygonClick;
  TIWEventPolygon OnPolygonDblClick;
  TIWAsyncZAverError OnAsyncOrvistaError;
  TIWAsyncEvent OnAsyncDownloadFinish;
  TIWAsyncEvent OnAsyncMapIdle;
  TIWAsyncEventMarkerClick OnAsyncMarkerClick;
  TIWAsyncEventMarker OnAsyncMarkerDblClick;
  TIWAsyncEventInfoWindow OnAsyncMarkerInfoWindowCloseClick;
  TIWAsyncEventMarker OnAsyncMarkerDragStart;
  TIWAsyncEventMarker OnAsyncMarkerDrag;
  TIWAsyncEventMarker OnAsyncMarkerDragEnd;
  TIWAsyncEventMarker OnAsyncMarkerMouseDown;
  TIWAsyncEventMarker OnAsyncMarkerMouseUp;
  TIWAsyncEventMarker OnAsyncMarkerMouseEnter;
  TIWAsyncEventMarker OnAsyncMarkerMouseExit;
  TIWAsyncEventPolylineClick OnAsyncPolylineClick;
  TIWAsyncEventPolyline OnAsyncPolylineDblClick;
  TIWAsyncEventPolyline OnAsyncPolylineMouseDown;
  TIWAsyncEventPolyline OnAsyncPolylineMouseUp;
  TIWAsyncEventPolyline OnAsyncPolylineMouseEnter;
  TIWAsyncEventPolyline OnAsyncPolylineMouseExit;
  TIWAsyncEventPolygonClick OnAsyncPolygonClick;
  TIWAsyncEventPolygon OnAsyncPolygonDblClick;
  TIWAsyncEventPolygon OnAsyncPolygonMouseDown;
  TIWAsyncEventPolygon OnAsyncPolygonMouseUp;
  TIWAsyncEventPolygon OnAsyncPolygonMouseEnter;
  TIWAsyncEventPolygon OnAsyncPolygonMouseExit;
  TIWAsyncEventBounds OnAsyncBoundsRetrieved;
  TIWAsyncPositionMouseMap OnAsyncMapClick;
  TIWAsyncPositionMap OnAsyncMapDblClick;
  TIWAsyncPositionMap OnAsyncMapMoveStart;
  TIWAsyncPositionMap OnAsyncMapMoveEnd;
  TIWAsyncPositionMap OnAsyncMapMove;
  TIWAsyncEventMap OnAsyncStreetViewMove;
  TIWAsyncMapZoomChange OnAsyncMapZoomChange;
  TIWAsyncEventMap OnAsyncMapCenterChange;
  TIWAsyncMapTypeChange OnAsyncMapTypeChange;
  TIWAsyncPositionMap OnAsyncMapMouseMove;
  TIWAsyncPositionMap OnAsyncMapMouseEnter;
  TIWAsyncPositionMap OnAsyncMapMouseExit;
  TIWAsyncPointClick OnAsyncPointClick;

  // -- Host operations --
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWBaseHTMLComponentContext* AContext) override;
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWBaseHTMLComponentContext* AContext) override;
  void SetValue(const std::string& AValue) override;
  void Submit(const std::string& AValue) override;
  // Draws the HTML name on the control's canvas, clipped to the client rectangle,
  // with the web font (design time).
  void IWPaint() override;

  // -- Command channel --
  // Adds Script to the response of the asynchronous callback being handled. True
  // when handled (added, or dropped because no callback is being handled); false
  // after a failure, which raises OnAsyncOrvistaError with etJavascriptError.
  bool ExecJScript(const std::string& Script);
  // The same for a script built for this call only: its text is reused.
  bool ExecJScript(std::string&& Script);

  // -- Marker commands --
  bool CreateMapMarker(TMarker* Marker);
  bool DeleteMapMarker(int32_t Id);
  bool DeleteAllMapMarker();
  bool OpenMarkerInfoWindowHtml(int32_t Id, const std::string& HtmlText);
  bool CloseMarkerInfoWindowHtml(int32_t Id);
  bool StartMarkerBounceAnimation(int32_t Id);
  bool StopMarkerBounceAnimation(int32_t Id);

  // -- Polyline commands --
  bool CreateMapPolyline(TPolyline* Polyline);
  bool UpdateMapPolyline(TPolyline* Polyline);
  bool DeleteMapPolyline(int32_t Id);
  bool DeleteAllMapPolyline();

  // -- Polygon commands --
  bool CreateMapPolygon(TMapPolygon* Polygon);
  bool UpdateMapPolygon(TMapPolygon* Polygon);
  bool DeleteMapPolygon(int32_t Id);
  bool DeleteAllMapPolygon();

  // -- View commands --
  bool MapPanTo(double Latitude, double Longitude);
  bool MapZoomTo(const TBounds* Bounds);
  bool MapPanBy(int32_t X, int32_t Y);
  bool GetMapBounds();
  void SwitchToStreetView();
  void SwitchToMap();

  // -- Directions --
  void GetDirections(const std::string& Origin, const std::string& Destination, bool Alternatives,
                     TTravelMode TravelMode, TUnits Units, TLanguageName Language, bool StripHTML,
                     bool AvoidHighways, bool AvoidTolls, const TStrings* WayPoints,
                     bool OptimizeWayPoints);
  void FillDirectionList(TStrings* List, int32_t Route);
  bool RenderDirections(const std::string& Origin, const std::string& Destination,
                        TTravelMode TravelMode, bool AvoidHighways, bool AvoidTolls,
                        const TStrings* WayPoints, bool OptimizeWayPoints);
  bool RemoveDirections();

  // -- Utilities --
  bool DegreesToLonLat(const std::string& StrLon, const std::string& StrLat, double& Lon,
                       double& Lat) const;
  // The pointer position in client coordinates; (0, 0) where the platform has no
  // windowing layer to ask.
  TPoint FoundMousePosition() const;

  // The page template with every placeholder filled from the settings.
  std::string InitHtmlFile() const;
  // The event bridge script built from the handlers assigned now.
  std::string GetJSEvents() const;
  // The initial state record of the state field.
  std::string InitialStateRecord() const;
  // Whether the model's overlays were created in the browser since the last full
  // render or submit.
  bool LaunchFinished() const { return bLaunchFinish; }

  // -- The asynchronous handlers, one per client event, registered as HTMLName + "." + name --
  void DoOnAsyncMarkerClick(TStrings* EventParams);
  void DoOnAsyncMarkerDblClick(TStrings* EventParams);
  void DoOnAsyncMarkerInfoWindowCloseClick(TStrings* EventParams);
  void DoOnAsyncMarkerDragStart(TStrings* EventParams);
  void DoOnAsyncMarkerDrag(TStrings* EventParams);
  void DoOnAsyncMarkerDragEnd(TStrings* EventParams);
  void DoOnAsyncMarkerMouseDown(TStrings* EventParams);
  void DoOnAsyncMarkerMouseUp(TStrings* EventParams);
  void DoOnAsyncMarkerMouseEnter(TStrings* EventParams);
  void DoOnAsyncMarkerMouseExit(TStrings* EventParams);
  void DoOnAsyncPolylineClick(TStrings* EventParams);
  void DoOnAsyncPolylineDblClick(TStrings* EventParams);
  void DoOnAsyncPolylineMouseDown(TStrings* EventParams);
  void DoOnAsyncPolylineMouseUp(TStrings* EventParams);
  void DoOnAsyncPolylineMouseEnter(TStrings* EventParams);
  void DoOnAsyncPolylineMouseExit(TStrings* EventParams);
  void DoOnAsyncPolygonClick(TStrings* EventParams);
  void DoOnAsyncPolygonDblClick(TStrings* EventParams);
  void DoOnAsyncPolygonMouseDown(TStrings* EventParams);
  void DoOnAsyncPolygonMouseUp(TStrings* EventParams);
  void DoOnAsyncPolygonMouseEnter(TStrings* EventParams);
  void DoOnAsyncPolygonMouseExit(TStrings* EventParams);
  void DoOnAsyncBoundsRetrieved(TStrings* EventParams);
  void DoOnAsyncMapClick(TStrings* EventParams);
  void DoOnAsyncMapDblClick(TStrings* EventParams);
  void DoOnAsyncMapMoveStart(TStrings* EventParams);
  void DoOnAsyncMapMoveEnd(TStrings* EventParams);
  void DoOnAsyncMapMove(TStrings* EventParams);
  void DoOnAsyncStreetViewMove(TStrings* EventParams);
  void DoOnAsyncMapTilesLoad(TStrings* EventParams);
  void DoOnAsyncMapIdle(TStrings* EventParams);
  void DoOnAsyncMapZoomChange(TStrings* EventParams);
  void DoOnAsyncMapCenterChange(TStrings* EventParams);
  void DoOnAsyncMapTypeChange(TStrings* EventParams);
  void DoOnAsyncMapMouseMove(TStrings* EventParams);
  void DoOnAsyncMapMouseEnter(TStrings* EventParams);
  void DoOnAsyncMapMouseExit(TStrings* EventParams);
  void DoOnAsyncZAverError(TStrings* EventParams);
  // Registered only while the control has point layers: the page's viewport,
  // answered with each layer's update, and a click on one of their points.
  void DoOnAsyncPointLayerView(TStrings* EventParams);
  void DoOnAsyncPointClick(TStrings* EventParams);

private:
  // The event table raises the synchronous events with the fields parsed last.
  friend struct detail::TClientEventTable;
  // The bridge script and filled template that the control rendered last, shared
  // with every control that renders the same (see map/SharedRenderText.h).
  struct TRenderCache;
  std::unique_ptr<TRenderCache> FRenderCache;
  void CheckOnlyMapOfItsForm() const;
  std::shared_ptr<const std::string> EnclosedBridgeScript() const;
  std::shared_ptr<const std::string> FilledTemplate() const;
  // ExecJScript for a script already enclosed in its CDATA section (the bulk
  // marker path builds it so, in one allocation).
  bool ExecEnclosedJScript(std::string&& AEnclosed);

  // Set while the control is destroyed: its owned objects still send their last
  // commands, but a failure to deliver them raises no event on a control that is
  // half gone.
  bool FDestroying = false;
  bool FMarkerClustering = false;
  int32_t FClusterGridSize = 60;
  TZoomMap FClusterMaxZoom = 15;

  // The state record as last posted by the browser.
  bool bLaunchFinish = false;
  double FLatitude = 0, FLongitude = 0;
  double FCenterLatitude = 0, FCenterLongitude = 0;
  double FSVLatitude = 0, FSVLongitude = 0;
  int32_t FNewMapType = 0;
  std::unique_ptr<TBounds> FBounds;
  TErrorType FErrorType = etZAverProblem;
  int32_t FX = 0, FY = 0;
  TMouseButton FButton = mbLeft;
  int32_t FNewLevel = 0;
  std::string FMarkerTitle;
  int32_t FIdMarker = 0, FIdPolygon = 0, FIdPolyline = 0;
  std::string FCaption;

  std::unique_ptr<TMapOptions> FMapOptions;
  std::unique_ptr<TStreetViewOptions> FStreetViewOptions;
  std::unique_ptr<TControlsOptions> FControlsOptions;
  std::unique_ptr<TWeatherOptions> FWeatherOptions;
  std::unique_ptr<TDirections> FDirections;
  std::unique_ptr<TScriptEvents> FClientEvents;
  std::unique_ptr<TMarkers> FMarkers;
  std::unique_ptr<TPolylines> FPolylines;
  std::unique_ptr<TPolygons> FPolygons;
  std::unique_ptr<TMapPointLayers> FPointLayers;
};

} // namespace orvista
