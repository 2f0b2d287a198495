// Viewport answers of heatmap layers: the view's grid for the zoom, grown by the
// spot radius so that spots just outside still shade the edges, each cell one byte
// of the scale's maximum, in base64.
#include <algorithm>
#include <cmath>

#include "overlays/data/DataLayerAnswer.h"

namespace orvista {

namespace {
// Builds the script call that updates a heatmap layer, and the settings object for such a layer.
// HeatmapUpdateScript has the layer's set fill Grid, scales the weights to bytes and appends them
// through AppendBase64 after the grid's numbers. AppendHeatmapSettings limits radius and blur to
// the same ranges as the padding, so both go by the same spot size.
void AppendBase64(std::string& Out, const std::vector<uint8_t>& Bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t I = 0;
  for (; I + 2 < Bytes.size(); I += 3) {
    uint32_t V = uint32_t{Bytes[I]} << 16 | uint32_t{Bytes[I + 1]} << 8 | Bytes[I + 2];
    for (int Shift : {18, 12, 6, 0})
      Out += kDigits[(V >> Shift) & 63];
  }
  // One byte left gives two digits and two = signs, two bytes give three digits and one; the lone
  // byte 255 becomes /w==.
  if (size_t Left = Bytes.size() - I) {
    uint32_t V = uint32_t{Bytes[I]} << 16 | (Left == 2 ? uint32_t{Bytes[I + 1]} << 8 : 0);
    Out += kDigits[V >> 18];
    Out += kDigits[(V >> 12) & 63];
    Out += Left == 2 ? kDigits[(V >> 6) & 63] : '=';
    Out += '=';
  }
}
} // namespace

void HeatmapUpdateScript(std::string_view Name, int Index, const TMapHeatmapLayer& Layer,
                         const TDataView& View, TMapHeatmapGrid& Grid, std::string& Script) {
  const int Cell = Layer.CellPixels();
  // Rounded up to whole cells: radius 25 and blur 15 with 16-pixel cells give 55 / 16 = 3.
  const int Padding =
      (std::clamp(Layer.Radius(), 1, 200) + std::clamp(Layer.Blur(), 0, 200) + Cell - 1) / Cell;
  // Clears what the caller's grid held before; without a set it stays that way and the last
  // argument is an empty text.
  Grid = {};
  if (Layer.HeatmapSet())
    Layer.HeatmapSet()->Grid(View.South, View.West, View.North, View.East, View.Zoom, Cell, Padding,
                             Grid);
  double Max = Layer.MaxIntensity() > 0 ? Layer.MaxIntensity() : Grid.Max;
  std::vector<uint8_t> Bytes(Grid.Weights.size());
  for (size_t I = 0; I < Bytes.size(); ++I) {
    // With Max 40 a weight of 10 gives 63.75, sent as 64; a weight above a fixed maximum is capped
    // at 255.
    float W = Grid.Weights[I];
    // A cell with any weight stays visible at the lowest step.
    Bytes[I] =
        W > 0 ? static_cast<uint8_t>(std::clamp<long>(std::lround(255 * W / Max), 1, 255)) : 0;
  }
  Script.assign("OVHeatmapLayers.update(\"");
  AppendScriptString(Script, Name);
  Script += "\",";
  for (int64_t Value : {int64_t{Index}, int64_t{Grid.Zoom}, int64_t{Grid.CellPixels}, Grid.Column,
                        Grid.Row, int64_t{Grid.Columns}, int64_t{Grid.Rows}}) {
    AppendInteger(Script, Value);
    Script += ',';
  }
  AppendGeneral(Script, Max);
  Script += ",\"";
  AppendBase64(Script, Bytes);
  Script += "\");";
}

void AppendHeatmapSettings(std::string& Out, const TMapHeatmapLayer& Layer) {
  Out += "{radius:";
  AppendInteger(Out, std::clamp(Layer.Radius(), 1, 200));
  Out += ",blur:";
  AppendInteger(Out, std::clamp(Layer.Blur(), 0, 200));
  Out += ",minOpacity:";
  AppendGeneral(Out, std::clamp(Layer.MinOpacity(), 0.0, 1.0));
  Out += ",gradient:[";
  for (size_t I = 0; I < Layer.Gradient().size(); ++I) {
    if (I > 0) Out += ',';
    Out += '[';
    AppendGeneral(Out, std::clamp(Layer.Gradient()[I].At, 0.0, 1.0));
    Out += ",\"";
    AppendColorToHTML(Out, Layer.Gradient()[I].Color);
    Out += "\"]";
  }
  Out += "]}";
}

} // namespace orvista
