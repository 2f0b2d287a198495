#include "overlays/markers/MarkerScriptText.h"

#include <charconv>
#include <cstring>

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaMarkers.h"
#include "platform/text/MarkupEscape.h"

namespace orvista::markers {

using namespace std::string_view_literals;

namespace {
// The label shows its text as HTML: a double quote goes as "&quot;", the rest as a
// script string. Out has room for six times Text's length.
char* WriteLabelText(char* Out, std::string_view Text) {
  platform::ForEachEscapedPiece(Text, platform::QuoteTable, [&Out](std::string_view Piece) {
    Out = WriteScriptString(Out, Piece);
  });
  return Out;
}
} // namespace

void AppendLabelText(std::string& Out, std::string_view Text) {
  size_t Start = Out.size();
  Out.resize(Start + 6 * Text.size());
  char* End = WriteLabelText(Out.data() + Start, Text);
  Out.resize(static_cast<size_t>(End - Out.data()));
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

namespace {
// Writes into space already made: the bulk creation path builds one call per
// marker, and appending its two dozen pieces one by one costs more than writing them.
class TCallWriter {
public:
  TCallWriter(std::string& Out, size_t MaxAdded) : FOut(Out), FStart(Out.size()) {
    Out.resize(FStart + MaxAdded);
    FAt = Out.data() + FStart;
  }
  ~TCallWriter() { FOut.resize(static_cast<size_t>(FAt - FOut.data())); }
  TCallWriter(const TCallWriter&) = delete;
  TCallWriter& operator=(const TCallWriter&) = delete;

  void Text(std::string_view Literal) {
    std::memcpy(FAt, Literal.data(), Literal.size());
    FAt += Literal.size();
  }
  void Number(double Value) { FAt = WriteGeneral(FAt, Value); }
  void Integer(int64_t Value) { FAt = std::to_chars(FAt, FAt + kMaxIntegerLength, Value).ptr; }
  void Boolean(bool Value) { Text(BoolText(Value)); }
  void Quoted(std::string_view Free) { FAt = WriteScriptString(FAt, Free); }
  void Color(TColor Color) { FAt = WriteColorToHTML(FAt, Color); }
  void LabelText(std::string_view Label) { FAt = WriteLabelText(FAt, Label); }

private:
  std::string& FOut;
  size_t FStart;
  char* FAt;
};
} // namespace

size_t CreateMapMarkerCallMaxLength(const TMarker& Marker) {
  const TMapLabel& Label = *Marker.MapLabel();
  // The fixed text is under 140 characters; numbers and colours take at most their
  // maximum lengths, an escaped character kScriptStringGrowth, a label's double quote six.
  static_assert(kScriptStringGrowth <= 6, "a label's character takes at most six");
  return 140 + 2 * kMaxGeneralLength + 3 * kMaxIntegerLength + 3 * kColorHTMLLength +
         kScriptStringGrowth *
             (Marker.Title().size() + Marker.Icon().size() + Label.Font()->Name().size()) +
         6 * Label.Text().size();
}

void AppendCreateMapMarkerCall(std::string& Out, const TMarker& Marker, size_t AMaxLength) {
  const TMapLabel& Label = *Marker.MapLabel();
  const TFont& Font = *Label.Font();
  TCallWriter W(Out, AMaxLength);
  W.Text("createMapMarker(\""sv);
  W.Number(Marker.Latitude());
  W.Text("\", \""sv);
  W.Number(Marker.Longitude());
  W.Text("\", \""sv);
  W.Quoted(Marker.Title());
  W.Text("\", "sv);
  W.Boolean(Marker.Draggable());
  W.Text(", "sv);
  W.Boolean(Marker.Visible());
  W.Text(", "sv);
  W.Boolean(Marker.Clickable());
  W.Text(", "sv);
  W.Boolean(Marker.Flat());
  W.Text(", "sv);
  W.Boolean(Marker.InitialDropAnimation());
  W.Text(", \""sv);
  W.Quoted(Marker.Icon());
  W.Text("\" , "sv);
  W.Integer(Marker.Zindex());
  W.Text(" , \""sv);
  W.LabelText(Label.Text());
  W.Text("\", \""sv);
  W.Color(Label.Color());
  W.Text("\", \""sv);
  W.Color(Label.BorderColor());
  W.Text("\", "sv);
  W.Integer(Label.Margin());
  W.Text(", \""sv);
  W.Quoted(Font.Name());
  W.Text("\", \""sv);
  W.Color(Font.Color());
  W.Text("\", "sv);
  W.Integer(Font.Size());
  W.Text("  );"sv);
}

} // namespace orvista::markers
