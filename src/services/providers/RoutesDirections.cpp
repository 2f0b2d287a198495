// Google's Routes API (computeRoutes), the successor of the Directions web service
// for new projects: one JSON POST with the key and a field mask in its headers,
// the answer read into the same directions model.
#include <simdjson.h>

#include <chrono>
#include <cstdlib>

#include "orvista/IWOrvistaBase.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaPolylines.h"
#include "services/providers/JsonFields.h"
#include "services/providers/ModelBuilder.h"
#include "services/providers/PlainDecimal.h"
#include "services/providers/ProviderExchange.h"
#include "services/providers/ServiceLog.h"
#include "services/providers/ServiceProviders.h"

namespace orvista::services {

namespace {

// Exactly the fields the model reads (the service computes and bills no others).
constexpr std::string_view kFieldMask =
    "routes.description,routes.viewport,routes.polyline.encodedPolyline,"
    "routes.legs.distanceMeters,routes.legs.duration,routes.legs.startLocation,"
    "routes.legs.endLocation,routes.legs.localizedValues,routes.legs.steps.distanceMeters,"
    "routes.legs.steps.staticDuration,routes.legs.steps.polyline.encodedPolyline,"
    "routes.legs.steps.startLocation,routes.legs.steps.endLocation,"
    "routes.legs.steps.navigationInstruction,routes.legs.steps.localizedValues,"
    "routes.legs.steps.travelMode,geocodingResults";
// Asked for only when the waypoints are to be reordered: the service then requires it.
constexpr std::string_view kWaypointOrderField = ",routes.optimizedIntermediateWaypointIndex";
// Upper limit on waypoints per request, via points included; GetDirections answers a longer list
// with no routes and sends nothing.
constexpr int kMaxIntermediates = 25;

// Google's terms for the Routes API ask for this credit wherever its results are
// shown, with the year of the results.
std::string CopyRightsOfYear() {
  const auto Today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const int Year = static_cast<int>(std::chrono::year_month_day(Today).year());
  return "Powered by Google, \xC2\xA9" + std::to_string(Year) + " Google";
}

bool AnyViaPoint(const TStrings* WayPoints) {
  if (WayPoints == nullptr) return false;
  for (int I = 0; I < WayPoints->Count(); ++I)
    if (WayPoints->Strings(I).substr(0, 4) == "via:") return true;
  return false;
}

// A JSON string literal of Text (UTF-8 passed through).
std::string Quoted(std::string_view Text) {
  std::string Out = "\"";
  // The unsigned type matters: as a signed char, a UTF-8 byte of 0x80 or above would be negative,
  // pass the test below 0x20 and be escaped.
  for (unsigned char C : Text) {
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += static_cast<char>(C);
    } else if (C < 0x20) {
      static constexpr char Hex[] = "0123456789abcdef";
      // JSON strings may not hold raw control characters; a line feed, 0x0A, is written with the
      // hex digits 000a.
      Out += "\\u00";
      Out += Hex[C >> 4];
      Out += Hex[C & 15];
    } else {
      Out += static_cast<char>(C);
    }
  }
  return Out + "\"";
}

// A waypoint: a "lat,lng" text as a location, anything else as an address.
std::string Waypoint(std::string_view Text, bool Via = false) {
  std::string Out = "{";
  if (Via) Out += "\"via\":true,";
  double Lat = 0, Lng = 0;
  if (ParseLatLng(Text, Lat, Lng))
    Out += "\"location\":{\"latLng\":{\"latitude\":" + PlainDecimal(Lat) +
           ",\"longitude\":" + PlainDecimal(Lng) + "}}";
  else
    Out += "\"address\":" + Quoted(Text);
  return Out + "}";
}

std::string_view TravelModeName(TTravelMode Mode) {
  switch (Mode) {
  case tmWalking:
    return "WALK";
  case tmBicycling:
    return "BICYCLE";
  default:
    return "DRIVE";
  }
}

// Reads the mode names in the answer's steps. An unlisted or empty name gives back Otherwise, for
// which FillStep passes the mode the step already has.
TTravelMode TravelModeOf(std::string_view Mode, TTravelMode Otherwise) {
  if (Mode == "DRIVE" || Mode == "TWO_WHEELER") return tmDriving;
  if (Mode == "WALK") return tmWalking;
  if (Mode == "BICYCLE") return tmBicycling;
  return Otherwise; // transit has no mode of its own in the model
}

// Seconds of a protobuf duration text such as "165s" or "3.5s".
double Seconds(std::string_view Text) {
  if (!Text.empty() && Text.back() == 's') Text.remove_suffix(1);
  double Value = 0;
  auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  // The number must use up the whole text: "165s" gives 165, while "2m" or an empty text gives 0.
  return Ec == std::errc() && End == Text.data() + Text.size() ? Value : 0;
}

// Reads a point in either of two shapes: wrapped in "latLng", or with the coordinates directly
// under Key. When Key is missing it returns false and leaves Lat and Lng as they were, so callers
// check the result before using them.
bool LatLngOf(json::element Parent, std::string_view Key, double& Lat, double& Lng) {
  json::element Point;
  if (!json::Member(Parent, Key, Point)) return false;
  json::element Inner;
  if (json::Member(Point, "latLng", Inner)) Point = Inner;
  Lat = json::Number(Point, "latitude");
  Lng = json::Number(Point, "longitude");
  return true;
}

void ReadLocation(json::element Parent, std::string_view Key, TLocation* Location) {
  double Lat = 0, Lng = 0;
  if (LatLngOf(Parent, Key, Lat, Lng)) SetLocation(Location, Lat, Lng);
}

// Follows localizedValues, then Key, then "text"; a missing path yields an empty string, which
// TextOr can replace.
std::string LocalizedText(json::element Parent, std::string_view Key) {
  json::element Text;
  if (!json::Path(Parent, {"localizedValues", Key}, Text)) return {};
  return std::string(json::Text(Text, "text"));
}

// The service's display text; when it sent none for a value it did send, one
// written here.
std::string TextOr(std::string Given, double Value, std::string Written) {
  // With a value of 165 and no given text the written one is used. With 0 an empty text stays
  // empty, since Seconds also returns 0 for a duration it cannot read.
  return !Given.empty() || Value == 0 ? Given : Written;
}

// True when an address waypoint could not be geocoded (a non-zero status code).
bool AnyPlaceNotFound(json::element Root) {
  json::element Results;
  if (!json::Member(Root, "geocodingResults", Results) || !Results.is_object()) return false;
  auto Failed = [](json::element Waypoint) {
    json::element Code;
    double Value = 0;
    return json::Path(Waypoint, {"geocoderStatus", "code"}, Code) && json::NumberOf(Code, Value) &&
           Value != 0;
  };
  simdjson::dom::object Waypoints;
  if (Results.get_object().get(Waypoints)) return false;
  for (auto [Key, Value] : Waypoints) {
    simdjson::dom::array Each;
    // The call returns an error code that is zero on success, so the negated test means this
    // member is an array of waypoints; otherwise it is checked as a single one.
    if (!Value.get_array().get(Each)) {
      for (json::element Waypoint : Each)
        if (Failed(Waypoint)) return true;
    } else if (Failed(Value)) {
      return true;
    }
  }
  return false;
}

class TRoutesDirections : public TDirectionsService {
public:
  explicit TRoutesDirections(const platform::TSettings& Settings) : FSettings(Settings) {}

