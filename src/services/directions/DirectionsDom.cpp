// The answer's common shape read in one pass over simdjson's DOM: each object's
// members are gathered in one scan (the first member of each name counts, as in a
// lookup by name), then applied in the order of the general reader. Anything the
// DOM cannot reproduce exactly (a number's literal text) or that would fail hands
// the answer to the general reader, so results and failures stay the same.
#include "services/directions/DirectionsDom.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "orvista/IWOrvistaBase.h"
#include "orvista/IWOrvistaConst.h"
#include "orvista/platform/SysUtils.h"

namespace orvista {

namespace services {

namespace dom = simdjson::dom;

// Thrown to leave the fast reading; the general reader takes over.
struct TUseGeneralReader {};

class TAnswerReader {
public:
  // The routes of the answer's root object; false when the answer has none, which
  // leaves the model as it was.
  static bool Read(TDirections* Directions, dom::element Root) {
    dom::object Object;
    if (Root.get_object().get(Object)) return false; // not an object: nothing read
    dom::element Routes;
    if (!FindFirst(Object, "routes", Routes)) return false;
    dom::array Array;
    if (Routes.get_array().get(Array)) throw TUseGeneralReader{}; // the type error
    Directions->Clear();
    Directions->ReserveItems(static_cast<int>(Array.size()));
    for (dom::element Element : Array)
      ReadRoute(Directions->Add(), ObjectOf(Element));
    return true;
  }

private:
  // The members of one object that the reader looks at, first of each name.
  template <size_t N> struct TMembers {
    dom::element Values[N];
    bool Present[N] = {};
    bool Has(size_t I) const { return Present[I]; }
  };

  template <size_t N>
  static TMembers<N> Gather(dom::object Object, const std::string_view (&Names)[N]) {
    TMembers<N> Found;
    for (dom::key_value_pair Member : Object) {
      const std::string_view Key = Member.key;
      for (size_t I = 0; I < N; ++I) {
        if (Key.size() == Names[I].size() && !Found.Present[I] &&
            std::memcmp(Key.data(), Names[I].data(), Key.size()) == 0) {
          Found.Values[I] = Member.value;
          Found.Present[I] = true;
          break;
        }
      }
    }
    return Found;
  }

  static bool FindFirst(dom::object Object, std::string_view Name, dom::element& Value) {
    for (dom::key_value_pair Member : Object)
      if (Member.key == Name) {
        Value = Member.value;
        return true;
      }
    return false;
  }

  static dom::object ObjectOf(dom::element Element) {
    dom::object Object;
    if (Element.get_object().get(Object)) throw TUseGeneralReader{};
    return Object;
  }

  // A member's text as the general reader gives it: a string's content, the three
  // literals, nothing for a container. A number's literal text is not in the DOM.
  // This and Coordinate are forced inline: left to itself the compiler calls them
  // for each member, and the reading of a long answer takes about 7 % longer.
  [[gnu::always_inline]] static std::string_view Text(dom::element Element) {
    switch (Element.type()) {
    case dom::element_type::STRING:
      return Element.get_string().value_unsafe();
    case dom::element_type::BOOL:
      return Element.get_bool().value_unsafe() ? "true" : "false";
    case dom::element_type::NULL_VALUE:
      return "null";
    case dom::element_type::OBJECT:
    case dom::element_type::ARRAY:
      return {};
    default:
      throw TUseGeneralReader{};
    }
  }

  template <size_t N> static std::string_view TextOf(const TMembers<N>& M, size_t I) {
    return M.Has(I) ? Text(M.Values[I]) : std::string_view();
  }

  // An integer as the general reader reads the number's text: a whole number of
  // the 32-bit range; a string is read as its text is.
  static int32_t Integer(dom::element Element) {
    int64_t Value = 0;
    if (Element.type() == dom::element_type::INT64 && !Element.get_int64().get(Value) &&
        Value >= INT32_MIN && Value <= INT32_MAX)
      return static_cast<int32_t>(Value);
    if (Element.type() == dom::element_type::STRING)
      return platform::StrToInt(Element.get_string().value_unsafe());
    throw TUseGeneralReader{}; // "1.0", "1e3", out of range: the text decides
  }

