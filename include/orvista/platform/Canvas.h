/// @file
/// A small drawing surface for design-time painting: rectangles, a font, and text
/// drawn clipped to a rectangle. It records what was drawn so that a designer (or a
/// test) can show or check it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvista/platform/Graphics.h"

namespace orvista::platform {

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
};

/// One piece of text as drawn: the visible part of it after clipping.
struct TCanvasText {
  TRect ClipRect;
  int32_t X = 0, Y = 0;
  std::string Text;        // the whole text asked for
  std::string VisibleText; // the characters that fit inside the clip rectangle
  std::string FontName;
  int FontSize = 0;
  TColor FontColor = clBlack;
  bool Bold = false, Italic = false;
};

class TCanvas {
public:
  TFont* Font() { return &FFont; }
  // Draws Text at (X, Y) clipped to Rect. Glyphs are measured with a fixed
  // advance of 0.6 of the font's pixel height (points at 96 dpi), which is close
  // to the average advance of the designer's proportional fonts.
  void TextRect(const TRect& Rect, int32_t X, int32_t Y, const std::string& Text);
  // Width in pixels of Text in the current font.
  int32_t TextWidth(const std::string& Text) const;
  const std::vector<TCanvasText>& Drawn() const { return FDrawn; }

private:
  TFont FFont;
  std::vector<TCanvasText> FDrawn;
};

} // namespace orvista::platform
