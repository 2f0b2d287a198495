// Loading a Directions answer into the model. One reader, written once over a source
// of values: the JSON tree, which defines every result and failure (each route's
// FromJSON reads through it), and simdjson's DOM, which reads the common answer with
// no tree of our own in between and hands anything whose result it cannot be sure
// to reproduce (a number's literal text, a failure) back to the tree.
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "orvista/IWOrvistaBase.h"
#include "orvista/IWOrvistaConst.h"
#include "orvista/IWOrvistaDirections.h"
#include "orvista/platform/SysUtils.h"
#include "services/directions/DirectionsRequest.h"
#include "services/json/JSONValueText.h"
#include "services/json/UTF8Text.h"

namespace orvista {

namespace services {

// The members of one object that the reader looks at, first of each name.
template <typename TValue, size_t N> struct TMembers {
  TValue Values[N];
  bool Present[N] = {};
  bool Has(size_t I) const { return Present[I]; }
};

// The JSON tree: a member of the wrong kind is an invalid cast, a text that is no
// number a conversion error, each raised where the reading meets it.
struct TTreeSource {
  using TValue = const TJSONValue*;
  using TObject = const TJSONValue*;
  using TArray = const TJSONValue*;

  template <size_t N>
  static TMembers<TValue, N> Gather(TObject Object, const std::string_view (&Names)[N]) {
    TMembers<TValue, N> Found;
    for (size_t I = 0; I < N; ++I) {
      Found.Values[I] = GetJSONValue(Object, Names[I]); // none in a null object
      Found.Present[I] = Found.Values[I] != nullptr;
    }
    return Found;
  }
  static TObject ObjectOf(TValue Value) {
    if (Value == nullptr || !Value->IsObject()) InvalidCast();
    return Value;
  }
  static TArray ArrayOf(TValue Value) {
    if (!Value->IsArray()) InvalidCast();
    return Value;
  }
  static size_t Size(TArray Array) { return static_cast<size_t>(Array->Count()); }
  template <typename TRead> static void ForEachObject(TArray Array, TRead&& Read) {
    for (int32_t I = 0; I < Array->Count(); ++I)
      Read(ObjectOf(Array->Items(I)));
  }
  static std::string_view Text(TValue Value) { return JSONValueText(Value); }
  static int32_t Integer(TValue Value) { return platform::StrToInt(Text(Value)); }
  static double Coordinate(TValue Value) { return Number(Text(Value)); }
  // A coordinate that is not there reads as empty text, which is no number.
  static double MissingCoordinate() { return Number({}); }

private:
  [[noreturn]] static void InvalidCast() { throw EInvalidCast("Invalid class typecast"); }
  static double Number(std::string_view Text) { return platform::StrToFloat(Text, '.'); }
};

namespace dom = simdjson::dom;

// Thrown to leave the DOM's reading; the tree then reads the answer.
struct TUseGeneralReader {};

// simdjson's DOM, as far as it gives what the tree would: anything else stops.
struct TDomSource {
  using TValue = dom::element;
  using TObject = dom::object;
  using TArray = dom::array;

