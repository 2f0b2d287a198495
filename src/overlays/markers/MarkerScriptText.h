// Pieces of the marker scripts, appended to one growing text so that a script is
// built without temporaries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvista {

class TMarker;

namespace markers {

// A label text as the inside of a script string: each double quote becomes "&quot;"
// (the browser shows the text as HTML), the rest is escaped as a script string.
void AppendLabelText(std::string& Out, std::string_view Text);

// "if (" + Index + "<" + Array + ".length) " + Array + "[" + Index + "]": the start
// of every script that changes one browser marker or label, which leaves alone an
// index that the browser does not have.
void AppendGuardedEntry(std::string& Out, std::string_view Array, int32_t Index);

// The most characters the "createMapMarker(...);" call for Marker can take, and
// the call, written into that much room made at the end of Out (reserving it
// with whatever encloses the call spares a reallocation).
size_t CreateMapMarkerCallMaxLength(const TMarker& Marker);
void AppendCreateMapMarkerCall(std::string& Out, const TMarker& Marker, size_t AMaxLength);

} // namespace markers
} // namespace orvista