  // A coordinate as the general reader reads the number's text: simdjson rounds a
  // decimal text to the nearest double as from_chars does; zero (which may be a
  // "-0" or an underflow) and non-finite values go to the general reader.
  [[gnu::always_inline]] static double Coordinate(dom::element Element) {
    double Value = 0;
    switch (Element.type()) {
    case dom::element_type::DOUBLE:
      Value = Element.get_double().value_unsafe();
      break;
    case dom::element_type::INT64:
      Value = static_cast<double>(Element.get_int64().value_unsafe());
      break;
    case dom::element_type::UINT64:
      Value = static_cast<double>(Element.get_uint64().value_unsafe());
      break;
    case dom::element_type::STRING:
      return platform::StrToFloat(Element.get_string().value_unsafe(), '.');
    default:
      throw TUseGeneralReader{};
    }
    if (Value == 0 || !std::isfinite(Value)) throw TUseGeneralReader{};
    return Value;
  }

  static void ReadValueAndText(dom::element Element, int32_t& Value, std::string& Text) {
    static constexpr std::string_view Names[] = {"value", "text"};
    auto M = Gather(ObjectOf(Element), Names);
    if (M.Has(0)) Value = Integer(M.Values[0]);
    if (M.Has(1)) Text.assign(TextOf(M, 1));
  }

  static void ReadLocation(dom::element Element, TLocation& Location) {
    static constexpr std::string_view Names[] = {"lat", "lng"};
    auto M = Gather(ObjectOf(Element), Names);
    if (M.Has(0)) Location.SetLatitude(Coordinate(M.Values[0]));
    if (M.Has(1)) Location.SetLongitude(Coordinate(M.Values[1]));
  }

  // The "points" of an encoded path, decoded into the polyline after clearing it.
  static void ReadPath(const dom::object& Object, TPolyline& Polyline, bool OnlyWithPoints) {
    static constexpr std::string_view Names[] = {"points"};
    auto M = Gather(Object, Names);
    if (OnlyWithPoints && !M.Has(0)) return;
    Polyline.Path()->Clear();
    Polyline.DecodeValues(TextOf(M, 0));
  }

  static void ReadRoute(TRoute* Route, dom::object Object) {
    static constexpr std::string_view Names[] = {"legs", "overview_polyline", "bounds", "summary",
                                                 "copyrights"};
    auto M = Gather(Object, Names);
    if (!M.Has(0)) return;
    dom::array Legs;
    if (M.Values[0].get_array().get(Legs)) throw TUseGeneralReader{};
    TLegs& RouteLegs = *Route->Legs();
    RouteLegs.ReserveItems(RouteLegs.Count() + static_cast<int>(Legs.size()));
    for (dom::element Element : Legs)
      ReadLeg(RouteLegs.Add(), ObjectOf(Element));
    if (M.Has(1)) ReadPath(ObjectOf(M.Values[1]), *Route->Polyline(), false);
    if (M.Has(2)) {
      static constexpr std::string_view Corners[] = {"northeast", "southwest"};
      auto Box = Gather(ObjectOf(M.Values[2]), Corners);
      // A missing corner or coordinate is a conversion error of the general reader.
      if (!Box.Has(0) || !Box.Has(1)) throw TUseGeneralReader{};
      ReadCorner(Box.Values[0], *Route->Bounds()->NorthEast());
      ReadCorner(Box.Values[1], *Route->Bounds()->SouthWest());
    }
    if (M.Has(3)) Route->FSummary.assign(TextOf(M, 3));
    if (M.Has(4)) Route->FCopyRights.assign(TextOf(M, 4));
  }

