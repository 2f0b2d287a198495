/// @file
/// Colours (with the system colour constants) and fonts.
#pragma once

#include <cstdint>
#include <string>

#include "orvista/platform/Classes.h"

namespace orvista::platform {

/// A colour: 0x00BBGGRR for a plain RGB value; a system colour has the high byte
/// 0xFF and the system colour index in the low byte.
using TColor = int32_t;

/// The standard colours, as 0x00BBGGRR.
inline constexpr TColor clBlack = 0x000000;   ///< black
inline constexpr TColor clMaroon = 0x000080;  ///< maroon
inline constexpr TColor clGreen = 0x008000;   ///< green
inline constexpr TColor clOlive = 0x008080;   ///< olive
inline constexpr TColor clNavy = 0x800000;    ///< navy
inline constexpr TColor clPurple = 0x800080;  ///< purple
inline constexpr TColor clTeal = 0x808000;    ///< teal
inline constexpr TColor clGray = 0x808080;    ///< gray
inline constexpr TColor clSilver = 0xC0C0C0;  ///< silver
inline constexpr TColor clRed = 0x0000FF;     ///< red
inline constexpr TColor clLime = 0x00FF00;    ///< lime
inline constexpr TColor clYellow = 0x00FFFF;  ///< yellow
inline constexpr TColor clBlue = 0xFF0000;    ///< blue
inline constexpr TColor clFuchsia = 0xFF00FF; ///< fuchsia
inline constexpr TColor clAqua = 0xFFFF00;    ///< aqua
inline constexpr TColor clWhite = 0xFFFFFF;   ///< white

/// The system colour with this index (high byte 0xFF); ColorToRGB resolves it.
inline constexpr TColor SystemColor(uint8_t Index) {
  return static_cast<TColor>(0xFF000000u | Index);
}
/// The system colours of the desktop scheme, resolved by ColorToRGB.
inline constexpr TColor clScrollBar = SystemColor(0);                ///< scroll bar
inline constexpr TColor clBackground = SystemColor(1);               ///< background
inline constexpr TColor clActiveCaption = SystemColor(2);            ///< active caption
inline constexpr TColor clInactiveCaption = SystemColor(3);          ///< inactive caption
inline constexpr TColor clMenu = SystemColor(4);                     ///< menu
inline constexpr TColor clWindow = SystemColor(5);                   ///< window
inline constexpr TColor clWindowFrame = SystemColor(6);              ///< window frame
inline constexpr TColor clMenuText = SystemColor(7);                 ///< menu text
inline constexpr TColor clWindowText = SystemColor(8);               ///< window text
inline constexpr TColor clCaptionText = SystemColor(9);              ///< caption text
inline constexpr TColor clActiveBorder = SystemColor(10);            ///< active border
inline constexpr TColor clInactiveBorder = SystemColor(11);          ///< inactive border
inline constexpr TColor clAppWorkSpace = SystemColor(12);            ///< app work space
inline constexpr TColor clHighlight = SystemColor(13);               ///< highlight
inline constexpr TColor clHighlightText = SystemColor(14);           ///< highlight text
inline constexpr TColor clBtnFace = SystemColor(15);                 ///< button face
inline constexpr TColor clBtnShadow = SystemColor(16);               ///< button shadow
inline constexpr TColor clGrayText = SystemColor(17);                ///< gray text
inline constexpr TColor clBtnText = SystemColor(18);                 ///< button text
inline constexpr TColor clInactiveCaptionText = SystemColor(19);     ///< inactive caption text
inline constexpr TColor clBtnHighlight = SystemColor(20);            ///< button highlight
inline constexpr TColor cl3DDkShadow = SystemColor(21);              ///< 3-D dark shadow
inline constexpr TColor cl3DLight = SystemColor(22);                 ///< 3-D light
inline constexpr TColor clInfoText = SystemColor(23);                ///< info text
inline constexpr TColor clInfoBk = SystemColor(24);                  ///< info background
inline constexpr TColor clHotLight = SystemColor(26);                ///< hot light
inline constexpr TColor clGradientActiveCaption = SystemColor(27);   ///< gradient active caption
inline constexpr TColor clGradientInactiveCaption = SystemColor(28); ///< gradient inactive caption
inline constexpr TColor clMenuHighlight = SystemColor(29);           ///< menu highlight
inline constexpr TColor clMenuBar = SystemColor(30);                 ///< menu bar
/// "No colour": the web controls read it as "use the page default".
inline constexpr TColor clNone = 0x1FFFFFFF;
/// "The control's default colour", as the web controls read it.
inline constexpr TColor clDefault = 0x20000000;

/// Resolves a system colour to its RGB value (this platform's fixed table, the
/// classic light desktop scheme); every other value comes back unchanged.
TColor ColorToRGB(TColor Color);

/// Writes "#RRGGBB" of a colour (system colours resolved) at Out, which has room
/// for seven characters, and returns the end of what it wrote.
char* WriteColorHex(char* Out, TColor Color);

/// A font: face name, size in points, colour.
class TFont : public TPersistent {
public:
  std::string ClassName() const override { return "TFont"; }
  /// The face name ("Tahoma" by default).
  const std::string& Name() const { return FName; }
  /// Sets the face name.
  void SetName(const std::string& Value) { FName = Value; }
  /// The size in points (8 by default).
  int Size() const { return FSize; }
  /// Sets the size in points.
  void SetSize(int Value) { FSize = Value; }
  /// The text colour (clWindowText by default).
  TColor Color() const { return FColor; }
  /// Sets the text colour.
  void SetColor(TColor Value) { FColor = Value; }
  /// Whether the text is bold.
  bool Bold() const { return FBold; }
  /// Sets whether the text is bold.
  void SetBold(bool Value) { FBold = Value; }
  /// Whether the text is italic.
  bool Italic() const { return FItalic; }
  /// Sets whether the text is italic.
  void SetItalic(bool Value) { FItalic = Value; }
  void Assign(const TPersistent* Source) override;

private:
  std::string FName = "Tahoma";
  int FSize = 8;
  TColor FColor = clWindowText;
  bool FBold = false;
  bool FItalic = false;
};

} // namespace orvista::platform
