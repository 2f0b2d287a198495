#include "overlays/markers/MarkerScriptText.h"

#include <charconv>

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaMarkers.h"

namespace orvista::markers {

namespace {
// The "#RRGGBB" of ColorToHTML, written in place: the bulk creation path builds
// three colours per marker.
void AppendColor(std::string& Out, TColor Color) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  auto RGB = static_cast<uint32_t>(platform::ColorToRGB(Color));
  const char Text[7] = {'#',
                        Hex[(RGB >> 4) & 0xF],
                        Hex[RGB & 0xF],
                        Hex[(RGB >> 12) & 0xF],
                        Hex[(RGB >> 8) & 0xF],
                        Hex[(RGB >> 20) & 0xF],
                        Hex[(RGB >> 16) & 0xF]};
  Out.append(Text, sizeof Text);
}
} // namespace

void AppendInteger(std::string& Out, int64_t Value) {
  char Buffer[24];
  auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  Out.append(Buffer, Result.ptr);
}

void AppendLabelText(std::string& Out, std::string_view Text) {
  for (;;) {
    size_t Quote = Text.find('"');
    AppendScriptString(Out, Text.substr(0, Quote));
    if (Quote == std::string_view::npos) return;
    Out += "&quot;";
    Text.remove_prefix(Quote + 1);
  }
}

void AppendGuardedEntry(std::string& Out, std::string_view Array, int32_t Index) {
  Out += "if (";
  AppendInteger(Out, Index);
  Out += '<';
  Out += Array;
  Out += ".length) ";
  Out += Array;
  Out += '[';
  AppendInteger(Out, Index);
  Out += ']';
}

void AppendCreateMapMarkerCall(std::string& Out, const TMarker& Marker) {
  const TMapLabel& Label = *Marker.MapLabel();
  const TFont& Font = *Label.Font();
  Out += "createMapMarker(\"";
  AppendGeneral(Out, Marker.Latitude());
  Out += "\", \"";
  AppendGeneral(Out, Marker.Longitude());
  Out += "\", \"";
  AppendScriptString(Out, Marker.Title());
  Out += "\", ";
  AppendBoolean(Out, Marker.Draggable());
  Out += ", ";
  AppendBoolean(Out, Marker.Visible());
  Out += ", ";
  AppendBoolean(Out, Marker.Clickable());
  Out += ", ";
  AppendBoolean(Out, Marker.Flat());
  Out += ", ";
  AppendBoolean(Out, Marker.InitialDropAnimation());
  Out += ", \"";
  AppendScriptString(Out, Marker.Icon());
  Out += "\" , ";
  AppendInteger(Out, Marker.Zindex());
  Out += " , \"";
  AppendLabelText(Out, Label.Text());
  Out += "\", \"";
  AppendColor(Out, Label.Color());
  Out += "\", \"";
  AppendColor(Out, Label.BorderColor());
  Out += "\", ";
  AppendInteger(Out, Label.Margin());
  Out += ", \"";
  AppendScriptString(Out, Font.Name());
  Out += "\", \"";
  AppendColor(Out, Font.Color());
  Out += "\", ";
  AppendInteger(Out, Font.Size());
  Out += "  );";
}

} // namespace orvista::markers
