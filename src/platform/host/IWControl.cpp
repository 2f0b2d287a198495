/*
 * Holds the state that web controls have in common and turns it into markup. A control enrols
 * itself with its owner when that is a control container, and the container is then used to keep
 * HTML names unique. Setters store a value and invalidate the control. The state leaves in two
 * forms: a CSS style string for the element that positions the control, and an XML element with
 * the properties for an asynchronous update.
 */
#include "orvista/platform/IWControl.h"

namespace orvista::platform {

// Plain ASCII ranges are used, so the result does not depend on the locale. "Edit_1" passes;
// "1Edit", "a-b" and the empty name do not.
bool IsValidHTMLName(std::string_view AName) {
  if (AName.empty()) return false;
  auto IsLetter = [](char C) {
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_';
  };
  if (!IsLetter(AName.front())) return false;
  for (char C : AName)
    if (!IsLetter(C) && !(C >= '0' && C <= '9')) return false;
  return true;
}

// An empty result means that no colour is set. ContainerStyle then leaves the declaration out,
// while the asynchronous update sends the empty string.
std::string WebColorToCSS(TColor AColor) {
  if (AColor == clNone || AColor == clDefault) return {};
  // There is no room for a terminator beyond seven characters and none is needed, because
  // WriteColorHex returns the length.
  char Text[7];
  return std::string(Text, WriteColorHex(Text, AColor));
}

std::string TIWHTMLControlImplementation::GetIWCLName() const {
  return FControl->HTMLName() + "IWCL";
}

TIWControl::TIWControl(TComponent* AOwner)
    : TComponent(AOwner), FWebFont(std::make_unique<TFont>()),
      FImplementation(std::make_unique<TIWHTMLControlImplementation>(this)),
      FCanvas(std::make_unique<TCanvas>()) {
  // An owner that is not a container leaves FContainer null: the control is in no control list,
  // and its HTML name is not checked for duplicates. Only the TIWControl part exists at this
  // point, so InsertControl must not rely on a derived class.
  if ((FContainer = dynamic_cast<TIWControlContainer*>(AOwner)) != nullptr)
    FContainer->InsertControl(this);
}

TIWControl::~TIWControl() {
  // A form that is being destroyed clears FContainer first, so its controls skip this call instead
  // of changing a list that is going away.
  if (FContainer != nullptr) FContainer->RemoveControl(this);
}

void TIWControl::KeepCallBack(TIWCallBackRegistration ARegistration) {
  // Each render registers again: what earlier renders left behind goes here.
  std::erase_if(FCallBacks, [](const TIWCallBackRegistration& Kept) { return !Kept.Active(); });
  FCallBacks.push_back(std::move(ARegistration));
}

// Throws on a malformed name or one that another control of the container holds. Setting a
// control's own present name again is allowed, since the control found is then this one.
void TIWControl::CheckHTMLName(const std::string& Value) const {
  if (!IsValidHTMLName(Value))
    throw EIWHTMLNameError("'" + Value +
                           "' is not a valid HTML name: use letters, digits and '_', "
                           "not starting with a digit");
  if (FContainer == nullptr) return;
  if (TIWControl* Other = FContainer->FindControl(Value); Other != nullptr && Other != this)
    throw EIWHTMLNameError("the HTML name '" + Value + "' is already used in this form");
}

void TIWControl::SetHTMLName(const std::string& Value) {
  // Checked before the assignment, so a refused name leaves the old one in place.
  CheckHTMLName(Value);
  FHTMLName = Value;
  Invalidate();
}

void TIWControl::SetName(const std::string& Value) {
  // The name serves as the HTML name until one is set explicitly.
  if (FHTMLName.empty() && !Value.empty()) CheckHTMLName(Value);
  TComponent::SetName(Value);
  Invalidate();
}

void TIWControl::SetWebColor(TColor Value) {
  FWebColor = Value;
  Invalidate();
}

void TIWControl::SetWebFont(const TFont* Value) {
  FWebFont->Assign(Value);
  Invalidate();
}

// Pastes the property name into both the method and the field: Left gives SetLeft, which writes
// FLeft. Values are stored without a range check, and the control is invalidated even when the
// value stays the same.
#define ORVISTA_SETTER(Type, Property)                                                             \
  void TIWControl::Set##Property(Type Value) {                                                     \
    F##Property = Value;                                                                           \
    Invalidate();                                                                                  \
  }
