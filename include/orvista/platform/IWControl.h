/// @file
/// The base of every web control: its name in the page, position, size, colour
/// and font, and the operations through which the host renders it and hands it
/// the browser's values.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvista/platform/Canvas.h"
#include "orvista/platform/Classes.h"
#include "orvista/platform/Graphics.h"
#include "orvista/platform/IWCallBackRegistration.h"
#include "orvista/platform/IWHTMLTag.h"
#include "orvista/platform/SysUtils.h"

namespace orvista::platform {

class TIWBaseHTMLComponentContext;
class TIWControl;
class TIWForm;

/// A name that cannot serve as a control's HTML name (not an identifier, or
/// already taken by another control of the form).
class EIWHTMLNameError : public Exception {
public:
  using Exception::Exception;
};

/// True for [A-Za-z_][A-Za-z0-9_]*: the names that can be written into script
/// identifiers and element names without quoting.
bool IsValidHTMLName(std::string_view AName);

/// How a control is aligned in its parent (kept for the form designer; the page
/// places controls by Left, Top, Width and Height).
enum TAlign : uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

/// An edge of the parent that a control keeps its distance to (designer only).
enum TAnchorKind : uint8_t { akLeft, akTop, akRight, akBottom };
/// A set of TAnchorKind: bit (1 << kind).
using TAnchors = uint8_t;
/// The set of the given anchors.
inline constexpr TAnchors AnchorSet(std::initializer_list<TAnchorKind> Kinds) {
  TAnchors Set = 0;
  for (TAnchorKind Kind : Kinds)
    Set = static_cast<TAnchors>(Set | (1u << Kind));
  return Set;
}
/// Whether Set holds Kind.
inline constexpr bool HasAnchor(TAnchors Set, TAnchorKind Kind) {
  return (Set >> Kind) & 1u;
}

/// The common properties that an asynchronous response can carry for a control.
/// Each becomes one attribute of the control's XML tag; the client library applies
/// it to the control's container element.
enum TIWAsyncProperty : uint8_t {
  apVisible,   ///< "visible": "true" / "false" (CSS visibility)
  apEnabled,   ///< "enabled": "true" / "false" (disables the inputs inside)
  apLeft,      ///< "left": pixels
  apTop,       ///< "top": pixels
  apWidth,     ///< "width": pixels
  apHeight,    ///< "height": pixels
  apZIndex,    ///< "zindex": stacking order
  apTabIndex,  ///< "tabindex": the control's TabOrder
  apBGColor,   ///< "bgcolor": the web colour as \#RRGGBB, empty for clNone (transparent)
  apFontColor, ///< "fontcolor": the web font's colour as \#RRGGBB
  apFont,      ///< "font": CSS font shorthand of the web font, e.g. bold 8pt "Tahoma"
};
/// The number of values of TIWAsyncProperty.
inline constexpr int IWAsyncPropertyCount = 11;
using TIWAsyncProperties = uint16_t; ///< a set of TIWAsyncProperty: bit (1 << property)
/// Every common property.
inline constexpr TIWAsyncProperties IWAllAsyncProperties = (1u << IWAsyncPropertyCount) - 1;

/// The control's side in the browser's client library.
class TIWHTMLControlImplementation {
public:
  /// The client-side counterpart of AControl.
  explicit TIWHTMLControlImplementation(TIWControl* AControl) : FControl(AControl) {}
  virtual ~TIWHTMLControlImplementation() = default;
  /// The name of the page-global script object that stands for the control in the
  /// client library: the HTML name followed by "IWCL". The host declares it in the
  /// page before the control's markup.
  virtual std::string GetIWCLName() const;

private:
  TIWControl* FControl;
};

/// Converts a colour to CSS \#RRGGBB (system colours resolved); "" for clNone and clDefault.
std::string WebColorToCSS(TColor AColor);

/// What holds a page's controls (a form): a control created with it as its owner
/// joins it and leaves it when destroyed, and HTML names are unique within it.
class TIWControlContainer {
public:
  /// The control with that HTML name (exact match), or null.
  virtual TIWControl* FindControl(std::string_view AHTMLName) const = 0;

protected:
  ~TIWControlContainer() = default;

private:
  friend class TIWControl;
  virtual void InsertControl(TIWControl* AControl) = 0;
  virtual void RemoveControl(TIWControl* AControl) = 0;
};

/// Base class of every control of a page: HTML name, position and size, the
/// value exchanged with the browser (SetValue), its markup (RenderHTML) and its
/// answer to a callback (RenderAsync).
class TIWControl : public TComponent {
public:
  /// A control whose owner is a form is one of that form's controls.
  explicit TIWControl(TComponent* AOwner);
  ~TIWControl() override;
  std::string ClassName() const override { return "TIWControl"; }

  /// The control's name in the page (element names, script names, callback names).
  /// It is the component's Name until set on its own.
  const std::string& HTMLName() const { return FHTMLName.empty() ? Name() : FHTMLName; }
  /// Refuses (EIWHTMLNameError) a name that is not an identifier or that another
  /// control of the same form already has.
  void SetHTMLName(const std::string& Value);
  void SetName(const std::string& Value) override;

  /// The form the control belongs to (its owner, when that is a form), or null.
  TIWForm* Form() const { return FForm; }

  /// The container's background colour (clNone: transparent).
  TColor WebColor() const { return FWebColor; }
  /// Sets the background colour. Any time; it marks the control for a new render (Invalidate): a
  /// callback's answer then carries it.
  void SetWebColor(TColor Value);
  /// The container's font (owned; edit it in place, then Invalidate).
  TFont* WebFont() const { return FWebFont.get(); }
  /// Copies the settings of Value (null: nothing) into the control's font. Any time; it marks the
  /// control for a new render (Invalidate): a callback's answer then carries it.
  void SetWebFont(const TFont* Value);

