#include "map/MapNamespace.h"

#include <algorithm>
#include <array>

#include "orvista/IWOrvista.h"
#include "orvista/platform/IWForm.h"

namespace orvista::detail {

namespace {
// Every name that the map script declares for the whole page, sorted. The names the
// template already writes with the HTML name (the map, its bridge functions, its
// start-up and resize functions) are the map's own and stay as they are.
constexpr std::array<std::string_view, 53> kPageWideNames = {
    "GetMousePos",
    "HideBicyling",
    "HideCloud",
    "HidePanoramio",
    "HideTraffic",
    "HideWeather",
    "Label",
    "ShowBicycling",
    "ShowCloud",
    "ShowPanoramio",
    "ShowTraffic",
    "ShowWeather",
    "allinfowindows",
    "alllabels",
    "allmarkers",
    "allpolygons",
    "allpolylines",
    "bicyclingLayer",
    "calcDirections",
    "closeMarkerInfoWindowHtml",
    "cloudLayer",
    "createMapMarker",
    "createMapPolygon",
    "createMapPolyline",
    "deleteAllMapMarker",
    "deleteAllMapPolygon",
    "deleteAllMapPolyline",
    "deleteMapMarker",
    "deleteMapPolygon",
    "deleteMapPolyline",
    "directionsDisplay",
    "directionsService",
    "elmap",
    "g",
    "getBounds",
    "mapPolygonOptions",
    "mx",
    "my",
    "openMarkerInfoWindowHtml",
    "panoramioLayer",
    "processStreeviewData",
    "setHI",
    "setzoommap",
    "showStreetview",
    "startMarkerBounceAnimation",
    "stopMarkerBounceAnimation",
    "streetviewPanorama",
    "streetviewService",
    "syncEventStarted",
    "trafficLayer",
    "updateMapPolygon",
    "updateMapPolyline",
    "weatherLayer",
};
static_assert(std::is_sorted(kPageWideNames.begin(), kPageWideNames.end()));

bool IsNameStart(char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_' || C == '$';
}
bool IsNamePart(char C) {
  return IsNameStart(C) || (C >= '0' && C <= '9');
}

// After one of these (or at the start) a "/" opens a regular expression; after a
// name, a number or a closing bracket it divides.
bool RegexMayFollow(char Previous) {
  return Previous == 0 ||
         std::string_view("(,=:[!&|?{};+-*%~^<>").find(Previous) != std::string_view::npos;
}

// The index just past the quoted text that starts at Start (its quote included); a
// backslash escapes the next character. An unclosed quote runs to the end.
size_t SkipQuoted(std::string_view Script, size_t Start) {
  const char Quote = Script[Start];
  size_t I = Start + 1;
  while (I < Script.size() && Script[I] != Quote)
    I += Script[I] == '\\' ? 2 : 1;
  return std::min(I + 1, Script.size());
}

// The index just past the regular expression that starts at Start, its flags
// included; a "/" inside a character class does not end it.
size_t SkipRegex(std::string_view Script, size_t Start) {
  size_t I = Start + 1;
  bool InClass = false;
  while (I < Script.size() && Script[I] != '\r' && Script[I] != '\n') {
    char C = Script[I];
    if (C == '\\') {
      I += 2;
      continue;
    }
    ++I;
    if (C == '[')
      InClass = true;
    else if (C == ']')
      InClass = false;
    else if (C == '/' && !InClass)
      break;
  }
  while (I < Script.size() && IsNamePart(Script[I]))
    ++I;
  return std::min(I, Script.size());
}

size_t SkipComment(std::string_view Script, size_t Start) {
  if (Script[Start + 1] == '/') {
    size_t End = Script.find_first_of("\r\n", Start);
    return End == std::string_view::npos ? Script.size() : End;
  }
  size_t End = Script.find("*/", Start + 2);
  return End == std::string_view::npos ? Script.size() : End + 2;
}
} // namespace

bool IsPageWideName(std::string_view Name) {
  return std::binary_search(kPageWideNames.begin(), kPageWideNames.end(), Name);
}

std::string Namespaced(std::string_view Script, std::string_view Namespace) {
  std::string Out;
  Out.reserve(Script.size() + Script.size() / 8);
  char Previous = 0; // the last character that is not white space
  size_t I = 0;
  while (I < Script.size()) {
    const char C = Script[I];
    size_t End = I + 1;
    if (C == '"' || C == '\'' || C == '`') {
      End = SkipQuoted(Script, I);
    } else if (C == '/' && I + 1 < Script.size() &&
               (Script[I + 1] == '/' || Script[I + 1] == '*')) {
      End = SkipComment(Script, I);
      Out.append(Script.substr(I, End - I));
      I = End;
      continue; // a comment leaves the character before it as the last one
    } else if (C == '/' && RegexMayFollow(Previous)) {
      End = SkipRegex(Script, I);
    } else if (C >= '0' && C <= '9') {
      while (End < Script.size() && (IsNamePart(Script[End]) || Script[End] == '.'))
        ++End;
    } else if (IsNameStart(C)) {
      while (End < Script.size() && IsNamePart(Script[End]))
        ++End;
      if (Previous != '.' && IsPageWideName(Script.substr(I, End - I))) Out.append(Namespace);
    }
    Out.append(Script.substr(I, End - I));
    if (C != ' ' && C != '\t' && C != '\r' && C != '\n') Previous = Script[End - 1];
    I = End;
  }
  return Out;
}

std::string NamespacedTemplate(std::string_view Filled, std::string_view Namespace) {
  // The loader is the template's first line.
  size_t LoaderEnd = Filled.find('\r');
  if (Filled.starts_with("<script") && LoaderEnd != std::string_view::npos)
    Filled.remove_prefix(LoaderEnd + 1);
  return Namespaced(Filled, Namespace);
}

std::string MapNamespaceInForm(const TOrvista& Map) {
  platform::TIWForm* Form = Map.Form();
  if (Form == nullptr) return {};
  const TOrvista* First = nullptr;
  int Position = 0;
  for (int I = 0; I < Form->ControlCount(); ++I)
    if (Form->Controls(I) == &Map) Position = I;
  for (int I = 0; I < Form->ControlCount(); ++I) {
    auto* Other = dynamic_cast<const TOrvista*>(Form->Controls(I));
    if (Other == nullptr) continue;
    if (Other != &Map && Other->HTMLName() == Map.HTMLName()) {
      // Both named by their place in the form and their component names.
      auto Which = [](int At, const TOrvista& M) {
        return "control " + std::to_string(At + 1) + " ('" + M.Name() + "')";
      };
      const bool MapFirst = Position < I;
      throw Exception("two maps of one form have the HTML name " + Map.HTMLName() + ": " +
                      Which(MapFirst ? Position : I, MapFirst ? Map : *Other) + " and " +
                      Which(MapFirst ? I : Position, MapFirst ? *Other : Map) +
                      "; each map needs its own, which names its page script and its callbacks");
    }
    if (First == nullptr) First = Other;
  }
  if (First == &Map || First == nullptr) return {};
  return Map.HTMLName() + "_";
}

} // namespace orvista::detail
