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

/// The mouse button of a click event.
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

/// A point in pixels.
struct TPoint {
  int32_t X = 0; ///< pixels from the left
  int32_t Y = 0; ///< pixels from the top
  /// Whether both coordinates are equal.
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

/// A rectangle in pixels: left and top inside, right and bottom just outside.
struct TRect {
  int32_t Left = 0;   ///< the left edge
  int32_t Top = 0;    ///< the top edge
  int32_t Right = 0;  ///< the right edge
  int32_t Bottom = 0; ///< the bottom edge
  /// Right - Left.
  int32_t Width() const { return Right - Left; }
  /// Bottom - Top.
  int32_t Height() const { return Bottom - Top; }
};

/// One piece of text as drawn: the visible part of it after clipping.
struct TCanvasText {
  TRect ClipRect;             ///< the rectangle the text was clipped to
  int32_t X = 0;              ///< where the text starts, in pixels from the left
  int32_t Y = 0;              ///< where the text starts, in pixels from the top
  std::string Text;           ///< the whole text asked for
  std::string VisibleText;    ///< the characters that fit inside the clip rectangle
  std::string FontName;       ///< the font's face name
  int FontSize = 0;           ///< the font's size in points
  TColor FontColor = clBlack; ///< the font's colour
  bool Bold = false;          ///< whether the font was bold
  bool Italic = false;        ///< whether the font was italic
};

/// A drawing surface that records what is drawn on it (the designer's preview of
/// a control), measuring text with a fixed advance.
class TCanvas {
public:
  /// The font that TextRect and TextWidth use; edited in place.
  TFont* Font() { return &FFont; }
  /// Draws Text at (X, Y) clipped to Rect. Glyphs are measured with a fixed
  /// advance of 0.6 of the font's pixel height (points at 96 dpi), which is close
  /// to the average advance of the designer's proportional fonts.
  void TextRect(const TRect& Rect, int32_t X, int32_t Y, const std::string& Text);
  /// Width in pixels of Text in the current font.
  int32_t TextWidth(const std::string& Text) const;
  /// Every text drawn so far, in order.
  const std::vector<TCanvasText>& Drawn() const { return FDrawn; }

private:
  TFont FFont;
  std::vector<TCanvasText> FDrawn;
};

} // namespace orvista::platform
