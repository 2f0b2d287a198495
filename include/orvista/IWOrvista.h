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
class TMapDataLayer;
class TMapDataLayers;
class TMapHeatmapLayers;
class TDrawingOptions;
struct TDrawnShape;
namespace detail {
struct TClientEventTable;
}

// ---- Event types ----

/// A map event raised by a form submit: the position in degrees and the pointer's pixel
/// position in the map's container (X from the left, Y from the top).
using TIWPositionMap =
    std::function<void(TObject* Sender, double Latitude, double Longitude, int32_t X, int32_t Y)>;
/// A marker click raised by a form submit: the marker's title and index (IdMarker, its
/// position in Markers()), its position in degrees and the mouse button.
using TIWEventMarkerClick =
    std::function<void(TObject* Sender, const std::string& MarkerTitle, int32_t IdMarker,
                       double Latitude, double Longitude, TMouseButton Button)>;
/// A marker event raised by a form submit: the marker's title, index and position in
/// degrees.
using TIWEventMarker = std::function<void(TObject* Sender, const std::string& MarkerTitle,
                                          int32_t IdMarker, double Latitude, double Longitude)>;
/// A polyline click raised by a form submit: the polyline's index (ItemIndex - 1) and the
/// mouse button.
using TIWEventPolylineClick =
    std::function<void(TObject* Sender, int32_t IdPolyline, TMouseButton Button)>;
/// A polyline event raised by a form submit: the polyline's index (ItemIndex - 1).
using TIWEventPolyline = std::function<void(TObject* Sender, int32_t IdPolyline)>;
/// A shape click raised by a form submit: the shape's index (ItemIndex - 1) and the mouse
/// button.
using TIWEventPolygonClick =
    std::function<void(TObject* Sender, int32_t IdPolygon, TMouseButton Button)>;
/// A shape event raised by a form submit: the shape's index (ItemIndex - 1).
using TIWEventPolygon = std::function<void(TObject* Sender, int32_t IdPolygon)>;

/// An asynchronous map event: Sender is the map control, EventParams the callback's request
/// parameters (name=value lines).
using TIWAsyncEvent = std::function<void(TObject* Sender, TStrings* EventParams)>;
/// An asynchronous event with a position in degrees.
using TIWAsyncEventMap =
    std::function<void(TObject* Sender, TStrings* EventParams, double Latitude, double Longitude)>;
/// An asynchronous error report of the browser, with its kind.
using TIWAsyncZAverError =
    std::function<void(TObject* Sender, TStrings* EventParams, TErrorType ErrorType)>;
/// An asynchronous marker event: the marker's title, index (its position in Markers()) and
/// position in degrees.
using TIWAsyncEventMarker =
    std::function<void(TObject* Sender, TStrings* EventParams, const std::string& MarkerTitle,
                       int32_t IdMarker, double Latitude, double Longitude)>;
/// An asynchronous marker click: the marker's title, index, position in degrees and the
/// mouse button.
using TIWAsyncEventMarkerClick =
    std::function<void(TObject* Sender, TStrings* EventParams, const std::string& MarkerTitle,
                       int32_t IdMarker, double Latitude, double Longitude, TMouseButton Button)>;
/// An asynchronous polyline event: the polyline's index (ItemIndex - 1).
using TIWAsyncEventPolyline =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t IdPolyline)>;
/// An asynchronous polyline click: the polyline's index and the mouse button.
using TIWAsyncEventPolylineClick = std::function<void(TObject* Sender, TStrings* EventParams,
                                                      int32_t IdPolyline, TMouseButton Button)>;
/// An asynchronous shape event: the shape's index (ItemIndex - 1).
using TIWAsyncEventPolygon =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t IdPolygon)>;
/// An asynchronous shape click: the shape's index and the mouse button.
using TIWAsyncEventPolygonClick = std::function<void(TObject* Sender, TStrings* EventParams,
                                                     int32_t IdPolygon, TMouseButton Button)>;
/// The map's visible bounds in degrees, owned by the control (valid during the handler).
using TIWAsyncEventBounds =
    std::function<void(TObject* Sender, TStrings* EventParams, TBounds* Bounds)>;
/// An asynchronous info window event: the index of the marker whose window it is.
using TIWAsyncEventInfoWindow =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t IdMarker)>;
/// An asynchronous map event with the position in degrees and the pointer's pixel position
/// in the map's container.
using TIWAsyncPositionMap =
    std::function<void(TObject* Sender, TStrings* EventParams, double Latitude, double Longitude,
                       int32_t X, int32_t Y)>;
/// An asynchronous map click: position in degrees, pixel position in the map's container
/// and the mouse button.
using TIWAsyncPositionMouseMap =
    std::function<void(TObject* Sender, TStrings* EventParams, double Latitude, double Longitude,
                       int32_t X, int32_t Y, TMouseButton Button)>;
/// The new zoom level (0 to 21).
using TIWAsyncMapZoomChange =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t NewLevel)>;
/// The new map type, as a TMapType value.
using TIWAsyncMapTypeChange =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t NewMapType)>;
/// A click on a single point of a point layer: the layer's index and the point's
/// user id and position as the point set holds them.
using TIWAsyncPointClick =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t LayerIndex, uint32_t UserId,
                       double Latitude, double Longitude)>;
/// A click on a feature of a data layer: the layer's index, the feature's id and its
/// properties as JSON text, and where the click was, in degrees.
using TIWAsyncFeatureClick =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t LayerIndex,
                       const std::string& FeatureId, const std::string& Properties,
                       double Latitude, double Longitude)>;
/// The pointer entering or leaving a feature of a data layer.
using TIWAsyncFeatureMouse =
    std::function<void(TObject* Sender, TStrings* EventParams, int32_t LayerIndex,
                       const std::string& FeatureId, const std::string& Properties)>;

/// A drawn shape reached the server (IWOrvistaDrawing.h). Set Accept to false to keep it
/// out of the model (and off the map); otherwise it is added to Markers(), Polylines() or
/// Polygons() after the handler, with the drawing options' colours, and drawn as any
/// other overlay.
using TIWAsyncOverlayComplete = std::function<void(TObject* Sender, TStrings* EventParams,
                                                   const TDrawnShape& Shape, bool& Accept)>;
