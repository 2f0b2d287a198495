#include "services/geocoding/NodeSearch.h"

#include <vector>

#include "orvista/platform/SysUtils.h"

namespace orvista::geocoding {

namespace {

// Names are compared as upper-cased ASCII: the service's names are ASCII, and
// other bytes of UTF-8 names must match exactly.
bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I) {
    auto Upper = [](char C) { return (C >= 'a' && C <= 'z') ? static_cast<char>(C - 32) : C; };
    if (Upper(A[I]) != Upper(B[I])) return false;
  }
  return true;
}

// Walks the elements in pre-order with a stack of its own: an answer nested
// arbitrarily deep must not exhaust the call stack.
template <typename ElementMatches>
TFoundNode Search(pugi::xml_node Start, std::string_view Name, ElementMatches Matches) {
  std::vector<pugi::xml_node> Pending{Start};
  while (!Pending.empty()) {
    pugi::xml_node Node = Pending.back();
    Pending.pop_back();
    if (Node.type() != pugi::node_element) continue;
    if (SameName(Node.name(), Name) && Matches(Node)) return TFoundNode(Node);
    for (pugi::xml_attribute Attribute : Node.attributes())
      if (SameName(Attribute.name(), Name)) return TFoundNode(Attribute);
    for (pugi::xml_node Child = Node.last_child(); Child; Child = Child.previous_sibling())
      Pending.push_back(Child);
  }
  return {};
}

} // namespace

bool IsTextElement(pugi::xml_node Node) {
  pugi::xml_node Only = Node.first_child();
  return Node.type() == pugi::node_element && Only && !Only.next_sibling() &&
         (Only.type() == pugi::node_pcdata || Only.type() == pugi::node_cdata);
}

std::string ElementText(pugi::xml_node Element) {
  if (IsTextElement(Element)) return Element.first_child().value();
  if (!Element.first_child()) return {};
  throw platform::Exception("Element does not contain a single text node");
}

std::string TFoundNode::Text() const {
  if (FAttribute) return FAttribute.value();
  return ElementText(FElement);
}

TFoundNode FindTextNode(pugi::xml_node Start, std::string_view Name) {
  return Search(Start, Name, [](pugi::xml_node Node) { return IsTextElement(Node); });
}

TFoundNode FindAnyNode(pugi::xml_node Start, std::string_view Name) {
  return Search(Start, Name, [](pugi::xml_node) { return true; });
}

} // namespace orvista::geocoding
