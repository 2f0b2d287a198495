// Reading a Directions answer straight into the model from simdjson's DOM, with no
// tree of our own in between.
#pragma once

#include <string_view>

#include "orvista/IWOrvistaDirections.h"

namespace orvista {

// Replaces the routes of Directions by those of the answer Body (valid UTF-8) when
// the answer reads without any irregularity, exactly as the general reader would
// fill them; true then. False, with Directions possibly cleared or partly filled,
// for everything else (not JSON, a member of an unexpected kind, a number whose
// literal text matters, a conversion error...): the general reader, which starts
// by clearing the routes again, then gives the defined result and failure.
bool LoadDirectionsAnswerFromDom(TDirections* Directions, std::string_view Body);

} // namespace orvista
