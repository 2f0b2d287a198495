/// @file
/// The package that ships the three components: its description, its units and
/// their start-up order, and the palette icons.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orvista::package {

/// The package's description.
inline constexpr std::string_view kDescription = "Veyra IntraWeb Orvista";

/// The units in the package's unit list order.
const std::vector<std::string_view>& ContainedUnits();
/// The order in which loading initialises the units (dependencies first).
const std::vector<std::string_view>& InitializationOrder();

/// Runs each unit's initialisation once, in InitializationOrder; returns the units
/// initialised by this call (none when the package is already loaded).
std::vector<std::string_view> Initialize();
/// Runs each unit's finalisation once, in the reverse order; returns those finalised.
std::vector<std::string_view> Finalize();

/// The palette icon of a component, by its class name in upper case ("TORVISTA",
/// "TORVISTAGEOCODING", "TORVISTAREVERSEGEOCODING"): a 24 by 24 pixel, 8 bits per
/// pixel device-independent bitmap with a 256-entry palette, 1640 bytes (header,
/// palette, bottom-up rows). Empty for any other name.
std::vector<uint8_t> PaletteIcon(std::string_view AResourceName);

} // namespace orvista::package
