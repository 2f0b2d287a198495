/*
 * Builds a tree of HTML or XML tags and writes it out as text. Parameters and plain text are
 * escaped once, when they are added, so rendering only joins finished pieces; raw text goes in
 * unchanged. Each tag keeps its contents in one ordered list of child tags, own text and shared
 * text, and rendering walks that list recursively. The closing style chosen at construction
 * decides which escape table is used and how an empty tag ends.
 */
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "orvista/platform/IWHTMLTag.h"
#include "platform/text/MarkupEscape.h"

namespace orvista::platform {

namespace {

bool EqualsNoCase(std::string_view A, std::string_view B) {
  // The sizes are compared first because std::equal reads as many characters from B as A has. The
  // casts matter too: tolower is undefined for negative char values.
  return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           return std::tolower(static_cast<unsigned char>(X)) ==
                  std::tolower(static_cast<unsigned char>(Y));
         });
}

// HTML elements that can have no contents and take no end tag.
constexpr std::string_view VoidElements[] = {"area",   "base",  "br",    "col",  "embed",
                                             "hr",     "img",   "input", "link", "meta",
                                             "source", "track", "wbr"};

} // namespace

void AppendEscapedAttribute(std::string& Out, std::string_view Value) {
  AppendEscaped(Out, Value, AttributeTable);
}

void AppendEscapedText(std::string& Out, std::string_view Value) {
  AppendEscaped(Out, Value, TextTable);
}

// FVoid is settled once and only for HTML, so an XML element named "link" still closes like any
// other.
TIWMarkupTag::TIWMarkupTag(std::string_view AName, TClosing AClosing)
    : FTagName(AName), FClosing(AClosing),
      FVoid(AClosing == TClosing::Html &&
            std::any_of(std::begin(VoidElements), std::end(VoidElements),
                        [AName](std::string_view Name) { return EqualsNoCase(Name, AName); })) {}

TIWMarkupTag::~TIWMarkupTag() = default;

// Keeps the value twice: as given, for FindParam, and escaped, for rendering. A repeated name is
// added again rather than replaced, and FindParam returns the first. The name itself is written as
// it is.
void TIWMarkupTag::AddStringParam(std::string_view AName, std::string_view AValue) {
  TParam Param{std::string(AName), std::string(AValue), {}};
  Param.Escaped.reserve(AValue.size());
  AppendEscaped(Param.Escaped, AValue,
                FClosing == TClosing::Xml ? XmlAttributeTable : AttributeTable);
  FParams.push_back(std::move(Param));
}

void TIWMarkupTag::AddIntegerParam(std::string_view AName, long long AValue) {
  // A 64-bit value needs at most 20 characters including the sign. to_chars writes no terminator,
  // so the length comes from the returned pointer.
  char Buffer[24];
  auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, AValue);
  AddStringParam(AName, std::string_view(Buffer, Result.ptr - Buffer));
}

// The pointer refers to the tag's own storage, so do not keep it while parameters are being added.
const std::string* TIWMarkupTag::FindParam(std::string_view AName) const {
  for (const TParam& Param : FParams)
    if (EqualsNoCase(Param.Name, AName)) return &Param.Value;
  return nullptr;
}

void TIWMarkupTag::AddEscapedText(std::string_view AText) {
  TContent Content;
  Content.Text.reserve(AText.size());
  AppendEscaped(Content.Text, AText, FClosing == TClosing::Xml ? XmlTextTable : TextTable);
  FContents.push_back(std::move(Content));
}

// The text is written without escaping, so the caller must pass finished markup.
void TIWMarkupTag::AddRawText(std::string_view AText) {
  FContents.push_back(TContent{nullptr, std::string(AText), nullptr});
}

void TIWMarkupTag::AddRawText(std::string&& AText) {
  FContents.push_back(TContent{nullptr, std::move(AText), nullptr});
}

// Shares the text instead of copying it, and lets a caller of RenderTo decide how it is written.
// Null adds nothing.
void TIWMarkupTag::AddRawText(std::shared_ptr<const std::string> AText) {
  if (AText) FContents.push_back(TContent{nullptr, {}, std::move(AText)});
}