  void GetDirections(TDirections* Directions, const TDirectionsQuery& Q) override {
    const int Intermediates = Q.WayPoints != nullptr ? Q.WayPoints->Count() : 0;
    if (Intermediates > kMaxIntermediates) {
      Directions->Clear(); // more waypoints than the service takes: no route
      return;
    }
    // The service refuses to reorder waypoints when any is a via point: the route
    // then keeps the order asked for.
    const bool ViaPoints = AnyViaPoint(Q.WayPoints);
    const bool Optimize = Q.OptimizeWayPoints && Intermediates > 0 && !ViaPoints;
    if (Q.OptimizeWayPoints && ViaPoints)
      LogServiceLineOnce("routing service: waypoints kept in the order given, since the Routes API "
                         "does not reorder waypoints when any of them is a via point");

    std::string Base = FSettings.RoutesEndpoint;
    while (!Base.empty() && Base.back() == '/')
      Base.pop_back();
    TServiceRequest Request;
    Request.Service = kRoutingService;
    Request.Url = Base + "/directions/v2:computeRoutes";
    Request.Post = true;
    Request.Body = RequestBody(Q, Optimize);
    Request.Headers = {"Content-Type: application/json",
                       "X-Goog-FieldMask: " + std::string(kFieldMask) +
                           std::string(Optimize ? kWaypointOrderField : "")};
    if (!FSettings.ServicesApiKey.empty())
      Request.Headers.push_back("X-Goog-Api-Key: " + FSettings.ServicesApiKey);
    Request.Limiter = &DirectionsRateLimiter();
    Request.RequestsPerSecond = std::max(0.0, FSettings.DirectionsRequestsPerSecond);

    platform::THttpResult Reply = SendServiceRequest(Request);
    simdjson::dom::parser Parser;
    auto Parsed = Parser.parse(Reply.Body);
    if (!Reply.Succeeded()) {
      std::string_view Cause = StatusCause(Reply.Status);
      std::string Detail;
      if (!Parsed.error()) {
        json::element Error;
        json::Member(Parsed.value_unsafe(), "error", Error);
        Detail = std::string(json::Text(Error, "status")) + " " +
                 std::string(json::Text(Error, "message"));
        // Other Google services answer a key that is present but invalid with 400.
        if (Reply.Status == 400 && Detail.find("API_KEY_INVALID") == std::string::npos &&
            Reply.Body.find("API_KEY_INVALID") != std::string::npos)
          Detail += " API_KEY_INVALID";
        if (Reply.Status == 400 && Detail.find("API_KEY_INVALID") != std::string::npos)
          Cause = "key rejected";
      }
      FailWithAnswer(Request, Reply.Status, Cause, Detail);
    }
    if (Parsed.error() || !Parsed.value_unsafe().is_object())
      FailWithAnswer(Request, Reply.Status, "malformed answer",
                     Parsed.error() ? simdjson::error_message(Parsed.error()) : "not an object");
    const json::element Root = Parsed.value_unsafe();

    Directions->Clear();
    // An address that could not be found, or no route at all: no routes, as Google's
    // Directions service answers NOT_FOUND and ZERO_RESULTS.
    if (AnyPlaceNotFound(Root)) return;
    simdjson::dom::array Routes;
    if (!json::Array(Root, "routes", Routes)) return;
    const std::string CopyRights = CopyRightsOfYear();
    for (json::element Route : Routes) {
      TRoute* Added = Directions->Add();
      TModelBuilder::SetCopyRights(Added, CopyRights);
      Fill(Added, Route, Q);
    }
  }

private:
  // Builds the JSON by hand: each member after the origin brings its own leading comma, so
  // optional ones can be left out freely. Places and the language code go through Quoted or are
  // formatted as numbers.
  std::string RequestBody(const TDirectionsQuery& Q, bool Optimize) const {
    std::string Body =
        "{\"origin\":" + Waypoint(Q.Origin) + ",\"destination\":" + Waypoint(Q.Destination);
    if (Q.WayPoints != nullptr && Q.WayPoints->Count() > 0) {
      Body += ",\"intermediates\":[";
      for (int I = 0; I < Q.WayPoints->Count(); ++I) {
        if (I > 0) Body += ',';
        std::string_view Text = Q.WayPoints->Strings(I);
        const bool Via = Text.substr(0, 4) == "via:";
        // The prefix is cut before Waypoint parses the text, so "via:50.7,7.1" can become a
        // location flagged as via.
        if (Via) Text.remove_prefix(4);
        Body += Waypoint(Text, Via);
      }
      Body += "]";
    }
    Body += ",\"travelMode\":\"" + std::string(TravelModeName(Q.TravelMode)) + "\"";
    Body += ",\"computeAlternativeRoutes\":";
    // Alternatives are requested only when there is no waypoint list; a list that is present but
    // empty also sends false.
    Body += Q.Alternatives && Q.WayPoints == nullptr ? "true" : "false";
    // Route modifiers are refused for walking and cycling.
    if (Q.TravelMode == tmDriving && (Q.AvoidTolls || Q.AvoidHighways)) {
      Body += ",\"routeModifiers\":{\"avoidTolls\":";
      Body += Q.AvoidTolls ? "true" : "false";
      Body += ",\"avoidHighways\":";
      Body += Q.AvoidHighways ? "true" : "false";
      Body += "}";
    }
    if (Q.Language != lnDefault) Body += ",\"languageCode\":" + Quoted(LanguageCode(Q.Language));
    Body += ",\"units\":\"";
    Body += Q.Units == usImperial ? "IMPERIAL" : "METRIC";
    Body += "\"";
    if (Optimize) Body += ",\"optimizeWaypointOrder\":true";
    Body += ",\"polylineEncoding\":\"ENCODED_POLYLINE\"}";
    return Body;
  }

