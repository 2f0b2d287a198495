/*
 * Counts how often the package's units are loaded and reports which ones really start or stop.
 * Initialize walks the start order forwards and Finalize walks it backwards, so units stop in
 * reverse. Both change the same counters under one mutex, and a counter belongs to a unit by its
 * position in the order list.
 */
#include <array>
#include <mutex>

#include "orvista/VeyraIW11OrvistaXE.h"

namespace orvista::package {

namespace {
std::mutex GUnitsMutex;
// Per-unit start counters: a unit starts on its first load and stops on the
// matching last unload.
std::array<int, 14> GStarted{};
} // namespace

// Fifteen names, one more than the start order: SysInit is listed here but has no counter.
const std::vector<std::string_view>& ContainedUnits() {
  static const std::vector<std::string_view> Units = {"VeyraIW11OrvistaXE",
                                                      "IWOrvistaReverseGeocoding",
                                                      "IWOrvistaCommonFunctions",
                                                      "IWOrvistaCommon",
                                                      "SysInit",
                                                      "IWOrvistaConst",
                                                      "IWOrvistaGeocoding",
                                                      "IWOrvistaDirections",
                                                      "IWOrvista",
                                                      "IWOrvistaControls",
                                                      "IWOrvistaPolylines",
                                                      "IWOrvistaPolygons",
                                                      "IWOrvistaMarkers",
                                                      "IWOrvistaBase",
                                                      "IWOrvistaReg"};
  return Units;
}

const std::vector<std::string_view>& InitializationOrder() {
  static const std::vector<std::string_view> Order = {
      "IWOrvistaBase",       "IWOrvistaConst",
      "IWOrvistaCommon",     "IWOrvistaCommonFunctions",
      "IWOrvistaMarkers",    "IWOrvistaPolylines",
      "IWOrvistaPolygons",   "IWOrvistaControls",
      "IWOrvistaDirections", "IWOrvista",
      "IWOrvistaGeocoding",  "IWOrvistaReverseGeocoding",
      "IWOrvistaReg",        "VeyraIW11OrvistaXE"};
  return Order;
}

std::vector<std::string_view> Initialize() {
  std::lock_guard Lock(GUnitsMutex);
  std::vector<std::string_view> Started;
  const auto& Order = InitializationOrder();
  // The first call returns all 14 names; a second call before any Finalize returns none.
  for (size_t I = 0; I < Order.size(); ++I)
    if (GStarted[I]++ == 0) Started.push_back(Order[I]);
  return Started;
}

std::vector<std::string_view> Finalize() {
  std::lock_guard Lock(GUnitsMutex);
  std::vector<std::string_view> Stopped;
  const auto& Order = InitializationOrder();
  for (size_t I = Order.size(); I-- > 0;)
    if (GStarted[I] > 0 && --GStarted[I] == 0) Stopped.push_back(Order[I]);
  return Stopped;
}

} // namespace orvista::package