  // Each object's members are gathered in one scan (the first of each name counts,
  // as in a lookup by name).
  template <size_t N>
  static TMembers<TValue, N> Gather(TObject Object, const std::string_view (&Names)[N]) {
    TMembers<TValue, N> Found;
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
  static TObject ObjectOf(TValue Value) {
    dom::object Object;
    if (Value.get_object().get(Object)) throw TUseGeneralReader{};
    return Object;
  }
  static TArray ArrayOf(TValue Value) {
    dom::array Array;
    if (Value.get_array().get(Array)) throw TUseGeneralReader{};
    return Array;
  }
  static size_t Size(TArray Array) { return Array.size(); }
  template <typename TRead> static void ForEachObject(TArray Array, TRead&& Read) {
    for (dom::element Element : Array)
      Read(ObjectOf(Element));
  }

  // A member's text as the tree gives it: a string's content, the three literals,
  // nothing for a container. A number's literal text is not in the DOM. This and
  // Coordinate are forced inline: left to itself the compiler calls them for each
  // member, and the reading of a long answer takes about 7 % longer.
  [[gnu::always_inline]] static std::string_view Text(TValue Value) {
    switch (Value.type()) {
    case dom::element_type::STRING:
      return Value.get_string().value_unsafe();
    case dom::element_type::BOOL:
      return Value.get_bool().value_unsafe() ? "true" : "false";
    case dom::element_type::NULL_VALUE:
      return "null";
    case dom::element_type::OBJECT:
    case dom::element_type::ARRAY:
      return {};
    default:
      throw TUseGeneralReader{};
    }
  }

  // An integer as the tree reads the number's text: a whole number of the 32-bit
  // range; a string is read as its text is.
  static int32_t Integer(TValue Value) {
    int64_t Number = 0;
    if (Value.type() == dom::element_type::INT64 && !Value.get_int64().get(Number) &&
        Number >= INT32_MIN && Number <= INT32_MAX)
      return static_cast<int32_t>(Number);
    if (Value.type() == dom::element_type::STRING)
      return platform::StrToInt(Value.get_string().value_unsafe());
    throw TUseGeneralReader{}; // "1.0", "1e3", out of range: the text decides
  }

  // A coordinate as the tree reads the number's text: simdjson rounds a decimal
  // text to the nearest double as from_chars does; zero (which may be a "-0" or an
  // underflow) and non-finite values go to the tree.
  [[gnu::always_inline]] static double Coordinate(TValue Value) {
    double Number = 0;
    switch (Value.type()) {
    case dom::element_type::DOUBLE:
      Number = Value.get_double().value_unsafe();
      break;
    case dom::element_type::INT64:
      Number = static_cast<double>(Value.get_int64().value_unsafe());
      break;
    case dom::element_type::UINT64:
      Number = static_cast<double>(Value.get_uint64().value_unsafe());
      break;
    case dom::element_type::STRING:
      return platform::StrToFloat(Value.get_string().value_unsafe(), '.');
    default:
      throw TUseGeneralReader{};
    }
    if (Number == 0 || !std::isfinite(Number)) throw TUseGeneralReader{};
    return Number;
  }
  static double MissingCoordinate() { throw TUseGeneralReader{}; }
};

// The reading itself: which members, in which order, into which fields.
class TAnswerReader {
public:
  // Replaces the routes of Directions by those of the answer's root object. An
  // answer without "routes" leaves the model as it was.
  template <typename S> static void ReadAnswer(TDirections* Directions, typename S::TObject Root) {
    static constexpr std::string_view Names[] = {"routes"};
    auto M = S::Gather(Root, Names);
    if (!M.Has(0)) return;
    typename S::TArray Routes = S::ArrayOf(M.Values[0]);
    Directions->Clear();
    Directions->ReserveItems(static_cast<int>(S::Size(Routes)));
    S::ForEachObject(Routes,
                     [&](typename S::TObject Route) { ReadRoute<S>(Directions->Add(), Route); });
  }

  template <typename S> static void ReadRoute(TRoute* Route, typename S::TObject Object) {
    static constexpr std::string_view Names[] = {"legs", "overview_polyline", "bounds", "summary",
                                                 "copyrights"};
    auto M = S::Gather(Object, Names);
    if (!M.Has(0)) return;
    typename S::TArray Legs = S::ArrayOf(M.Values[0]);
    TLegs& RouteLegs = *Route->Legs();
    RouteLegs.ReserveItems(RouteLegs.Count() + static_cast<int>(S::Size(Legs)));
    S::ForEachObject(Legs, [&](typename S::TObject Leg) { ReadLeg<S>(RouteLegs.Add(), Leg); });
    if (M.Has(1)) ReadPath<S>(S::ObjectOf(M.Values[1]), *Route->Polyline(), false);
    if (M.Has(2)) {
      static constexpr std::string_view Corners[] = {"northeast", "southwest"};
      auto Box = S::Gather(S::ObjectOf(M.Values[2]), Corners);
      ReadCorner<S>(Box, 0, *Route->Bounds()->NorthEast());
      ReadCorner<S>(Box, 1, *Route->Bounds()->SouthWest());
    }
    if (M.Has(3)) Route->FSummary.assign(S::Text(M.Values[3]));
    if (M.Has(4)) Route->FCopyRights.assign(S::Text(M.Values[4]));
  }

