#include "orvista/platform/Canvas.h"

namespace orvista::platform {

namespace {
// Pixel advance of one glyph: 0.6 em, em = points * 96 / 72.
int32_t GlyphAdvance(int FontSize) {
  int32_t Em = (FontSize * 96 + 36) / 72;
  int32_t Advance = (Em * 6 + 5) / 10;
  return Advance > 0 ? Advance : 1;
}

// Number of bytes that start one code point of UTF-8 at Text[I].
size_t CodePointLength(const std::string& Text, size_t I) {
  auto C = static_cast<unsigned char>(Text[I]);
  size_t Length = C < 0x80           ? 1
                  : (C >> 5) == 0x6  ? 2
                  : (C >> 4) == 0xE  ? 3
                  : (C >> 3) == 0x1E ? 4
                                     : 1;
  return I + Length <= Text.size() ? Length : Text.size() - I;
}
} // namespace

int32_t TCanvas::TextWidth(const std::string& Text) const {
  int32_t Count = 0;
  for (size_t I = 0; I < Text.size(); I += CodePointLength(Text, I))
    ++Count;
  return Count * GlyphAdvance(FFont.Size());
}

void TCanvas::TextRect(const TRect& Rect, int32_t X, int32_t Y, const std::string& Text) {
  TCanvasText Drawn;
  Drawn.ClipRect = Rect;
  Drawn.X = X;
  Drawn.Y = Y;
  Drawn.Text = Text;
  Drawn.FontName = FFont.Name();
  Drawn.FontSize = FFont.Size();
  Drawn.FontColor = FFont.Color();
  Drawn.Bold = FFont.Bold();
  Drawn.Italic = FFont.Italic();
  int32_t Advance = GlyphAdvance(FFont.Size());
  int32_t LineHeight = (FFont.Size() * 96 + 36) / 72;
  // Text whose line lies wholly outside the rectangle is not visible at all.
  if (Y < Rect.Bottom && Y + LineHeight > Rect.Top) {
    int32_t Pen = X;
    for (size_t I = 0; I < Text.size();) {
      size_t Length = CodePointLength(Text, I);
      // A glyph shows when its left edge lies inside the clip rectangle.
      if (Pen >= Rect.Left && Pen < Rect.Right) Drawn.VisibleText.append(Text, I, Length);
      Pen += Advance;
      I += Length;
    }
  }
  FDrawn.push_back(std::move(Drawn));
}

} // namespace orvista::platform