/// The user reshaped the polyline whose ItemIndex is given; Polyline->Path() already holds
/// the new points.
using TIWAsyncPolylineEdit = std::function<void(TObject* Sender, TStrings* EventParams,
                                                int32_t ItemIndex, TPolyline* Polyline)>;
/// The user reshaped the polygon, circle or rectangle whose ItemIndex is given; its Path(),
/// Center() and Radius(), or Bounds() already hold the new geometry.
using TIWAsyncPolygonEdit = std::function<void(TObject* Sender, TStrings* EventParams,
                                               int32_t ItemIndex, TMapPolygon* Polygon)>;

// ---- Option objects ----

/// Map-wide settings: centre, zoom, base map, language, interactions, layers.
/// Setters store the value, then send their script through the control's command
/// channel (nothing is sent outside a callback).
class TMapOptions : public TPersistent {
public:
  /// The map settings of AOrvista, with the defaults: the Eiffel Tower at zoom 10, road
  /// map.
  explicit TMapOptions(TOrvista* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TMapOptions"; }

  /// The language of the map's texts.
  TLanguageName Language() const { return FLanguage; }
  /// Sets the language; only stores: it is a parameter of the script loader and takes
  /// effect at the next full render.
  void SetLanguage(TLanguageName Value);
  /// Whether the user can drag the map.
  bool Draggable() const { return FDraggable; }
  /// Sets whether the map can be dragged. Any time; during a callback it sends the map's
  /// setOptions, outside one nothing.
  void SetDraggable(bool Value);
  /// The zoom level (0 to 21); the browser's zoom changes update it before
  /// OnAsyncMapZoomChange runs.
  TZoomMap ZoomMap() const { return FZoomMap; }
  /// Zooms the map. Any time; during a callback it sends setzoommap, outside one nothing.
  void SetZoomMap(TZoomMap Value);
  /// The base map; the browser's changes update it.
  TMapType MapType() const { return FMapType; }
  /// Changes the base map. Any time; during a callback it sends setMapTypeId (a value
  /// outside the table sends nothing), outside one nothing.
  void SetMapType(TMapType Value);
  /// The latitude of the map's centre, in degrees: where the page opens, then the last
  /// centre the browser reported.
  double DefaultLatitude() const { return FDefaultLatitude; }
  /// Sets the centre's latitude in degrees. Any time; during a callback it sends panTo with
  /// both coordinates, outside one nothing.
  void SetDefaultLatitude(double Value);
  /// The longitude of the map's centre, in degrees.
  double DefaultLongitude() const { return FDefaultLongitude; }
  /// Sets the centre's longitude in degrees. Any time; during a callback it sends panTo
  /// with both coordinates, outside one nothing.
  void SetDefaultLongitude(double Value);
  /// Kept for the component's stored settings; the page does not use it.
  bool PreloaderVisible() const { return FPreloaderVisible; }
  /// Only stores.
  void SetPreloaderVisible(bool Value);
  /// Whether a double click leaves the zoom alone.
  bool DisableDoubleClickZoom() const { return FDisableDoubleClickZoom; }
  /// Sets whether a double click zooms. Any time; during a callback it sends the map's
  /// setOptions, outside one nothing.
  void SetDisableDoubleClickZoom(bool Value);
  /// Whether the map takes keyboard shortcuts (arrows pan, + and - zoom).
  bool EnableKeyboard() const { return FEnableKeyboard; }
  /// Sets whether the map takes keyboard shortcuts. Any time; during a callback it sends
  /// the map's setOptions, outside one nothing.
  void SetEnableKeyboard(bool Value);
  /// Whether the traffic layer is shown (the local maps engine names it in a badge).
  bool ShowTraffic() const { return FShowTraffic; }
  /// Shows or hides the traffic layer. Any time; during a callback it sends ShowTraffic or
  /// HideTraffic, outside one nothing.
  void SetShowTraffic(bool Value);
  /// Whether the bicycling layer is shown.
  bool ShowBicycling() const { return FShowBicycling; }
  /// Shows or hides the bicycling layer. Any time; during a callback it sends ShowBicycling
  /// or HideBicyling, outside one nothing.
  void SetShowBicycling(bool Value);
  /// Whether the Panoramio photo layer is shown.
  bool ShowPanoramio() const { return FShowPanoramio; }
  /// Shows or hides the Panoramio layer. Any time; during a callback it sends ShowPanoramio
  /// or HidePanoramio, outside one nothing.
  void SetShowPanoramio(bool Value);
  /// Whether the cloud layer is shown.
  bool ShowCloud() const { return FShowCloud; }
  /// Shows or hides the cloud layer. Any time; during a callback it sends ShowCloud or
  /// HideCloud, outside one nothing.
  void SetShowCloud(bool Value);
  /// Whether the weather layer is shown (see TWeatherOptions).
  bool ShowWeather() const { return FShowWeather; }
  /// Shows or hides the weather layer. Any time; during a callback it sends ShowWeather or
  /// HideWeather, outside one nothing.
  void SetShowWeather(bool Value);
  /// Whether the mouse wheel zooms the map.
  bool ScrollWheel() const { return FScrollWheel; }
  /// Sets whether the mouse wheel zooms. Any time; during a callback it sends the map's
  /// setOptions, outside one nothing.
  void SetScrollWheel(bool Value);
  /// Whether every UI control is hidden.
  bool DisableControls() const { return FDisableControls; }
  /// Hides or shows every UI control. Any time; during a callback it sends the map's
  /// setOptions (disableDefaultUI), outside one nothing.
  void SetDisableControls(bool Value);

  /// The map control the settings belong to.
  TOrvista* Orvista() const { return FOrvista; }

private:
  friend class TOrvista; ///< browser feedback stores centre and map type without the setters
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
  /// The street view settings of AOrvista: at the Eiffel Tower, heading, pitch and zoom 0,
  /// hidden.
  explicit TStreetViewOptions(TOrvista* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TStreetViewOptions"; }

  /// Where the panorama opens: latitude in degrees; the browser's panorama moves update it.
  /// The position and view setters only store: they apply when the panorama is next shown.
  double DefaultLatitude() const { return FDefaultLatitude; }
  /// Sets the latitude in degrees.
  void SetDefaultLatitude(double Value);
  /// Where the panorama opens: longitude in degrees.
  double DefaultLongitude() const { return FDefaultLongitude; }
  /// Sets the longitude in degrees.
  void SetDefaultLongitude(double Value);
  /// The direction the view faces, in degrees clockwise from north (0 to 360).
  THeadingStreetView Heading() const { return FHeading; }
  /// Sets the heading in degrees.
  void SetHeading(THeadingStreetView Value);
  /// The view's angle up (positive) or down, in degrees (-90 to 90).
  TPitchStreetView Pitch() const { return FPitch; }
  /// Sets the pitch in degrees.
  void SetPitch(TPitchStreetView Value);
  /// The panorama's zoom (0 to 5).
  TZoomStreetView Zoom() const { return FZoom; }
  /// Sets the panorama's zoom.
  void SetZoom(TZoomStreetView Value);
  /// Whether the panorama is shown instead of the map.
  bool Visible() const { return FVisible; }
  /// Shows the panorama (as InitStreetView) or hides it. Any time; during a callback it
  /// sends the script that does so, outside one nothing. The local maps engine has no
  /// panoramas: it raises OnAsyncOrvistaError with etStreetViewNoResults.
  void SetVisible(bool Value);
  /// Looks up the panorama nearest to the default position and shows it.
  void InitStreetView();

  /// The map control the settings belong to.
  TOrvista* Orvista() const { return FOrvista; }

private:
  friend class TOrvista; ///< copies settings without sending scripts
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
  /// The weather settings of AOrvista: Celsius, km/h, black labels, info windows shown.
  explicit TWeatherOptions(TOrvista* AOrvista) : FOrvista(AOrvista) {}
  std::string ClassName() const override { return "TWeatherOptions"; }

  /// The temperature unit.
  TWeatherTemperatures TemperatureUnit() const { return FTemperatureUnit; }
  /// Sets the temperature unit. Any time; during a callback it sends the weather layer's
  /// setOptions, outside one nothing.
  void SetTemperatureUnit(TWeatherTemperatures Value);
  /// The colour of the labels.
  TWeatherLabelColor LabelColor() const { return FLabelColor; }
  /// Sets the label colour. Any time; during a callback it sends the weather layer's
  /// setOptions, outside one nothing.
  void SetLabelColor(TWeatherLabelColor Value);
  /// The wind speed unit.
  TWeatherWindSpeed WindSpeedUnit() const { return FWindSpeedUnit; }
  /// Sets the wind speed unit. Any time; during a callback it sends the weather layer's
  /// setOptions, outside one nothing.
  void SetWindSpeedUnit(TWeatherWindSpeed Value);
  /// Whether a click on a weather icon opens its info window.
  bool ShowInfoWindows() const { return FShowInfoWindows; }
  /// Sets whether weather icons open info windows. Any time; during a callback it sends the
  /// weather layer's setOptions, outside one nothing.
  void SetShowInfoWindows(bool Value);

  /// The map control the settings belong to.
  TOrvista* Orvista() const { return FOrvista; }

private:
  friend class TOrvista; ///< copies settings without sending scripts
  TWeatherWindSpeed FWindSpeedUnit = wwsKilometersPerHour;
  bool FShowInfoWindows = true;
  TWeatherLabelColor FLabelColor = wlcBlack;
  TWeatherTemperatures FTemperatureUnit = wtCelsius;
  TOrvista* FOrvista;
};

/// Script names of the map type table ("ROADMAP", ...); empty outside the table.
std::string_view MapTypeScriptName(TMapType Value);
/// Script names of the weather tables; empty outside them.
std::string_view TemperatureScriptName(TWeatherTemperatures Value);
/// The script name of a weather label colour ("WHITE").
std::string_view LabelColorScriptName(TWeatherLabelColor Value);
/// The script name of a wind speed unit ("MILES_PER_HOUR").
std::string_view WindSpeedScriptName(TWeatherWindSpeed Value);

// ---- Client script per event ----

/// The client events whose user script runs in the browser before the event goes
/// to the server, in the order of the published script lists.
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
/// The number of values of TScriptEvent.
inline constexpr int kScriptEventCount = seMapMouseExit + 1;

/// The user's client script per event: one text list each. Setters copy the given
/// lines into the held list, which stays the same object. A list is made when it
/// is first asked for (most maps ask for none).
class TScriptEvents : public TPersistent {
public:
  /// The client scripts of AOrvista, all empty.
  explicit TScriptEvents(TOrvista* AOrvista);
  ~TScriptEvents() override;
  std::string ClassName() const override { return "TScriptEvents"; }

  /// The map control the scripts belong to.
  TOrvista* Orvista() const { return FOrvista; }
  /// The lines of script that run in the browser when Event fires, before it goes to the
  /// server (made when first asked for); they are written into the page at the next full
  /// render.
  TStrings* List(TScriptEvent Event) const;
  /// Copies the lines of Value into the list of Event.
  void SetList(TScriptEvent Event, const TStrings* Value) { List(Event)->Assign(Value); }
  /// The number of lines in the list of Event, without making it.
  int LineCount(TScriptEvent Event) const { return FLists[Event] ? FLists[Event]->Count() : 0; }

/// One getter and one setter per event, named after it (MapClick(), SetMapClick(), ...), as
/// List and SetList.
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
      FLists; ///< null until asked for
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
///
/// A form holds any number of map controls, each independent and each under its own
/// HTML name (two under one name are refused when the page renders). A handler of
/// one map may call another: the commands reach the map they are called on, in order.
/// The first map of a form writes its page script's page-wide names (`allmarkers`,
/// `createMapMarker`, ...) as they are; a later one prefixes them, and the commands
/// sent to it (ExecJScript's too), with its HTML name and "_" (`MAP2_allmarkers`).
class TOrvista : public TIWControl {
public:
  /// A map control owned by AOwner (the form; it destroys the control). Name it (SetName)
  /// before the page is rendered: the name is the page's element id and the prefix of its
  /// script variables. A form holds any number of map controls (see the class).
  explicit TOrvista(TComponent* AOwner);
  ~TOrvista() override;
  std::string ClassName() const override { return "TOrvista"; }

  // -- Published properties --
  /// The control's caption, drawn at design time only.
  const std::string& Caption() const { return FCaption; }
  /// Sets the caption and asks for a repaint; sends nothing to the browser.
  void SetCaption(const std::string& Value);
  /// The markers (owned). Markers added while the form is built appear in the browser with
  /// the first tiles-loaded callback, which the page sends only when OnAsyncDownloadFinish
  /// is assigned; a full Add during a callback creates its marker at once.
  TMarkers* Markers() const { return FMarkers.get(); }
  /// The polylines (owned); created in the browser as the markers are.
  TPolylines* Polylines() const { return FPolylines.get(); }
  /// The polygons, circles and rectangles (owned); created in the browser as the markers
  /// are.
  TPolygons* Polygons() const { return FPolygons.get(); }
  /// The routes of the last GetDirections (owned).
  TDirections* Directions() const { return FDirections.get(); }
  /// The map settings (owned): centre, zoom, map type, interactions, layers.
  TMapOptions* MapOptions() const { return FMapOptions.get(); }
  /// The street view settings (owned).
  TStreetViewOptions* StreetViewOptions() const { return FStreetViewOptions.get(); }
  /// The UI control settings (owned).
  TControlsOptions* ControlsOptions() const { return FControlsOptions.get(); }
  /// The weather layer settings (owned).
  TWeatherOptions* WeatherOptions() const { return FWeatherOptions.get(); }
  /// The client scripts per event (owned).
  TScriptEvents* ClientEvents() const { return FClientEvents.get(); }
  /// Layers of server-side point sets (IWOrvistaPointLayers.h); none by default.
  TMapPointLayers* PointLayers() const { return FPointLayers.get(); }
  /// Layers of GeoJSON features (IWOrvistaDataLayers.h); none by default.
  TMapDataLayers* DataLayers() const { return FDataLayers.get(); }
  /// Heatmap layers of weighted points (IWOrvistaDataLayers.h); none by default.
  TMapHeatmapLayers* HeatmapLayers() const { return FHeatmapLayers.get(); }
  /// What and how the user draws (IWOrvistaDrawing.h); made on first use. A page uses
  /// drawing or editing only when it is rendered with an editable overlay, a drawing
  /// mode or the drawing toolbar.
  TDrawingOptions* Drawing();
  /// Writing an object property copies the given object's settings into the owned
  /// one (option objects field by field, collections item by item, script lists
  /// line by line); the owned object stays the same.
  void SetMarkers(const TMarkers* Value);
  /// Copies the polylines of Value into the owned collection.
  void SetPolylines(const TPolylines* Value);
  /// Copies the shapes of Value into the owned collection.
  void SetPolygons(const TPolygons* Value);
  /// Copies the routes of Value into the owned model.
  void SetDirections(const TDirections* Value);
  /// Copies the map settings of Value (sends nothing).
  void SetMapOptions(const TMapOptions* Value);
  /// Copies the street view settings of Value (sends nothing).
  void SetStreetViewOptions(const TStreetViewOptions* Value);
  /// Copies the UI control settings of Value.
  void SetControlsOptions(const TControlsOptions* Value);
  /// Copies the weather settings of Value (sends nothing).
  void SetWeatherOptions(const TWeatherOptions* Value);
  /// Copies the client scripts of Value, line by line.
  void SetClientEvents(const TScriptEvents* Value);

  /// Marker clustering (off by default; with it off the page is exactly as without
  /// these properties). When on, the page groups markers that lie within
  /// ClusterGridSize pixels of each other into one badge showing their count, up to
  /// zoom ClusterMaxZoom; a click on a badge zooms to its markers, and a marker shown
  /// on its own keeps all its events. The local maps engine uses Leaflet.markercluster,
  /// Google's Maps JavaScript API \@googlemaps/markerclusterer (served by the host).
  /// They take effect at the next full render.
  bool MarkerClustering() const { return FMarkerClustering; }
  /// Turns marker clustering on or off; only stores.
  void SetMarkerClustering(bool Value) { FMarkerClustering = Value; }
  /// The distance in pixels within which markers are grouped (60 by default).
  int32_t ClusterGridSize() const { return FClusterGridSize; }
  /// Sets the grouping distance in pixels; only stores.
  void SetClusterGridSize(int32_t Value) { FClusterGridSize = Value; }
  /// The highest zoom at which markers are grouped (15 by default).
  TZoomMap ClusterMaxZoom() const { return FClusterMaxZoom; }
  /// Sets the highest grouping zoom; only stores.
  void SetClusterMaxZoom(TZoomMap Value) { FClusterMaxZoom = Value; }

  /// "1.1.0.0": the four bytes of GetVersionNr, major first. Writing is ignored.
  std::string Version() const;
  /// Ignored: the version cannot be written.
  void SetVersion(const std::string& Value) { (void)Value; }
  /// The version packed one byte per part, major in the highest byte.
  virtual int32_t GetVersionNr() const;

  // -- Events --
  /// A click on the map, as a form submit. The browser submits the form; the host raises
  /// the event, then renders the page again. Assign it before the page is rendered.
  TIWPositionMap OnMapClick;
  /// A double click on the map, as a form submit. The browser submits the form; the host
  /// raises the event, then renders the page again. Assign it before the page is rendered.
  TIWPositionMap OnMapDblClick;
  /// A click on a marker, as a form submit. The browser submits the form; the host raises
  /// the event, then renders the page again. Assign it before the page is rendered.
  TIWEventMarkerClick OnMarkerClick;
  /// A double click on a marker, as a form submit. The browser submits the form; the host
  /// raises the event, then renders the page again. Assign it before the page is rendered.
  TIWEventMarker OnMarkerDblClick;
  /// A click on a polyline, as a form submit. The browser submits the form; the host raises
  /// the event, then renders the page again. Assign it before the page is rendered.
  TIWEventPolylineClick OnPolylineClick;
  /// A double click on a polyline, as a form submit. The browser submits the form; the host
  /// raises the event, then renders the page again. Assign it before the page is rendered.
  TIWEventPolyline OnPolylineDblClick;
  /// A click on a shape, as a form submit. The browser submits the form; the host raises
  /// the event, then renders the page again. Assign it before the page is rendered.
  TIWEventPolygonClick OnPolygonClick;
  /// A double click on a shape, as a form submit. The browser submits the form; the host
  /// raises the event, then renders the page again. Assign it before the page is rendered.
  TIWEventPolygon OnPolygonDblClick;
  /// The browser reports a failure (a script error, a marker that is not valid, no street
  /// view here). Raised during the asynchronous callback the browser sends for it, on the
  /// host's worker thread handling the session; calls made on the control in the handler go
  /// back to the browser with the answer. Assign it before the page is rendered: the page
  /// sends callbacks only for events assigned then.
  TIWAsyncZAverError OnAsyncOrvistaError;
  /// The map's first tiles have loaded. Its callback is the one that creates the model's
  /// markers, polylines and shapes in the browser (before the handler runs): leave it
  /// unassigned and they appear only through later callbacks (the first render of such a
  /// map says so in one line on standard error, once per control name). Raised during the
  /// asynchronous callback the browser sends for it, on the host's worker thread handling
  /// the session; calls made on the control in the handler go back to the browser with the
  /// answer. Assign it before the page is rendered: the page sends callbacks only for
  /// events assigned then.
  TIWAsyncEvent OnAsyncDownloadFinish;
  /// The map has come to rest after a pan or zoom. Raised during the asynchronous callback
  /// the browser sends for it, on the host's worker thread handling the session; calls made
  /// on the control in the handler go back to the browser with the answer. Assign it before
  /// the page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEvent OnAsyncMapIdle;
  /// A click on a marker. Raised during the asynchronous callback the browser sends for it,
  /// on the host's worker thread handling the session; calls made on the control in the
  /// handler go back to the browser with the answer. Assign it before the page is rendered:
  /// the page sends callbacks only for events assigned then.
  TIWAsyncEventMarkerClick OnAsyncMarkerClick;
  /// A double click on a marker. Raised during the asynchronous callback the browser sends
  /// for it, on the host's worker thread handling the session; calls made on the control in
  /// the handler go back to the browser with the answer. Assign it before the page is
  /// rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventMarker OnAsyncMarkerDblClick;
  /// The close button of a marker's info window was clicked. Raised during the asynchronous
  /// callback the browser sends for it, on the host's worker thread handling the session;
  /// calls made on the control in the handler go back to the browser with the answer.
  /// Assign it before the page is rendered: the page sends callbacks only for events
  /// assigned then.
  TIWAsyncEventInfoWindow OnAsyncMarkerInfoWindowCloseClick;
  /// The user started dragging a marker. Raised during the asynchronous callback the
  /// browser sends for it, on the host's worker thread handling the session; calls made on
  /// the control in the handler go back to the browser with the answer. Assign it before
  /// the page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventMarker OnAsyncMarkerDragStart;
  /// A marker is being dragged (high rate: calls may be merged). Raised during the
  /// asynchronous callback the browser sends for it, on the host's worker thread handling
  /// the session; calls made on the control in the handler go back to the browser with the
  /// answer. Assign it before the page is rendered: the page sends callbacks only for
  /// events assigned then.
  TIWAsyncEventMarker OnAsyncMarkerDrag;
  /// The user dropped a marker; the position is where it was dropped. Raised during the
  /// asynchronous callback the browser sends for it, on the host's worker thread handling
  /// the session; calls made on the control in the handler go back to the browser with the
  /// answer. Assign it before the page is rendered: the page sends callbacks only for
  /// events assigned then.
  TIWAsyncEventMarker OnAsyncMarkerDragEnd;
  /// A mouse button went down on a marker. Raised during the asynchronous callback the
  /// browser sends for it, on the host's worker thread handling the session; calls made on
  /// the control in the handler go back to the browser with the answer. Assign it before
  /// the page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventMarker OnAsyncMarkerMouseDown;
  /// A mouse button went up on a marker. Raised during the asynchronous callback the
  /// browser sends for it, on the host's worker thread handling the session; calls made on
  /// the control in the handler go back to the browser with the answer. Assign it before
  /// the page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventMarker OnAsyncMarkerMouseUp;
  /// The pointer entered a marker. Raised during the asynchronous callback the browser
  /// sends for it, on the host's worker thread handling the session; calls made on the
  /// control in the handler go back to the browser with the answer. Assign it before the
  /// page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventMarker OnAsyncMarkerMouseEnter;
  /// The pointer left a marker. Raised during the asynchronous callback the browser sends
  /// for it, on the host's worker thread handling the session; calls made on the control in
  /// the handler go back to the browser with the answer. Assign it before the page is
  /// rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventMarker OnAsyncMarkerMouseExit;
  /// A click on a polyline. Raised during the asynchronous callback the browser sends for
  /// it, on the host's worker thread handling the session; calls made on the control in the
  /// handler go back to the browser with the answer. Assign it before the page is rendered:
  /// the page sends callbacks only for events assigned then.
  TIWAsyncEventPolylineClick OnAsyncPolylineClick;
  /// A double click on a polyline. Raised during the asynchronous callback the browser
  /// sends for it, on the host's worker thread handling the session; calls made on the
  /// control in the handler go back to the browser with the answer. Assign it before the
  /// page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventPolyline OnAsyncPolylineDblClick;
  /// A mouse button went down on a polyline. Raised during the asynchronous callback the
  /// browser sends for it, on the host's worker thread handling the session; calls made on
  /// the control in the handler go back to the browser with the answer. Assign it before
  /// the page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventPolyline OnAsyncPolylineMouseDown;
  /// A mouse button went up on a polyline. Raised during the asynchronous callback the
  /// browser sends for it, on the host's worker thread handling the session; calls made on
  /// the control in the handler go back to the browser with the answer. Assign it before
  /// the page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventPolyline OnAsyncPolylineMouseUp;
  /// The pointer entered a polyline. Raised during the asynchronous callback the browser
  /// sends for it, on the host's worker thread handling the session; calls made on the
  /// control in the handler go back to the browser with the answer. Assign it before the
  /// page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventPolyline OnAsyncPolylineMouseEnter;
  /// The pointer left a polyline. Raised during the asynchronous callback the browser sends
  /// for it, on the host's worker thread handling the session; calls made on the control in
  /// the handler go back to the browser with the answer. Assign it before the page is
  /// rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventPolyline OnAsyncPolylineMouseExit;
  /// A click on a shape. Raised during the asynchronous callback the browser sends for it,
  /// on the host's worker thread handling the session; calls made on the control in the
  /// handler go back to the browser with the answer. Assign it before the page is rendered:
  /// the page sends callbacks only for events assigned then.
  TIWAsyncEventPolygonClick OnAsyncPolygonClick;
  /// A double click on a shape. Raised during the asynchronous callback the browser sends
  /// for it, on the host's worker thread handling the session; calls made on the control in
  /// the handler go back to the browser with the answer. Assign it before the page is
  /// rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventPolygon OnAsyncPolygonDblClick;
  /// A mouse button went down on a shape. Raised during the asynchronous callback the
  /// browser sends for it, on the host's worker thread handling the session; calls made on
  /// the control in the handler go back to the browser with the answer. Assign it before
  /// the page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventPolygon OnAsyncPolygonMouseDown;
  /// A mouse button went up on a shape. Raised during the asynchronous callback the browser
  /// sends for it, on the host's worker thread handling the session; calls made on the
  /// control in the handler go back to the browser with the answer. Assign it before the
  /// page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventPolygon OnAsyncPolygonMouseUp;
  /// The pointer entered a shape. Raised during the asynchronous callback the browser sends
  /// for it, on the host's worker thread handling the session; calls made on the control in
  /// the handler go back to the browser with the answer. Assign it before the page is
  /// rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventPolygon OnAsyncPolygonMouseEnter;
  /// The pointer left a shape. Raised during the asynchronous callback the browser sends
  /// for it, on the host's worker thread handling the session; calls made on the control in
  /// the handler go back to the browser with the answer. Assign it before the page is
  /// rendered: the page sends callbacks only for events assigned then.
  TIWAsyncEventPolygon OnAsyncPolygonMouseExit;
  /// The visible bounds asked for with GetMapBounds. Raised during the asynchronous
  /// callback the browser sends for it, on the host's worker thread handling the session;
  /// calls made on the control in the handler go back to the browser with the answer.
  /// Assign it before the page is rendered: the page sends callbacks only for events
  /// assigned then.
  TIWAsyncEventBounds OnAsyncBoundsRetrieved;
  /// A click on the map (not on an overlay). Raised during the asynchronous callback the
  /// browser sends for it, on the host's worker thread handling the session; calls made on
  /// the control in the handler go back to the browser with the answer. Assign it before
  /// the page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncPositionMouseMap OnAsyncMapClick;
  /// A double click on the map. Raised during the asynchronous callback the browser sends
  /// for it, on the host's worker thread handling the session; calls made on the control in
  /// the handler go back to the browser with the answer. Assign it before the page is
  /// rendered: the page sends callbacks only for events assigned then.
  TIWAsyncPositionMap OnAsyncMapDblClick;
  /// The user started dragging the map. Raised during the asynchronous callback the browser
  /// sends for it, on the host's worker thread handling the session; calls made on the
  /// control in the handler go back to the browser with the answer. Assign it before the
  /// page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncPositionMap OnAsyncMapMoveStart;
  /// The user stopped dragging the map. Raised during the asynchronous callback the browser
  /// sends for it, on the host's worker thread handling the session; calls made on the
  /// control in the handler go back to the browser with the answer. Assign it before the
  /// page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncPositionMap OnAsyncMapMoveEnd;
  /// The map is being dragged (high rate: calls may be merged). Raised during the
  /// asynchronous callback the browser sends for it, on the host's worker thread handling
  /// the session; calls made on the control in the handler go back to the browser with the
  /// answer. Assign it before the page is rendered: the page sends callbacks only for
  /// events assigned then.
  TIWAsyncPositionMap OnAsyncMapMove;
  /// The panorama moved; StreetViewOptions() holds the new position before the handler
  /// runs. Raised during the asynchronous callback the browser sends for it, on the host's
  /// worker thread handling the session; calls made on the control in the handler go back
  /// to the browser with the answer. Assign it before the page is rendered: the page sends
  /// callbacks only for events assigned then.
  TIWAsyncEventMap OnAsyncStreetViewMove;
  /// The zoom changed; MapOptions()->ZoomMap() holds the new level before the handler runs.
  /// Raised during the asynchronous callback the browser sends for it, on the host's worker
  /// thread handling the session; calls made on the control in the handler go back to the
  /// browser with the answer. Assign it before the page is rendered: the page sends
  /// callbacks only for events assigned then.
  TIWAsyncMapZoomChange OnAsyncMapZoomChange;
  /// The centre changed (high rate: calls may be merged); MapOptions() holds the new centre
  /// before the handler runs. Raised during the asynchronous callback the browser sends for
  /// it, on the host's worker thread handling the session; calls made on the control in the
  /// handler go back to the browser with the answer. Assign it before the page is rendered:
  /// the page sends callbacks only for events assigned then.
  TIWAsyncEventMap OnAsyncMapCenterChange;
  /// The user picked another map type; MapOptions()->MapType() holds it before the handler
  /// runs. Raised during the asynchronous callback the browser sends for it, on the host's
  /// worker thread handling the session; calls made on the control in the handler go back
  /// to the browser with the answer. Assign it before the page is rendered: the page sends
  /// callbacks only for events assigned then.
  TIWAsyncMapTypeChange OnAsyncMapTypeChange;
  /// The pointer moves over the map (high rate: calls may be merged). Raised during the
  /// asynchronous callback the browser sends for it, on the host's worker thread handling
  /// the session; calls made on the control in the handler go back to the browser with the
  /// answer. Assign it before the page is rendered: the page sends callbacks only for
  /// events assigned then.
  TIWAsyncPositionMap OnAsyncMapMouseMove;
  /// The pointer entered the map. Raised during the asynchronous callback the browser sends
  /// for it, on the host's worker thread handling the session; calls made on the control in
  /// the handler go back to the browser with the answer. Assign it before the page is
  /// rendered: the page sends callbacks only for events assigned then.
  TIWAsyncPositionMap OnAsyncMapMouseEnter;
  /// The pointer left the map. Raised during the asynchronous callback the browser sends
  /// for it, on the host's worker thread handling the session; calls made on the control in
  /// the handler go back to the browser with the answer. Assign it before the page is
  /// rendered: the page sends callbacks only for events assigned then.
  TIWAsyncPositionMap OnAsyncMapMouseExit;
  /// A click on a single point of a point layer. Raised during the asynchronous callback
  /// the browser sends for it, on the host's worker thread handling the session; calls made
  /// on the control in the handler go back to the browser with the answer. Assign it before
  /// the page is rendered: the page sends callbacks only for events assigned then.
  TIWAsyncPointClick OnAsyncPointClick;
  /// A click on a feature of a data layer, and the pointer entering or leaving one.
  /// Raised during the asynchronous callback the browser sends for it; the page sends
  /// each of them only when it was assigned at the page's render.
  TIWAsyncFeatureClick OnAsyncFeatureClick;
  /// The pointer entering a feature of a data layer (sent only when assigned at render).
  TIWAsyncFeatureMouse OnAsyncFeatureMouseEnter;
  /// The pointer leaving a feature of a data layer (sent only when assigned at render).
  TIWAsyncFeatureMouse OnAsyncFeatureMouseExit;
  /// The user finished drawing a shape (see Drawing()). Raised during the asynchronous
  /// callback the browser sends for it; the shape joins the model after the handler
  /// unless the handler declines it.
  TIWAsyncOverlayComplete OnAsyncOverlayComplete;
  /// The user finished reshaping an editable polyline; the model holds the new path
  /// before the handler runs, whether or not the event is assigned.
  TIWAsyncPolylineEdit OnAsyncPolylineEdit;
  /// The user finished reshaping an editable polygon, circle or rectangle (or dragged
  /// it); the model holds the new geometry before the handler runs.
  TIWAsyncPolygonEdit OnAsyncPolygonEdit;

  // -- Host operations --
  /// The map's fragment of the page (its container, the loader and the start-up script);
  /// the host calls it for every full render.
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWBaseHTMLComponentContext* AContext) override;
  /// The control's tag in a callback answer; the host calls it.
  std::unique_ptr<TIWXMLTag> RenderAsync(TIWBaseHTMLComponentContext* AContext) override;
  /// Reads the state record the browser posts (positions, zoom, ids of the last event); the
  /// host calls it before the handler of a callback or submit.
  void SetValue(const std::string& AValue) override;
  /// Raises the submit event that AValue names (any letter case); the host calls it for a
  /// form submit, after which the page is rendered again and the model's overlays are
  /// created anew.
  void Submit(const std::string& AValue) override;
  /// Draws the HTML name on the control's canvas, clipped to the client rectangle,
  /// with the web font (design time).
  void IWPaint() override;

  // -- Command channel --
  /// Adds Script to the response of the asynchronous callback being handled. True
  /// when handled (added, or dropped because no callback is being handled); false
  /// after a failure, which raises OnAsyncOrvistaError with etJavascriptError.
  bool ExecJScript(const std::string& Script);
  /// The same for a script built for this call only: its text is reused.
  bool ExecJScript(std::string&& Script);

  // -- Marker commands --
  /// Creates Marker in the browser (at its index, with its label). Returns what ExecJScript
  /// returns.
  bool CreateMapMarker(TMarker* Marker);
  /// Removes the browser marker at index Id; the model keeps it (Markers()->Delete removes
  /// both). Returns what ExecJScript returns.
  bool DeleteMapMarker(int32_t Id);
  /// Removes every browser marker; the model keeps them. Returns what ExecJScript returns.
  bool DeleteAllMapMarker();
  /// Opens the info window of the browser marker at index Id with HtmlText, which is HTML:
  /// escape text from users. Returns what ExecJScript returns.
  bool OpenMarkerInfoWindowHtml(int32_t Id, const std::string& HtmlText);
  /// Closes the info window of the marker at index Id. Returns what ExecJScript returns.
  bool CloseMarkerInfoWindowHtml(int32_t Id);
  /// Makes the marker at index Id bounce until stopped. Returns what ExecJScript returns.
  bool StartMarkerBounceAnimation(int32_t Id);
  /// Stops the bouncing of the marker at index Id. Returns what ExecJScript returns.
  bool StopMarkerBounceAnimation(int32_t Id);

  // -- Polyline commands --
  /// Creates Polyline in the browser with its path, stroke and symbols. Returns what
  /// ExecJScript returns.
  bool CreateMapPolyline(TPolyline* Polyline);
  /// Replaces the browser polyline of Polyline's ItemIndex with its current path and
  /// settings. Returns what ExecJScript returns.
  bool UpdateMapPolyline(TPolyline* Polyline);
  /// Removes the browser polyline at index Id and counts one polyline less
  /// (TPolylineCount). Returns what ExecJScript returns.
  bool DeleteMapPolyline(int32_t Id);
  /// Removes every browser polyline and resets TPolylineCount. Returns what ExecJScript
  /// returns.
  bool DeleteAllMapPolyline();

  // -- Polygon commands --
  /// Creates Polygon in the browser (a path, circle or rectangle, as its PolygonType says).
  /// Returns what ExecJScript returns.
  bool CreateMapPolygon(TMapPolygon* Polygon);
  /// Replaces the browser shape of Polygon's ItemIndex with its current settings. Returns
  /// what ExecJScript returns.
  bool UpdateMapPolygon(TMapPolygon* Polygon);
  /// Removes the browser shape at index Id and counts one shape less (TPolygonCount).
  /// Returns what ExecJScript returns.
  bool DeleteMapPolygon(int32_t Id);
  /// Removes every browser shape and resets TPolygonCount. Returns what ExecJScript
  /// returns.
  bool DeleteAllMapPolygon();

  // -- View commands --
  /// Pans the map to this centre (degrees). Returns what ExecJScript returns.
  bool MapPanTo(double Latitude, double Longitude);
  /// Fits the map to Bounds (degrees; null: EAssertionFailed). Returns what ExecJScript
  /// returns.
  bool MapZoomTo(const TBounds* Bounds);
  /// Moves the map by X pixels right and Y pixels down. Returns what ExecJScript returns.
  bool MapPanBy(int32_t X, int32_t Y);
  /// Asks the browser for the visible bounds, which arrive later through
  /// OnAsyncBoundsRetrieved. Returns what ExecJScript returns.
  bool GetMapBounds();
  /// Shows the panorama at the map's centre (see TStreetViewOptions::SetVisible).
  void SwitchToStreetView();
  /// Hides the panorama and pans the map to where it was last positioned.
  void SwitchToMap();

  // -- Directions --
  /// Asks the directions service (setting DirectionsProvider) for routes from Origin to
  /// Destination (addresses or "lat,lng"), synchronously, and fills Directions() with them
  /// (replacing what it held). Raises Exception with a short text naming the service and
  /// the cause when the request fails. Language lnDefault sends none; StripHTML makes the
  /// instructions plain text; WayPoints may be null. Any time, from the thread handling the
  /// session.
  void GetDirections(const std::string& Origin, const std::string& Destination, bool Alternatives,
                     TTravelMode TravelMode, TUnits Units, TLanguageName Language, bool StripHTML,
                     bool AvoidHighways, bool AvoidTolls, const TStrings* WayPoints,
                     bool OptimizeWayPoints);
  /// Fills List with one line per step of route Route (its instructions, distance and
  /// duration), replacing its lines.
  void FillDirectionList(TStrings* List, int32_t Route);
  /// Asks the browser's directions renderer to draw the route from Origin to Destination on
  /// the map. Returns what ExecJScript returns.
  bool RenderDirections(const std::string& Origin, const std::string& Destination,
                        TTravelMode TravelMode, bool AvoidHighways, bool AvoidTolls,
                        const TStrings* WayPoints, bool OptimizeWayPoints);
  /// Removes the route drawn by RenderDirections. Returns what ExecJScript returns.
  bool RemoveDirections();

  // -- Utilities --
  /// As the free function DegreesToLonLat.
  bool DegreesToLonLat(const std::string& StrLon, const std::string& StrLat, double& Lon,
                       double& Lat) const;
  /// The pointer position in client coordinates; (0, 0) where the platform has no
  /// windowing layer to ask.
  TPoint FoundMousePosition() const;

  /// The page template with every placeholder filled from the settings.
  std::string InitHtmlFile() const;
  /// The event bridge script built from the handlers assigned now.
  std::string GetJSEvents() const;
  /// The initial state record of the state field.
  std::string InitialStateRecord() const;
  /// Whether the model's overlays were created in the browser since the last full
  /// render or submit.
  bool LaunchFinished() const { return bLaunchFinish; }

  // -- The asynchronous handlers, one per client event, registered as HTMLName + "." + name --
  /// The handlers that the host runs for the map's callbacks, one per client event,
  /// registered under the control's HTML name + "." + the event name: each updates the
  /// model from the state record and raises its OnAsync event. Called by the host; a
  /// program does not call them.
  ///@{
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
  ///@}
  /// Registered only while the control has point layers: the page's viewport,
  /// answered with each layer's update, and a click on one of their points.
  void DoOnAsyncPointLayerView(TStrings* EventParams);
  /// A click on a single point of a point layer; raises OnAsyncPointClick.
  void DoOnAsyncPointClick(TStrings* EventParams);
  /// Registered only while the control has data or heatmap layers: the page's
  /// viewport, answered with each layer's update; a click on a feature, the pointer
  /// entering and leaving one.
  void DoOnAsyncDataLayerView(TStrings* EventParams);
  /// A click on a feature the page was sent; raises OnAsyncFeatureClick.
  void DoOnAsyncDataFeatureClick(TStrings* EventParams);
  /// The pointer entering such a feature; raises OnAsyncFeatureMouseEnter.
  void DoOnAsyncDataFeatureMouseEnter(TStrings* EventParams);
  /// The pointer leaving such a feature; raises OnAsyncFeatureMouseExit.
  void DoOnAsyncDataFeatureMouseExit(TStrings* EventParams);
  /// A data layer's styles changed: inside a callback the page follows at once.
  void DataLayerStylesChanged(TMapDataLayer& Layer);
  /// Registered only on pages that edit or draw: an editable polyline reshaped, with
  /// its position (Index) and whole path (Path) in EventParams; raises
  /// OnAsyncPolylineEdit after the model took the path.
  void DoOnAsyncPolylineEdit(TStrings* EventParams);
  /// An editable polygon, circle or rectangle reshaped (Index, Kind and Path, Center and
  /// Radius, or Bounds); raises OnAsyncPolygonEdit after the model took the geometry.
  void DoOnAsyncPolygonEdit(TStrings* EventParams);
  /// A shape drawn (Kind and its geometry); raises OnAsyncOverlayComplete, then adds the
  /// shape to the model unless the handler declined it.
  void DoOnAsyncOverlayComplete(TStrings* EventParams);

private:
  /// The event table raises the synchronous events with the fields parsed last.
  friend struct detail::TClientEventTable;
  /// The bridge script and filled template that the control rendered last, shared
  /// with every control that renders the same (see map/SharedRenderText.h).
  struct TRenderCache;
  std::unique_ptr<TRenderCache> FRenderCache;
  const TMapDataLayer* DataFeatureOf(TStrings* EventParams, int& Index, uint32_t& Feature) const;
  void RaiseFeatureMouse(TStrings* EventParams, const TIWAsyncFeatureMouse& Event);
  std::shared_ptr<const std::string> EnclosedBridgeScript() const;
  std::shared_ptr<const std::string> FilledTemplate() const;
  /// ExecJScript for a script already enclosed in its CDATA section (the bulk
  /// marker path builds it so, in one allocation).
  bool ExecEnclosedJScript(std::string&& AEnclosed);

  /// Set while the control is destroyed: its owned objects still send their last
  /// commands, but a failure to deliver them raises no event on a control that is
  /// half gone.
  bool FDestroying = false;
  bool FMarkerClustering = false;
  int32_t FClusterGridSize = 60;
  TZoomMap FClusterMaxZoom = 15;

  /// The state record as last posted by the browser.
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
  std::unique_ptr<TMapDataLayers> FDataLayers;
  std::unique_ptr<TMapHeatmapLayers> FHeatmapLayers;
  std::unique_ptr<TDrawingOptions> FDrawing;
  /// Whether the page edits or draws: an editable overlay, a drawing mode or the toolbar.
  bool UsesDrawing() const;
  /// The drawing module's scripts for the page fragment (after the bridge script).
  std::string DrawingPageScript() const;
};

} // namespace orvista