TIWMarkupTag* TIWMarkupTag::AddChild(std::unique_ptr<TIWMarkupTag> AChild) {
  // Read before the move; the child stays at the same address once the list owns it.
  TIWMarkupTag* Child = AChild.get();
  FContents.push_back(TContent{std::move(AChild), {}, nullptr});
  return Child;
}

// Must follow the layout of RenderInto. An XML tag "a" with parameter b of value c counts 3 for
// the name and brackets, 6 for the parameter and 1 for the slash, 10 in all.
std::size_t TIWMarkupTag::RenderedSize() const {
  std::size_t Size = 1 + FTagName.size() + 1; // <name>
  for (const TParam& Param : FParams)
    Size += 1 + Param.Name.size() + 2 + Param.Escaped.size() + 1;
  if (FContents.empty() && (FClosing == TClosing::Xml || FVoid))
    return Size + (FClosing == TClosing::Xml ? 1 : 0);
  for (const TContent& Content : FContents)
    Size += Content.Child ? Content.Child->RenderedSize() : Content.Written().size();
  return Size + 2 + FTagName.size() + 1; // </name>
}

void TIWMarkupTag::RenderTo(std::string& Out) const {
  RenderInto(Out, nullptr);
}

void TIWMarkupTag::RenderTo(std::string& Out, const TWriteShared& AWriteShared) const {
  RenderInto(Out, &AWriteShared);
}

// A null AWriteShared means that shared text is copied into Out like own text. The writer is
// handed down to children, so it also sees shared text deep in the tree, in document order.
void TIWMarkupTag::RenderInto(std::string& Out, const TWriteShared* AWriteShared) const {
  Out += '<';
  Out += FTagName;
  for (const TParam& Param : FParams) {
    Out += ' ';
    Out += Param.Name;
    Out += "=\"";
    Out += Param.Escaped;
    Out += '"';
  }
  // Only XML may close itself. An empty HTML element such as DIV gets an end tag, because HTML
  // parsers ignore the slash and would leave it open.
  if (FContents.empty() && FClosing == TClosing::Xml) {
    Out += "/>";
    return;
  }
  Out += '>';
  if (FVoid) return; // a void element has no contents to write
  for (const TContent& Content : FContents) {
    if (Content.Child) {
      Content.Child->RenderInto(Out, AWriteShared);
    } else if (Content.Shared && AWriteShared) {
      (*AWriteShared)(Out, Content.Shared);
    } else {
      Out += Content.Written();
    }
  }
  Out += "</";
  Out += FTagName;
  Out += '>';
}

std::string TIWMarkupTag::Render() const {
  std::string Out;
  Out.reserve(RenderedSize());
  RenderTo(Out);
  return Out;
}

std::unique_ptr<TIWHTMLTag> TIWHTMLTag::CreateTag(std::string_view AName) {
  return std::unique_ptr<TIWHTMLTag>(new TIWHTMLTag(AName));
}

TIWHTMLTag* TIWHTMLTag::AddTag(std::string_view AName) {
  // The cast holds because AddChild returns the very tag it was given.
  return static_cast<TIWHTMLTag*>(AddChild(CreateTag(AName)));
}

TIWHTMLTag* TIWHTMLTag::AddTag(std::unique_ptr<TIWHTMLTag> ATag) {
  return static_cast<TIWHTMLTag*>(AddChild(std::move(ATag)));
}

std::unique_ptr<TIWXMLTag> TIWXMLTag::CreateTag(std::string_view AName) {
  return std::unique_ptr<TIWXMLTag>(new TIWXMLTag(AName));
}

TIWXMLTag* TIWXMLTag::AddTag(std::string_view AName) {
  return static_cast<TIWXMLTag*>(AddChild(CreateTag(AName)));
}

TIWXMLTag* TIWXMLTag::AddTag(std::unique_ptr<TIWXMLTag> ATag) {
  return static_cast<TIWXMLTag*>(AddChild(std::move(ATag)));
}

} // namespace orvista::platform
