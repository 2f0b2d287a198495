// The page template, split once into literal pieces and placeholder slots so that
// each render is a single pass of appends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvista::detail {

// The template as compiled in (sections joined, line breaks as carriage returns).
extern const std::string_view kPageTemplate;

// The placeholders of the template, in the order in which they are replaced.
enum TPlaceholder : uint8_t {
  phHTMLName,
  phLatitude,
  phLongitude,
  phZoom,
  phControlsType,
  phDraggable,
  phDisableDoubleClickZoom,
  phDisableDefaultUI,
  phKeyboardShortcuts,
  phScrollWheel,
  phShowTraffic,
  phShowBicycling,
  phShowPanoramio,
  phShowCloud,
  phShowWeather,
  phWeatherTemperature,
  phWeatherWindSpeed,
  phWeatherLabelColor,
  phWeatherSuppressInfoWindows,
  phMapType,
  phPanControl,
  phPanControlPosition,
  phZoomControl,
  phZoomControlPosition,
  phZoomControlStyle,
  phMapTypeControl,
  phMapTypeControlPosition,
  phMapTypeControlStyle,
  phScaleControl,
  phScaleControlPosition,
  phStreetViewControl,
  phStreetViewControlPosition,
  phOverviewMapControl,
  phOverviewMapControlOpened,
  phLanguageParameter, // "&language=%lang%": removed for the default language
  phLanguage,          // any other "%lang%"
  phApiEndpoint,       // scheme and host of the Maps API loader (a setting)
  phApiKey,            // "&key=..." when an API key is set, else nothing
  phCount
};

// The text that stands in the template for each placeholder.
std::string_view PlaceholderText(TPlaceholder Placeholder);

struct TTemplatePiece {
  std::string_view Literal; // text before the slot
  TPlaceholder Slot;        // phCount after the last literal
};

// The template split at its placeholders. Splitting follows the order of
// replacement (the HTML name first, then the table order, then the language), each
// name matched without regard to letter case, so the result of filling the pieces
// equals that of replacing one placeholder after the other.
class TSplitTemplate {
public:
  explicit TSplitTemplate(std::string_view Template);
  TSplitTemplate(const TSplitTemplate&) = delete; // the pieces point into FMarked
  TSplitTemplate& operator=(const TSplitTemplate&) = delete;
  const std::vector<TTemplatePiece>& Pieces() const { return FPieces; }
  std::size_t LiteralSize() const { return FLiteralSize; }
  // How often each placeholder occurs.
  int Occurrences(TPlaceholder Placeholder) const { return FOccurrences[Placeholder]; }

private:
  std::string FMarked; // the template with each placeholder as a two-byte mark
  std::vector<TTemplatePiece> FPieces;
  std::size_t FLiteralSize = 0;
  int FOccurrences[phCount] = {};
};

const TSplitTemplate& PageTemplate();

} // namespace orvista::detail
