// The text label drawn above a marker.
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/platform/IWHTMLTag.h"
#include "overlays/markers/MarkerScriptText.h"

namespace orvista {

TMapLabel::TMapLabel(TMarker* AOwner) : FOwner(AOwner), FFont(std::make_unique<TFont>()) {
  FFont->SetName("Arial");
  FFont->SetSize(12);
  FFont->SetColor(platform::clBlack);
}

TMapLabel::~TMapLabel() = default;

TPersistent* TMapLabel::GetOwner() const {
  return FOwner;
}

// Copies the look and the text but keeps this label's own owner, and sends no script, unlike
// SetText. The font is copied by content, so each label keeps its own font object.
void TMapLabel::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TMapLabel*>(Source)) {
    if (Other == this) return;
    FText = Other->FText;
    FColor = Other->FColor;
    FBorderColor = Other->FBorderColor;
    FMargin = Other->FMargin;
    FFont->Assign(Other->FFont.get());
    return;
  }
  TPersistent::Assign(Source);
}

// Copies into the label's own font and ignores null; the caller's object is not kept.
void TMapLabel::SetFont(const TFont* Value) {
  if (Value != nullptr) FFont->Assign(Value);
}

// Takes markup. The text is stored even without an owner, but only an owned label sends the
// script.
void TMapLabel::SetText(const std::string& Value) {
  FText = Value;
  if (FOwner == nullptr) return;
  const int32_t Index = FOwner->Index();
  std::string Script;
  Script.reserve(96 + FText.size());
  // The length test makes the script do nothing on a page whose label array does not reach this
  // index.
  Script += "if (";
  AppendInteger(Script, Index);
  Script += "<alllabels.length) { alllabels[";
  AppendInteger(Script, Index);
  Script += FText.empty() ? "].hide();" : "].show();";
  Script += " alllabels[";
  AppendInteger(Script, Index);
  Script += "].setText(\"";
  markers::AppendLabelText(Script, FText);
  Script += "\"); }";
  FOwner->SendScript(Script);
}

// Escapes first, so FText holds the escaped markup and not the plain text given.
void TMapLabel::SetPlainText(const std::string& Value) {
  std::string Markup;
  Markup.reserve(Value.size());
  platform::AppendEscapedText(Markup, Value);
  SetText(Markup);
}

} // namespace orvista
