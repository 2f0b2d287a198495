/// @file
/// Builders of HTML and XML markup: a tag has a name, attributes in the order
/// added, and contents made of child tags and text. Attribute values and plain
/// text are escaped when they are added, so rendering is one pass of copies into
/// a buffer reserved to the exact size.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvista::platform {

// Escapes text for an attribute value in double quotes: & < > " ' become
// character references. (In an XML tag, control characters other than tab, LF
// and CR become U+FFFD; HTML markup drops them.)
void AppendEscapedAttribute(std::string& Out, std::string_view Value);
// Escapes text for element contents: & < > become character references.
void AppendEscapedText(std::string& Out, std::string_view Value);

class TIWMarkupTag {
public:
  TIWMarkupTag(const TIWMarkupTag&) = delete;
  TIWMarkupTag& operator=(const TIWMarkupTag&) = delete;
  virtual ~TIWMarkupTag();

  const std::string& TagName() const { return FTagName; }

  // Adds an attribute; its value is escaped.
  void AddStringParam(std::string_view AName, std::string_view AValue);
  void AddIntegerParam(std::string_view AName, long long AValue);
  // The unescaped value of the first attribute of that name (compared without
  // letter case), or null.
  const std::string* FindParam(std::string_view AName) const;
  int ParamCount() const { return static_cast<int>(FParams.size()); }

  // Adds plain text to the contents; it is escaped.
  void AddEscapedText(std::string_view AText);
  // Adds text to the contents unchanged: markup and script that must reach the
  // page verbatim.
  void AddRawText(std::string_view AText);
  void AddRawText(const char* AText) { AddRawText(std::string_view(AText)); }
  void AddRawText(std::string&& AText);
  // Raw text that its maker keeps (a control's cached markup): the tag holds a
  // reference instead of a copy, and the text stays alive as long as the tag.
  void AddRawText(std::shared_ptr<const std::string> AText); // takes the text over without a copy

  // The markup of this tag and everything inside it.
  std::string Render() const;
  void RenderTo(std::string& Out) const;
  // RenderTo with each raw text held by reference written by AWriteShared(Out, Text)
  // instead: a writer that reads the markup again (the host's script nonces) can
  // take what it found in such a text the last time.
  using TWriteShared = std::function<void(std::string&, const std::shared_ptr<const std::string>&)>;
  void RenderTo(std::string& Out, const TWriteShared& AWriteShared) const;
  std::size_t RenderedSize() const;

protected:
  enum class TClosing : unsigned char { Html, Xml };
  TIWMarkupTag(std::string_view AName, TClosing AClosing);
  TIWMarkupTag* AddChild(std::unique_ptr<TIWMarkupTag> AChild);

private:
  void RenderInto(std::string& Out, const TWriteShared* AWriteShared) const;

  struct TParam {
    std::string Name;
    std::string Value;   // as given
    std::string Escaped; // as written
  };
  struct TContent {
    std::unique_ptr<TIWMarkupTag> Child;       // null for text
    std::string Text;                          // already in its written form
    std::shared_ptr<const std::string> Shared; // raw text shared with its maker, if set
    std::string_view Written() const { return Shared ? std::string_view(*Shared) : Text; }
  };
  std::string FTagName;
  TClosing FClosing;
  bool FVoid; // an HTML void element: no contents, no end tag
  std::vector<TParam> FParams;
  std::vector<TContent> FContents;
};

/// An HTML element. Void elements (INPUT, BR, IMG, META, LINK, HR, ...) are
/// written without contents or end tag; every other one gets its end tag.
class TIWHTMLTag : public TIWMarkupTag {
public:
  static std::unique_ptr<TIWHTMLTag> CreateTag(std::string_view AName);
  // Adds a child element at the end of the contents and returns it (owned by this tag).
  TIWHTMLTag* AddTag(std::string_view AName);
  // Adds a child element that the caller built.
  TIWHTMLTag* AddTag(std::unique_ptr<TIWHTMLTag> ATag);

private:
  explicit TIWHTMLTag(std::string_view AName) : TIWMarkupTag(AName, TClosing::Html) {}
};

/// An XML element. An element without contents is written as <name .../>.
class TIWXMLTag : public TIWMarkupTag {
public:
  static std::unique_ptr<TIWXMLTag> CreateTag(std::string_view AName);
  TIWXMLTag* AddTag(std::string_view AName);
  // Adds a child element that the caller built.
  TIWXMLTag* AddTag(std::unique_ptr<TIWXMLTag> ATag);

private:
  explicit TIWXMLTag(std::string_view AName) : TIWMarkupTag(AName, TClosing::Xml) {}
};

} // namespace orvista::platform
