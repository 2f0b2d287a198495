/// @file
/// The common base class of the two geocoding components.
#pragma once

#include <string>

#include "orvista/IWOrvistaCommon.h"

namespace orvista {

/// Adds nothing to a component: it is the common type of TOrvistaGeocoding and
/// TOrvistaReverseGeocoding, and the address record of the reverse lookup keeps a
/// reference of this type to the component that owns it.
class TOrvistaGeocodingService : public TComponent {
public:
  /// A component owned by AOwner (may be null).
  explicit TOrvistaGeocodingService(TComponent* AOwner) : TComponent(AOwner) {}
  std::string ClassName() const override { return "TOrvistaGeocodingService"; }
};

} // namespace orvista
