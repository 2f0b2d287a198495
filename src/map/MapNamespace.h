// How several maps share one page. The map page script declares page-wide names
// (the overlay arrays, the layers, the command functions, the state writer). The
// first map of a form writes them as they are; every later map writes the same
// script with each of those names prefixed by its namespace, its HTML name and "_"
// (MAP2_allmarkers, MAP2_createMapMarker), and every command sent to it is
// prefixed in the same way, so that a command reaches the map it was sent to.
#pragma once

#include <string>
#include <string_view>

namespace orvista {
class TOrvista;
}

namespace orvista::detail {

// The namespace of a map: "" for the first map of its form (and for a map outside
// any form), else its HTML name and "_". Refuses a form in which another map has
// the same HTML name.
std::string MapNamespaceInForm(const TOrvista& Map);

// Whether Name is one of the map script's page-wide names.
bool IsPageWideName(std::string_view Name);

// Script with every page-wide name that stands as a name of its own prefixed by
// Namespace: not inside a string, a comment or a regular expression, and not after a
// "." (a member of the same name is another thing).
std::string Namespaced(std::string_view Script, std::string_view Namespace);

// The filled page template of a later map: its page-wide names namespaced, and
// without the maps API loader, which the first map's template has loaded already.
std::string NamespacedTemplate(std::string_view Filled, std::string_view Namespace);

} // namespace orvista::detail
