// The searches of a Geocoding service answer: depth-first, pre-order, names
// compared without regard to ASCII case, an attribute of a node found before its
// children.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace orvista::geocoding {

// A node found by a search: an element or an attribute (an empty one is "nil").
class TFoundNode {
public:
  TFoundNode() = default;
  explicit TFoundNode(pugi::xml_node Element) : FElement(Element) {}
  explicit TFoundNode(pugi::xml_attribute Attribute) : FAttribute(Attribute) {}

  explicit operator bool() const { return FElement || FAttribute; }
  // The element found; empty when the search found an attribute.
  pugi::xml_node Element() const { return FElement; }
  // The attribute's value, or the text of an element holding one text node ("" for
  // an element without children). Any other element raises an Exception.
  std::string Text() const;

private:
  pugi::xml_node FElement;
  pugi::xml_attribute FAttribute;
};

// An element whose only child is a text (or CDATA) node.
bool IsTextElement(pugi::xml_node Node);

// The text of an element, as TFoundNode::Text.
std::string ElementText(pugi::xml_node Element);

// Finds the first text element or attribute named Name. An element that holds
// anything but one text node never matches itself, whatever its name.
TFoundNode FindTextNode(pugi::xml_node Start, std::string_view Name);

// Finds the first element of any content, or attribute, named Name.
TFoundNode FindAnyNode(pugi::xml_node Start, std::string_view Name);

} // namespace orvista::geocoding