  /// The left edge in pixels, from the form's left edge.
  int Left() const { return FLeft; }
  /// Sets the left edge in pixels. Any time; it marks the control for a new render (Invalidate): a
  /// callback's answer then carries it.
  void SetLeft(int Value);
  /// The top edge in pixels, from the form's top edge.
  int Top() const { return FTop; }
  /// Sets the top edge in pixels. Any time; it marks the control for a new render (Invalidate): a
  /// callback's answer then carries it.
  void SetTop(int Value);
  /// The width in pixels.
  int Width() const { return FWidth; }
  /// Sets the width in pixels. Any time; it marks the control for a new render (Invalidate): a
  /// callback's answer then carries it.
  void SetWidth(int Value);
  /// The height in pixels.
  int Height() const { return FHeight; }
  /// Sets the height in pixels. Any time; it marks the control for a new render (Invalidate): a
  /// callback's answer then carries it.
  void SetHeight(int Value);
  /// The alignment (designer only).
  TAlign Align() const { return FAlign; }
  /// Sets the alignment (designer only).
  void SetAlign(TAlign Value);
  /// The anchors (designer only).
  TAnchors Anchors() const { return FAnchors; }
  /// Sets the anchors (designer only).
  void SetAnchors(TAnchors Value);
  /// The control's place in the tab order (-1: the page's own order).
  int TabOrder() const { return FTabOrder; }
  /// Sets the tab order place. Any time; it marks the control for a new render (Invalidate): a
  /// callback's answer then carries it.
  void SetTabOrder(int Value);
  /// Whether the container is shown.
  bool Visible() const { return FVisible; }
  /// Shows or hides the container. Any time; it marks the control for a new render (Invalidate): a
  /// callback's answer then carries it.
  void SetVisible(bool Value);
  /// Whether the inputs inside the container take input.
  bool Enabled() const { return FEnabled; }
  /// Enables or disables the inputs inside. Any time; it marks the control for a new render
  /// (Invalidate): a callback's answer then carries it.
  void SetEnabled(bool Value);
  /// The container's stacking order (0: none given).
  int ZIndex() const { return FZIndex; }
  /// Sets the stacking order. Any time; it marks the control for a new render (Invalidate): a
  /// callback's answer then carries it.
  void SetZIndex(int Value);

  /// Asks the host to show the control anew. Every setter above calls it; the host
  /// clears the mark once it has rendered the control (full page or asynchronous).
  void Invalidate() { FInvalidated = true; }
  /// Whether the control waits to be shown anew.
  bool Invalidated() const { return FInvalidated; }
  /// Clears the mark; the host calls it after rendering the control.
  void ClearInvalidated() { FInvalidated = false; }

  /// The value of the control's form field as the browser posted it, before a
  /// callback handler or a submit runs. The base keeps nothing.
  virtual void SetValue(const std::string& AValue);
  /// A form submit that names this control, with the submit parameter. The base does nothing.
  virtual void Submit(const std::string& AValue);
  /// The control's markup for a full page; owned by the caller. The base renders an empty DIV.
  virtual std::unique_ptr<TIWHTMLTag> RenderHTML(TIWBaseHTMLComponentContext* AContext);
  /// The control's tag in an asynchronous response, or null for none. The base
  /// renders \<control id="HTMLName" type="ClassName"> with every common property.
  virtual std::unique_ptr<TIWXMLTag> RenderAsync(TIWBaseHTMLComponentContext* AContext);

  /// The control's client-side counterpart (owned).
  TIWHTMLControlImplementation* HTMLControlImplementation() const { return FImplementation.get(); }

  /// Design-time painting: a designer calls IWPaint and shows what it drew on Canvas.
  /// The base draws nothing.
  virtual void IWPaint() {}
  /// The design-time drawing surface (owned).
  TCanvas* Canvas() const { return FCanvas.get(); }
  /// The control's own area: (0, 0) to (Width, Height).
  TRect ClientRect() const { return TRect{0, 0, FWidth, FHeight}; }

  /// The CSS declarations of the control's container: position, size, visibility,
  /// stacking, colour and font.
  std::string ContainerStyle() const;

  /// Keeps a callback registration made on the control's behalf (typically in
  /// RenderHTML: KeepCallBack(App->RegisterCallBack(...))) until the control is
  /// destroyed, which removes it. Registrations that no longer hold anything (their
  /// names taken by a later registration, their page gone) are let go meanwhile.
  void KeepCallBack(TIWCallBackRegistration ARegistration);

protected:
  /// Adds the chosen common properties to the control's XML tag, in the order of
  /// TIWAsyncProperty.
  void RenderAsyncCommonProperties(TIWBaseHTMLComponentContext* AContext, TIWXMLTag* ATag,
                                   TIWAsyncProperties AProperties = IWAllAsyncProperties);

private:
  friend class TIWForm;
  void CheckHTMLName(const std::string& Value) const;

  std::string FHTMLName;
  TIWForm* FForm = nullptr;                  ///< set by the form
  TIWControlContainer* FContainer = nullptr; ///< the owner, when it holds controls
  TColor FWebColor = clNone;
  std::unique_ptr<TFont> FWebFont;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 121;
  int FHeight = 21;
  TAlign FAlign = alNone;
  TAnchors FAnchors = AnchorSet({akLeft, akTop});
  int FTabOrder = -1;
  bool FVisible = true;
  bool FEnabled = true;
  int FZIndex = 0;
  bool FInvalidated = true;
  std::unique_ptr<TIWHTMLControlImplementation> FImplementation;
  std::unique_ptr<TCanvas> FCanvas;
  std::vector<TIWCallBackRegistration> FCallBacks;
};

} // namespace orvista::platform
