#include "overlays/markers/MarkerScriptText.h"

#include <charconv>

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaMarkers.h"

namespace orvista::markers {

using namespace std::string_view_literals;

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
  Out += "createMapMarker(\""sv;
  AppendGeneral(Out, Marker.Latitude());
  Out += "\", \""sv;
  AppendGeneral(Out, Marker.Longitude());
  Out += "\", \""sv;
  AppendScriptString(Out, Marker.Title());
  Out += "\", "sv;
  AppendBoolean(Out, Marker.Draggable());
  Out += ", "sv;
  AppendBoolean(Out, Marker.Visible());
  Out += ", "sv;
  AppendBoolean(Out, Marker.Clickable());
  Out += ", "sv;
  AppendBoolean(Out, Marker.Flat());
  Out += ", "sv;
  AppendBoolean(Out, Marker.InitialDropAnimation());
  Out += ", \""sv;
  AppendScriptString(Out, Marker.Icon());
  Out += "\" , "sv;
  AppendInteger(Out, Marker.Zindex());
  Out += " , \""sv;
  AppendLabelText(Out, Label.Text());
  Out += "\", \""sv;
  AppendColor(Out, Label.Color());
  Out += "\", \""sv;
  AppendColor(Out, Label.BorderColor());
  Out += "\", "sv;
  AppendInteger(Out, Label.Margin());
  Out += ", \""sv;
  AppendScriptString(Out, Font.Name());
  Out += "\", \""sv;
  AppendColor(Out, Font.Color());
  Out += "\", "sv;
  AppendInteger(Out, Font.Size());
  Out += "  );"sv;
}

} // namespace orvista::markers