  template <typename S> static void ReadLeg(TLeg* Leg, typename S::TObject Object) {
    static constexpr std::string_view Names[] = {"end_address", "start_address", "distance",
                                                 "duration",    "end_location",  "start_location",
                                                 "steps"};
    auto M = S::Gather(Object, Names);
    Leg->FEndAddress.assign(TextOf<S>(M, 0));
    Leg->FStartAddress.assign(TextOf<S>(M, 1));
    if (M.Has(2)) ReadValueAndText<S>(M.Values[2], Leg->FDistance, Leg->FDistanceText);
    if (M.Has(3)) ReadValueAndText<S>(M.Values[3], Leg->FDuration, Leg->FDurationText);
    if (M.Has(4)) ReadLocation<S>(M.Values[4], *Leg->EndLocation());
    if (M.Has(5)) ReadLocation<S>(M.Values[5], *Leg->StartLocation());
    if (!M.Has(6)) return;
    typename S::TArray Steps = S::ArrayOf(M.Values[6]);
    TSteps& LegSteps = *Leg->Steps();
    LegSteps.Clear();
    LegSteps.ReserveItems(static_cast<int>(S::Size(Steps)));
    S::ForEachObject(Steps, [&](typename S::TObject Step) { ReadStep<S>(LegSteps.Add(), Step); });
  }

  template <typename S> static void ReadStep(TStep* Step, typename S::TObject Object) {
    static constexpr std::string_view Names[] = {
        "html_instructions", "travel_mode",    "distance", "duration",
        "end_location",      "start_location", "polyline"};
    auto M = S::Gather(Object, Names);
    Step->FInstructions = ConvertDivToFont(TextOf<S>(M, 0));
    // The strip setting of the request whose answer is being read (per thread).
    if (TDirectionsStripHTML) Step->FInstructions = HTMLStrip(Step->FInstructions);
    const std::string_view Mode = TextOf<S>(M, 1);
    if (Mode == "DRIVING")
      Step->FTravelMode = tmDriving;
    else if (Mode == "WALKING")
      Step->FTravelMode = tmWalking;
    else if (Mode == "BICYCLING")
      Step->FTravelMode = tmBicycling;
    if (M.Has(2)) ReadValueAndText<S>(M.Values[2], Step->FDistance, Step->FDistanceText);
    if (M.Has(3)) ReadValueAndText<S>(M.Values[3], Step->FDuration, Step->FDurationText);
    if (M.Has(4)) ReadLocation<S>(M.Values[4], *Step->EndLocation());
    if (M.Has(5)) ReadLocation<S>(M.Values[5], *Step->StartLocation());
    if (M.Has(6)) ReadPath<S>(S::ObjectOf(M.Values[6]), *Step->Polyline(), true);
  }

private:
  template <typename S, typename TFound> static std::string_view TextOf(const TFound& M, size_t I) {
    return M.Has(I) ? S::Text(M.Values[I]) : std::string_view();
  }

  // A "distance" or "duration": its "value" and its "text", each only when present.
  template <typename S>
  static void ReadValueAndText(typename S::TValue Value, int32_t& Number, std::string& Text) {
    static constexpr std::string_view Names[] = {"value", "text"};
    auto M = S::Gather(S::ObjectOf(Value), Names);
    if (M.Has(0)) Number = S::Integer(M.Values[0]);
    if (M.Has(1)) Text.assign(TextOf<S>(M, 1));
  }

  // A location: its "lat" and "lng", each only when present.
  template <typename S> static void ReadLocation(typename S::TValue Value, TLocation& Location) {
    static constexpr std::string_view Names[] = {"lat", "lng"};
    auto M = S::Gather(S::ObjectOf(Value), Names);
    if (M.Has(0)) Location.SetLatitude(S::Coordinate(M.Values[0]));
    if (M.Has(1)) Location.SetLongitude(S::Coordinate(M.Values[1]));
  }