  static void Fill(TRoute* Route, json::element From, const TDirectionsQuery& Q) {
    Route->SetSummary(std::string(json::Text(From, "description")));
    json::element Line;
    if (json::Member(From, "polyline", Line))
      SetPath(Route->Polyline(), json::Text(Line, "encodedPolyline"));
    json::element Viewport;
    if (json::Member(From, "viewport", Viewport)) {
      double Lat = 0, Lng = 0;
      if (LatLngOf(Viewport, "high", Lat, Lng)) SetLocation(Route->Bounds()->NorthEast(), Lat, Lng);
      if (LatLngOf(Viewport, "low", Lat, Lng)) SetLocation(Route->Bounds()->SouthWest(), Lat, Lng);
    }

    // Legs join the places in the order asked for (or the optimized order).
    std::vector<std::string> Places{Q.Origin};
    if (Q.WayPoints != nullptr)
      for (int I = 0; I < Q.WayPoints->Count(); ++I)
        if (Q.WayPoints->Strings(I).substr(0, 4) != "via:")
          Places.push_back(Q.WayPoints->Strings(I));
    Places.push_back(Q.Destination);
    simdjson::dom::array Order;
    if (json::Array(From, "optimizedIntermediateWaypointIndex", Order) &&
        Order.size() + 2 == Places.size()) {
      // Origin A, stops B, C, D and destination E with the order 2, 0, 1 give A, D, B, C, E.
      // Indexes count from the first stop, hence the + 1.
      std::vector<std::string> Visited{Places.front()};
      for (json::element Index : Order) {
        double N = 0;
        // With five places the valid indexes are 0 to 2. Testing the double first keeps the cast
        // in range, and stopping early leaves Visited short, so the swap below is skipped.
        if (!json::NumberOf(Index, N) || N < 0 || N + 2 >= Places.size()) break;
        Visited.push_back(Places[static_cast<size_t>(N) + 1]);
      }
      Visited.push_back(Places.back());
      // An order that does not name each place once is ignored.
      if (Visited.size() == Places.size()) Places.swap(Visited);
    }

    simdjson::dom::array Legs;
    if (!json::Array(From, "legs", Legs)) return;
    size_t Index = 0;
    for (json::element LegJson : Legs) {
      TLeg* Leg = Route->Legs()->Add();
      const double Distance = json::Number(LegJson, "distanceMeters");
      const double Duration = Seconds(json::Text(LegJson, "duration"));
      Leg->SetDistance(RoundToInt32(Distance));
      Leg->SetDistanceText(
          TextOr(LocalizedText(LegJson, "distance"), Distance, DistanceText(Distance, Q.Units)));
      Leg->SetDuration(RoundToInt32(Duration));
      Leg->SetDurationText(
          TextOr(LocalizedText(LegJson, "duration"), Duration, DurationText(Duration)));
      ReadLocation(LegJson, "startLocation", Leg->StartLocation());
      ReadLocation(LegJson, "endLocation", Leg->EndLocation());
      // The service returns no addresses: a place asked for by address keeps it.
      double Lat = 0, Lng = 0;
      // Legs beyond the known places get no address instead of reading past the end.
      if (Index + 1 < Places.size()) {
        // Lat and Lng are only scratch for the test; a place given as coordinates leaves the
        // address unset.
        if (!ParseLatLng(Places[Index], Lat, Lng)) Leg->SetStartAddress(Places[Index]);
        if (!ParseLatLng(Places[Index + 1], Lat, Lng)) Leg->SetEndAddress(Places[Index + 1]);
      }
      simdjson::dom::array Steps;
      if (json::Array(LegJson, "steps", Steps))
        for (json::element StepJson : Steps)
          FillStep(Leg->Steps()->Add(), StepJson, Q);
      ++Index;
    }
  }