  static void ReadCorner(dom::element Element, TLocation& Corner) {
    static constexpr std::string_view Names[] = {"lat", "lng"};
    auto M = Gather(ObjectOf(Element), Names);
    if (!M.Has(0) || !M.Has(1)) throw TUseGeneralReader{};
    Corner.SetLatitude(Coordinate(M.Values[0]));
    Corner.SetLongitude(Coordinate(M.Values[1]));
  }

  static void ReadLeg(TLeg* Leg, dom::object Object) {
    static constexpr std::string_view Names[] = {"end_address", "start_address", "distance",
                                                 "duration",    "end_location",  "start_location",
                                                 "steps"};
    auto M = Gather(Object, Names);
    Leg->FEndAddress.assign(TextOf(M, 0));
    Leg->FStartAddress.assign(TextOf(M, 1));
    if (M.Has(2)) ReadValueAndText(M.Values[2], Leg->FDistance, Leg->FDistanceText);
    if (M.Has(3)) ReadValueAndText(M.Values[3], Leg->FDuration, Leg->FDurationText);
    if (M.Has(4)) ReadLocation(M.Values[4], *Leg->EndLocation());
    if (M.Has(5)) ReadLocation(M.Values[5], *Leg->StartLocation());
    if (!M.Has(6)) return;
    dom::array Steps;
    if (M.Values[6].get_array().get(Steps)) throw TUseGeneralReader{};
    TSteps& LegSteps = *Leg->Steps();
    LegSteps.Clear();
    LegSteps.ReserveItems(static_cast<int>(Steps.size()));
    for (dom::element Element : Steps)
      ReadStep(LegSteps.Add(), ObjectOf(Element));
  }

  static void ReadStep(TStep* Step, dom::object Object) {
    static constexpr std::string_view Names[] = {
        "html_instructions", "travel_mode",    "distance", "duration",
        "end_location",      "start_location", "polyline"};
    auto M = Gather(Object, Names);
    Step->FInstructions = ConvertDivToFont(TextOf(M, 0));
    if (TDirectionsStripHTML) Step->FInstructions = HTMLStrip(Step->FInstructions);
    const std::string_view Mode = TextOf(M, 1);
    if (Mode == "DRIVING")
      Step->FTravelMode = tmDriving;
    else if (Mode == "WALKING")
      Step->FTravelMode = tmWalking;
    else if (Mode == "BICYCLING")
      Step->FTravelMode = tmBicycling;
    if (M.Has(2)) ReadValueAndText(M.Values[2], Step->FDistance, Step->FDistanceText);
    if (M.Has(3)) ReadValueAndText(M.Values[3], Step->FDuration, Step->FDurationText);
    if (M.Has(4)) ReadLocation(M.Values[4], *Step->EndLocation());
    if (M.Has(5)) ReadLocation(M.Values[5], *Step->StartLocation());
    if (M.Has(6)) ReadPath(ObjectOf(M.Values[6]), *Step->Polyline(), true);
  }
};

} // namespace services

bool LoadDirectionsAnswerFromDom(TDirections* Directions, std::string_view Body) {
  // The general reader refuses documents nested deeper than 256 levels; the DOM
  // refuses them from far fewer on, so whatever it accepts, the general reader
  // accepts too. A byte-order mark is left to the general reader.
  constexpr size_t kMaxDepth = 64;
  if (Body.size() > (size_t{1} << 30) || Body.starts_with("\xEF\xBB\xBF")) return false;
  thread_local simdjson::dom::parser Parser;
  if (Parser.max_depth() != kMaxDepth || Parser.capacity() < Body.size())
    if (Parser.allocate(std::max(Body.size(), size_t{1} << 16), kMaxDepth)) return false;
  simdjson::dom::element Root;
  if (Parser.parse(Body.data(), Body.size()).get(Root)) return false;
  try {
    services::TAnswerReader::Read(Directions, Root);
    return true;
  } catch (const services::TUseGeneralReader&) {
    return false;
  } catch (const std::exception&) {
    return false; // a conversion error: the general reader raises it at its place
  }
}

} // namespace orvista