  // A corner of the bounds, which must have both coordinates.
  template <typename S, typename TFound>
  static void ReadCorner(const TFound& Box, size_t I, TLocation& Corner) {
    static constexpr std::string_view Names[] = {"lat", "lng"};
    if (!Box.Has(I)) {
      Corner.SetLatitude(S::MissingCoordinate());
      return;
    }
    auto M = S::Gather(S::ObjectOf(Box.Values[I]), Names);
    Corner.SetLatitude(M.Has(0) ? S::Coordinate(M.Values[0]) : S::MissingCoordinate());
    Corner.SetLongitude(M.Has(1) ? S::Coordinate(M.Values[1]) : S::MissingCoordinate());
  }

  // The "points" of an encoded path, decoded into the polyline after clearing it.
  template <typename S>
  static void ReadPath(typename S::TObject Object, TPolyline& Polyline, bool OnlyWithPoints) {
    static constexpr std::string_view Names[] = {"points"};
    auto M = S::Gather(Object, Names);
    if (OnlyWithPoints && !M.Has(0)) return;
    Polyline.Path()->Clear();
    Polyline.DecodeValues(TextOf<S>(M, 0));
  }
};

namespace {
// Reads the answer Body (valid UTF-8) from the DOM: true when it read without any
// irregularity, exactly as the tree would have; false (with Directions possibly
// cleared or partly filled) for everything else, which the tree then reads.
bool LoadDirectionsAnswerFromDom(TDirections* Directions, std::string_view Body) {
  // The tree refuses documents nested deeper than 256 levels; the DOM refuses them
  // from far fewer on, so whatever it accepts, the tree accepts too. A byte-order
  // mark is left to the tree.
  constexpr size_t kMaxDepth = 64;
  if (Body.size() > (size_t{1} << 30) || Body.starts_with("\xEF\xBB\xBF")) return false;
  thread_local dom::parser Parser;
  if (Parser.max_depth() != kMaxDepth || Parser.capacity() < Body.size())
    if (Parser.allocate(std::max(Body.size(), size_t{1} << 16), kMaxDepth)) return false;
  dom::element Root;
  if (Parser.parse(Body.data(), Body.size()).get(Root)) return false;
  dom::object Object;
  if (Root.get_object().get(Object)) return true; // not an object: nothing read
  try {
    TAnswerReader::ReadAnswer<TDomSource>(Directions, Object);
    return true;
  } catch (const TUseGeneralReader&) {
    return false;
  } catch (const std::exception&) {
    return false; // a conversion error: the tree raises it at its place
  }
}
} // namespace

} // namespace services

void TRoute::FromJSON(const TJSONValue* jo) {
  services::TAnswerReader::ReadRoute<services::TTreeSource>(this, jo);
}

void TLeg::FromJSON(const TJSONValue* jo) {
  if (jo != nullptr) services::TAnswerReader::ReadLeg<services::TTreeSource>(this, jo);
}

void TStep::FromJSON(const TJSONValue* jo) {
  services::TAnswerReader::ReadStep<services::TTreeSource>(this, jo);
}

void LoadDirectionsAnswer(TDirections* Directions, std::string_view Body) {
  if (Body.empty()) return;
  if (services::LoadDirectionsAnswerFromDom(Directions, Body)) return;
  LoadDirectionsAnswerThroughTree(Directions, Body);
}

void LoadDirectionsAnswerThroughTree(TDirections* Directions, std::string_view Body) {
  if (Body.empty()) return;
  // The document owns the tree and frees it on every way out, errors included.
  std::unique_ptr<TJSONDocument> Document;
  if (IsValidUTF8(Body))
    Document = TJSONDocument::Parse(Body);
  else
    Document = TJSONDocument::Parse(DecodeUTF8(Body));
  if (Document == nullptr || !Document->Root()->IsObject()) return;
  services::TAnswerReader::ReadAnswer<services::TTreeSource>(Directions, Document->Root());
}

void FetchDirections(TDirections* Directions, const std::string& Url, bool StripHTML) {
  TDirectionsStripScope Strip(StripHTML);
  std::string Body = HttpsGet(Url, std::string());
  LoadDirectionsAnswer(Directions, Body);
}

} // namespace orvista