  // Filled like a leg, except that the time comes from staticDuration and the step has an
  // instruction, a travel mode and its own path.
  static void FillStep(TStep* Step, json::element From, const TDirectionsQuery& Q) {
    json::element Navigation;
    json::Member(From, "navigationInstruction", Navigation);
    const std::string_view Plain = json::Text(Navigation, "instructions");
    // The service's text is treated as plain: it is escaped for callers that take HTML and passed
    // unchanged when StripHTML is set.
    Step->SetInstructions(Q.StripHTML ? std::string(Plain) : EscapeHTML(Plain));
    const double Distance = json::Number(From, "distanceMeters");
    const double Duration = Seconds(json::Text(From, "staticDuration"));
    Step->SetDistance(RoundToInt32(Distance));
    Step->SetDistanceText(
        TextOr(LocalizedText(From, "distance"), Distance, DistanceText(Distance, Q.Units)));
    Step->SetDuration(RoundToInt32(Duration));
    Step->SetDurationText(
        TextOr(LocalizedText(From, "staticDuration"), Duration, DurationText(Duration)));
    Step->SetTravelMode(TravelModeOf(json::Text(From, "travelMode"), Step->TravelMode()));
    ReadLocation(From, "startLocation", Step->StartLocation());
    ReadLocation(From, "endLocation", Step->EndLocation());
    json::element Line;
    if (json::Member(From, "polyline", Line))
      SetPath(Step->Polyline(), json::Text(Line, "encodedPolyline"));
  }

  // Held by reference, so the settings given to MakeRoutesDirections must outlive the service it
  // returns.
  const platform::TSettings& FSettings;
};

} // namespace

std::unique_ptr<TDirectionsService> MakeRoutesDirections(const platform::TSettings& Settings) {
  return std::make_unique<TRoutesDirections>(Settings);
}

} // namespace orvista::services