ORVISTA_SETTER(int, Left)
ORVISTA_SETTER(int, Top)
ORVISTA_SETTER(int, Width)
ORVISTA_SETTER(int, Height)
ORVISTA_SETTER(TAlign, Align)
ORVISTA_SETTER(TAnchors, Anchors)
ORVISTA_SETTER(int, TabOrder)
ORVISTA_SETTER(bool, Visible)
ORVISTA_SETTER(bool, Enabled)
ORVISTA_SETTER(int, ZIndex)
#undef ORVISTA_SETTER

void TIWControl::SetValue(const std::string& AValue) {
  (void)AValue;
}

void TIWControl::Submit(const std::string& AValue) {
  (void)AValue;
}

std::unique_ptr<TIWHTMLTag> TIWControl::RenderHTML(TIWBaseHTMLComponentContext* AContext) {
  (void)AContext;
  return TIWHTMLTag::CreateTag("DIV");
}

std::unique_ptr<TIWXMLTag> TIWControl::RenderAsync(TIWBaseHTMLComponentContext* AContext) {
  auto Tag = TIWXMLTag::CreateTag("control");
  Tag->AddStringParam("id", HTMLName());
  Tag->AddStringParam("type", ClassName());
  RenderAsyncCommonProperties(AContext, Tag.get());
  return Tag;
}

namespace {
// Bold Arial in size 10 gives: bold 10pt "Arial". CSS requires style and weight before the size
// and the face name last. The shorthand cannot carry a colour, so callers write that separately.
std::string FontShorthand(const TFont& Font) {
  std::string Text;
  if (Font.Italic()) Text += "italic ";
  if (Font.Bold()) Text += "bold ";
  Text += IntToStr(Font.Size());
  Text += "pt \"";
  for (char C : Font.Name())
    if (C != '"' && C != '\\' && C != ';') Text += C; // a face name cannot break out of the quotes
  Text += '"';
  return Text;
}
} // namespace

void TIWControl::RenderAsyncCommonProperties(TIWBaseHTMLComponentContext* AContext, TIWXMLTag* ATag,
                                             TIWAsyncProperties AProperties) {
  (void)AContext;
  // AProperties is a bit set indexed by the enum: a property whose enum value is 3 is written when
  // bit 3 is set.
  auto Wanted = [AProperties](TIWAsyncProperty Property) { return (AProperties >> Property) & 1u; };
  if (Wanted(apVisible)) ATag->AddStringParam("visible", FVisible ? "true" : "false");
  if (Wanted(apEnabled)) ATag->AddStringParam("enabled", FEnabled ? "true" : "false");
  if (Wanted(apLeft)) ATag->AddIntegerParam("left", FLeft);
  if (Wanted(apTop)) ATag->AddIntegerParam("top", FTop);
  if (Wanted(apWidth)) ATag->AddIntegerParam("width", FWidth);
  if (Wanted(apHeight)) ATag->AddIntegerParam("height", FHeight);
  if (Wanted(apZIndex)) ATag->AddIntegerParam("zindex", FZIndex);
  if (Wanted(apTabIndex)) ATag->AddIntegerParam("tabindex", FTabOrder);
  if (Wanted(apBGColor)) ATag->AddStringParam("bgcolor", WebColorToCSS(FWebColor));
  if (Wanted(apFontColor)) ATag->AddStringParam("fontcolor", WebColorToCSS(FWebFont->Color()));
  if (Wanted(apFont)) ATag->AddStringParam("font", FontShorthand(*FWebFont));
}

// Geometry and font are always written; z-index 0, visible and unset colours are left out. The
// font part contains double quotes, so the result must be escaped before it goes into a quoted
// attribute.
std::string TIWControl::ContainerStyle() const {
  std::string Style = "position:absolute;left:" + IntToStr(FLeft) + "px;top:" + IntToStr(FTop) +
                      "px;width:" + IntToStr(FWidth) + "px;height:" + IntToStr(FHeight) + "px";
  if (FZIndex != 0) Style += ";z-index:" + IntToStr(FZIndex);
  if (!FVisible) Style += ";visibility:hidden";
  if (std::string Background = WebColorToCSS(FWebColor); !Background.empty())
    Style += ";background-color:" + Background;
  if (std::string Color = WebColorToCSS(FWebFont->Color()); !Color.empty())
    Style += ";color:" + Color;
  Style += ";font:" + FontShorthand(*FWebFont);
  return Style;
}

} // namespace orvista::platform
