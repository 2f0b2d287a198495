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

/// Escapes text for an attribute value in double quotes: & < > " ' become
/// character references. (In an XML tag, control characters other than tab, LF
/// and CR become U+FFFD; HTML markup drops them.)
void AppendEscapedAttribute(std::string& Out, std::string_view Value);
/// Escapes text for element contents: & < > become character references.
void AppendEscapedText(std::string& Out, std::string_view Value);

/// An element of markup being built: its name, attributes and contents (text and child
/// elements), written out by Render. The base of TIWHTMLTag and TIWXMLTag.
class TIWMarkupTag {
public:
  TIWMarkupTag(const TIWMarkupTag&) = delete;
  TIWMarkupTag& operator=(const TIWMarkupTag&) = delete;
  virtual ~TIWMarkupTag();

  /// The element's name as given.
  const std::string& TagName() const { return FTagName; }

  /// Adds an attribute; its value is escaped.
  void AddStringParam(std::string_view AName, std::string_view AValue);
  /// Adds an attribute with a whole number as its value.
  void AddIntegerParam(std::string_view AName, long long AValue);
  /// The unescaped value of the first attribute of that name (compared without
  /// letter case), or null.
  const std::string* FindParam(std::string_view AName) const;
  /// The number of attributes.
  int ParamCount() const { return static_cast<int>(FParams.size()); }

  /// Adds plain text to the contents; it is escaped.
  void AddEscapedText(std::string_view AText);
  /// Adds text to the contents unchanged: markup and script that must reach the
  /// page verbatim.
  void AddRawText(std::string_view AText);
  /// The same for a C string.
  void AddRawText(const char* AText) { AddRawText(std::string_view(AText)); }
  /// The same, taking the text over.
  void AddRawText(std::string&& AText);
  /// Raw text that its maker keeps (a control's cached markup): the tag holds a
  /// reference instead of a copy, and the text stays alive as long as the tag.
  void AddRawText(std::shared_ptr<const std::string> AText); ///< takes the text over without a copy

  /// The markup of this tag and everything inside it.
  std::string Render() const;
  /// Appends the markup of this tag and everything inside it to Out.
  void RenderTo(std::string& Out) const;
  /// Writes a raw text held by reference (see RenderTo).
  using TWriteShared = std::function<void(std::string&, const std::shared_ptr<const std::string>&)>;
  /// RenderTo with each raw text held by reference written by AWriteShared(Out, Text)
  /// instead: a writer that reads the markup again (the host's script nonces) can
  /// take what it found in such a text the last time.
  void RenderTo(std::string& Out, const TWriteShared& AWriteShared) const;
  /// The length of the markup Render would write.
  std::size_t RenderedSize() const;

protected:
  /// How an element without contents ends: HTML's end tag (nothing for a void element), or
  /// XML's "/>".
  enum class TClosing : unsigned char { Html, Xml };
  /// An element named AName that ends as AClosing says.
  TIWMarkupTag(std::string_view AName, TClosing AClosing);
  /// Adds a child element at the end of the contents and returns it.
  TIWMarkupTag* AddChild(std::unique_ptr<TIWMarkupTag> AChild);

private:
  void RenderInto(std::string& Out, const TWriteShared* AWriteShared) const;

  struct TParam {
    std::string Name;
    std::string Value;   ///< as given
    std::string Escaped; ///< as written
  };
  struct TContent {
    std::unique_ptr<TIWMarkupTag> Child;       ///< null for text
    std::string Text;                          ///< already in its written form
    std::shared_ptr<const std::string> Shared; ///< raw text shared with its maker, if set
    std::string_view Written() const { return Shared ? std::string_view(*Shared) : Text; }
  };
  std::string FTagName;
  TClosing FClosing;
  bool FVoid; ///< an HTML void element: no contents, no end tag
  std::vector<TParam> FParams;
  std::vector<TContent> FContents;
};

/// An HTML element. Void elements (INPUT, BR, IMG, META, LINK, HR, ...) are
/// written without contents or end tag; every other one gets its end tag.
class TIWHTMLTag : public TIWMarkupTag {
public:
  /// A new HTML element named AName.
  static std::unique_ptr<TIWHTMLTag> CreateTag(std::string_view AName);
  /// Adds a child element at the end of the contents and returns it (owned by this tag).
  TIWHTMLTag* AddTag(std::string_view AName);
  /// Adds a child element that the caller built.
  TIWHTMLTag* AddTag(std::unique_ptr<TIWHTMLTag> ATag);

private:
  explicit TIWHTMLTag(std::string_view AName) : TIWMarkupTag(AName, TClosing::Html) {}
};

/// An XML element. An element without contents is written as <name .../>.
class TIWXMLTag : public TIWMarkupTag {
public:
  /// A new XML element named AName.
  static std::unique_ptr<TIWXMLTag> CreateTag(std::string_view AName);
  /// Adds a child element at the end of the contents and returns it (owned by this tag).
  TIWXMLTag* AddTag(std::string_view AName);
  /// Adds a child element that the caller built.
  TIWXMLTag* AddTag(std::unique_ptr<TIWXMLTag> ATag);

private:
  explicit TIWXMLTag(std::string_view AName) : TIWMarkupTag(AName, TClosing::Xml) {}
};

} // namespace orvista::platform
