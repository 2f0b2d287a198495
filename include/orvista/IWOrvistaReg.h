/// @file
/// Design-time registration: the three components on their palette page.
#pragma once

#include <string_view>

namespace orvista {

/// The palette page on which Register places the components.
inline constexpr std::string_view kOrvistaPalettePage = "Veyra IW Orvista";

/// Registers TOrvista, TOrvistaGeocoding and TOrvistaReverseGeocoding, in this
/// order, each with its own call, on the palette page "Veyra IW Orvista".
void Register();

} // namespace orvista
