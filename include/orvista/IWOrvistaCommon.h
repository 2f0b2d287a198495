/// @file
/// The shared vocabulary: enumerations, bounded integer types, the language table
/// and the process-wide overlay counters.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "orvista/platform/Classes.h"
#include "orvista/platform/Graphics.h"
#include "orvista/platform/SysUtils.h"

namespace orvista {

/// Platform names that the system's public interface uses.
using platform::EAssertionFailed;
using platform::EAssignError;
using platform::EConvertError;
using platform::EInvalidCast;
using platform::EListError;
using platform::Exception;
using platform::TCollection;
using platform::TCollectionItem;
using platform::TCollectionNotification;
using platform::TColor;
using platform::TComponent;
using platform::TFont;
using platform::TObject;
using platform::TOwnedCollection;
using platform::TPersistent;
using platform::TStringList;
using platform::TStrings;

/// The result of a geocoding request, as the geocoding components report it: the service's status
/// (OK, ZERO_RESULTS, OVER_QUERY_LIMIT, REQUEST_DENIED, INVALID_REQUEST), erOtherProblem for
/// everything else (the service unreachable, an answer that cannot be read, an unknown provider).
enum TGeocodingResult : uint8_t {
  erOk,
  erZeroResults,
  erOverQueryLimit,
  erRequestDenied,
  erInvalidRequest,
  erOtherProblem
};

/// How exact a geocoded position is, as the service says (ROOFTOP, RANGE_INTERPOLATED,
/// GEOMETRIC_CENTER, APPROXIMATE); ltNotInitialize before a result is read.
enum TLocationType : uint8_t {
  ltRoofTop,
  ltRangeInterpolated,
  ltGeometricCenter,
  ltApproximate,
  ltNotInitialize
};

/// What went wrong in the browser, as OnAsyncOrvistaError reports it.
enum TErrorType : uint8_t {
  etZAverProblem,
  etScreenshotProblem,
  etJavascriptError,
  etNotValidMarker,
  etStreetViewUnknownError,
  etStreetViewNoResults
};

/// Where a map control (zoom, pan, map type, ...) sits on the map: the twelve positions of the Maps
/// JavaScript API's ControlPosition.
enum TControlPosition : uint8_t {
  cpTopRight,
  cpTopLeft,
  cpTopCenter,
  cpBottomRight,
  cpBottomLeft,
  cpBottomCenter,
  cpLeftBottom,
  cpLeftCenter,
  cpLeftTop,
  cpRightBottom,
  cpRightCenter,
  cpRightTop
};

/// The base map: road map (mtDefault), satellite, satellite with roads and names (mtHybrid),
/// terrain.
enum TMapType : uint8_t { mtDefault, mtSatellite, mtHybrid, mtTerrain };

/// The style of the navigation controls.
enum TControlsType : uint8_t { ctDefault, ctAndroid, ctSmall, ctZoomPan };

/// The size of the zoom control.
enum TZoomStyle : uint8_t { zsDefault, zsSmall, zsLarge };

/// Image formats of a map screenshot.
enum TImgType : uint8_t { itBitmap, itJpeg, itPng };

/// How the map type control offers the map types: the API's choice, a drop-down menu, a horizontal
/// bar of buttons.
enum TMapTypeStyle : uint8_t { mtsDefault, mtsDropDownMenu, mtsHorizontalBar };

/// The language of the map's texts (names, controls, directions), by name; lnDefault lets the
/// browser's language decide. LanguageCode gives the code sent to the browser.
enum TLanguageName : uint8_t {
  lnDefault,
  lnArabic,
  lnBasque,
  lnBulgarian,
  lnBengali,
  lnCatalan,
  lnCzech,
  lnDanish,
  lnGerman,
  lnGreek,
  lnEnglish,
  lnEnglish_Australian,
  lnEnglish_GreatBritain,
  lnSpanish,
  lnFarsi,
  lnFinnish,
  lnFilipino,
  lnFrench,
  lnGalician,
  lnGujarati,
  lnHindi,
  lnCroatian,
  lnHungarian,
  lnIndonesian,
  lnItalian,
  lnHebrew,
  lnJapanese,
  lnKannada,
  lnKorean,
  lnLithuanian,
  lnLatvian,
  lnMalayalam,
  lnMarathi,
  lnDutch,
  lnNorwegian,
  lnPolish,
  lnPortuguese,
  lnPortuguese_Brazil,
  lnPortuguese_Portugal,
  lnRomanian,
  lnRussian,
  lnSlovak,
  lnSlovenian,
  lnSerbian,
  lnSwedish,
  lnTagalog,
  lnTamil,
  lnTelugu,
  lnThai,
  lnTurkish,
  lnUkrainian,
  lnVietnamese,
  lnChinese_Simplified,
  lnChinese_Tradtional
};

/// The language codes, in the order of TLanguageName.
enum TLanguageCode : uint8_t {
  xx,
  ar,
  eu,
  bg,
  bn,
  ca,
  cs,
  da,
  de,
  el,
  en,
  en_AU,
  en_GB,
  es,
  fa,
  fi,
  fil,
  fr,
  gl,
  gu,
  hi,
  hr,
  hu,
  id,
  it,
  iw,
  ja,
  kn,
  ko,
  lt,
  lv,
  ml,
  mr,
  nl,
  no,
  pl,
  pt,
  pt_BR,
  pt_PT,
  ro,
  ru,
  sk,
  sl,
  sr,
  sv,
  tl,
  ta,
  te,
  th,
  tr,
  uk,
  vi,
  zh_CN,
  zh_TW
};

/// The number of values of TLanguageName and of TLanguageCode.
inline constexpr int kLanguageCount = 54;

/// The temperature unit of the weather layer.
enum TWeatherTemperatures : uint8_t { wtCelsius, wtFahrenheit };

/// The colour of the weather layer's labels.
enum TWeatherLabelColor : uint8_t { wlcBlack, wlcWhite };

/// The wind speed unit of the weather layer.
enum TWeatherWindSpeed : uint8_t { wwsKilometersPerHour, wwsMetersPerSecond, wwsMilesPerHour };

/// The shape of a symbol drawn along a polyline: closed or open arrows pointing backward or forward
/// along the line, or a circle.
enum TSymbolType : uint8_t {
  stBackwardClosedArrow,
  stBackwardOpenArrow,
  stCircle,
  stForwardClosedArrow,
  stForwardOpenArrow
};

/// How a symbol's offset and repeat distance along a polyline are measured: in pixels or in percent
/// of the line's length.
enum TDistanceType : uint8_t { dtPixels, dtPercentage };

/// How a route is travelled: by car, on foot, by bicycle.
enum TTravelMode : uint8_t { tmDriving, tmWalking, tmBicycling };

/// The kind of a map polygon: a path of points, a circle (centre and radius) or a rectangle (two
/// corners).
enum TPolygonType : uint8_t { ptPath, ptCircle, ptRectangle };

/// The unit system of the distances a directions answer writes (kilometres and metres, or miles and
/// feet).
enum TUnits : uint8_t { usMetric, usImperial };

/// Bounded integer types: the range is a promise of the designer, not a check.
using TZoomMap = uint8_t;            ///< 0 to 21
using TZoomStreetView = uint8_t;     ///< 0 to 5
using THeadingStreetView = uint16_t; ///< 0 to 360
using TPitchStreetView = int8_t;     ///< -90 to 90

/// The code of a language: the TLanguageCode name with "_" shown as "-"
/// ("en-GB", "zh-TW"). lnDefault has none: the result is empty and callers send
/// no language parameter at all.
std::string_view LanguageCode(TLanguageName Language);

/// The name of a TLanguageCode value as declared ("en_GB", "xx").
std::string_view LanguageCodeName(TLanguageCode Code);

/// A counter kept per session: it stands for the counter of the session whose
/// request the calling thread handles, and outside any session for a process-wide
/// one. It offers the atomic-integer operations that the overlay code uses.
class TSessionCounter {
public:
  /// The current value. From any thread.
  int32_t load() const;
  /// Sets the value.
  void store(int32_t Value);
  /// Adds Delta and returns the value before.
  int32_t fetch_add(int32_t Delta);
  /// Subtracts Delta and returns the value before.
  int32_t fetch_sub(int32_t Delta);
  /// Sets the value, as store.
  TSessionCounter& operator=(int32_t Value) {
    store(Value);
    return *this;
  }
  /// The current value, as load.
  operator int32_t() const { return load(); }

private:
  std::atomic<int32_t>& Current() const;
  mutable std::atomic<int32_t> FProcessWide{0};
};

/// The polyline and polygon counters of the overlays sent to the browser. Each
/// session counts its own, so that one visitor's new map never renumbers
/// another's overlays; every new map control of a session resets them.
inline TSessionCounter TPolylineCount;
/// The polygon counter (see TPolylineCount).
inline TSessionCounter TPolygonCount;

/// Whether the directions step reader strips HTML from step instructions. Each
/// directions request sets it for its own thread for the time of its parse (see
/// TDirectionsStripScope), so requests of concurrent sessions never mix.
inline thread_local bool TDirectionsStripHTML = false;

/// Sets TDirectionsStripHTML for the current thread and restores it on leaving.
class TDirectionsStripScope {
public:
  /// Sets TDirectionsStripHTML to Strip until the scope ends.
  explicit TDirectionsStripScope(bool Strip) : FSaved(TDirectionsStripHTML) {
    TDirectionsStripHTML = Strip;
  }
  ~TDirectionsStripScope() { TDirectionsStripHTML = FSaved; }
  TDirectionsStripScope(const TDirectionsStripScope&) = delete;
  TDirectionsStripScope& operator=(const TDirectionsStripScope&) = delete;

private:
  bool FSaved;
};

} // namespace orvista
