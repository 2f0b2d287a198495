// OSRM's route service (a self-hosted open routing engine). Places that are not
// "lat,lng" texts are first looked up with the configured geocoder; the answer's
// maneuvers are turned into English instructions and its metres and seconds into
// display texts, since OSRM gives neither.
#include <simdjson.h>

#include <algorithm>
#include <vector>

#include "orvista/IWOrvistaBase.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaPolylines.h"
#include "services/providers/JsonFields.h"
#include "services/providers/ModelBuilder.h"
#include "services/providers/OsrmInstructions.h"
#include "services/providers/PlainDecimal.h"
#include "services/providers/ProviderExchange.h"
#include "services/providers/ServiceProviders.h"

namespace orvista::services {

namespace {

// OSRM's data is OpenStreetMap's, under the ODbL, which asks for this credit.
constexpr std::string_view kCopyRights = "\xC2\xA9 OpenStreetMap contributors";
constexpr std::string_view kCannotExcludeBoth =
    "this routing service cannot avoid tolls and highways together";

// Locate fills in everything but Text. IsAddress stays false for a place given as coordinates, and
// FillEnd relies on that to choose the address it shows.
struct TPlace {
  std::string Text; // as the caller gave it
  bool IsAddress = false;
  double Latitude = 0;
  double Longitude = 0;
};

// The profile is a path segment of the request. Every mode other than walking and bicycling is
// routed as driving.
std::string_view ProfileOf(TTravelMode Mode) {
  switch (Mode) {
  case tmWalking:
    return "walking";
  case tmBicycling:
    return "cycling";
  default:
    return "driving";
  }
}

// Translates the mode of a single step, which can differ from the mode asked for: a "pushing bike"
// step counts as bicycling, while a "ferry" step on a driving route stays tmDriving.
TTravelMode TravelModeOf(std::string_view Mode, TTravelMode LegMode) {
  if (Mode == "driving") return tmDriving;
  if (Mode == "walking") return tmWalking;
  if (Mode == "cycling" || Mode == "pushing bike") return tmBicycling;
  return LegMode; // ferry, train and the like keep the leg's mode
}

// Reads a pair in OSRM's order, longitude first, so [11.5, 48.1] gives latitude 48.1. On false the
// outputs may be half written, so callers use them only after true.
bool LonLat(json::element Value, double& Latitude, double& Longitude) {
  if (!Value.is_array()) return false;
  simdjson::dom::array Pair = Value.get_array().value_unsafe();
  if (Pair.size() < 2) return false;
  return json::NumberOf(Pair.at(0).value_unsafe(), Longitude) &&
         json::NumberOf(Pair.at(1).value_unsafe(), Latitude);
}

bool IsZeroResultCode(std::string_view Code) {
  // No route between the places, a place off every road, too many places.
  return Code == "NoRoute" || Code == "NoSegment" || Code == "TooBig";
}

class TOsrmDirections : public TDirectionsService {
public:
  explicit TOsrmDirections(const platform::TSettings& Settings) : FSettings(Settings) {}

  // Directions is cleared only once the outcome is known, either an empty result or a usable
  // answer. The failures raised before that point throw and leave its earlier contents in place.
  void GetDirections(TDirections* Directions, const TDirectionsQuery& Q) override {
    std::vector<TPlace> Places;
    // Origin, waypoints, destination: this order is also that of the coordinates in the URL and of
    // OSRM's "waypoints", so FillEnd can use one index for both lists.
    Places.push_back({Q.Origin});
    if (Q.WayPoints != nullptr)
      for (int I = 0; I < Q.WayPoints->Count(); ++I) {
        std::string_view Text = Q.WayPoints->Strings(I);
        // The prefix has to go before Locate, which would otherwise not see "via:48.1,11.5" as
        // coordinates. The point is then routed like any other waypoint.
        if (Text.substr(0, 4) == "via:") Text.remove_prefix(4);
        Places.push_back({std::string(Text)});
      }
    Places.push_back({Q.Destination});
    if (!Locate(Places)) {
      Directions->Clear(); // a place that cannot be found: no route, as Google answers it
      return;
    }

    std::string Base = FSettings.DirectionsEndpoint;
    // The path added below starts with a slash, so trailing ones are dropped to avoid a double
    // slash.
    while (!Base.empty() && Base.back() == '/')
      Base.pop_back();
    TServiceRequest Request;
    Request.Service = kRoutingService;
    Request.Url = Base + "/route/v1/" + std::string(ProfileOf(Q.TravelMode)) + "/";
    for (size_t I = 0; I < Places.size(); ++I) {
      if (I > 0) Request.Url += ';';
      // OSRM wants longitude before latitude and semicolons between places: 48.1,11.5 then
      // 48.2,11.6 becomes "11.5,48.1;11.6,48.2".
      Request.Url += PlainDecimal(Places[I].Longitude) + "," + PlainDecimal(Places[I].Latitude);
    }
    // Fill depends on these options: the full geometry supplies the path and the bounds, and
    // without steps=true the legs would carry no maneuvers.
    Request.Url += "?overview=full&steps=true&geometries=polyline&alternatives=";
    Request.Url += Q.Alternatives ? "true" : "false";
    // Exclusions are sent for driving only; for the other modes the avoid flags have no effect.
    const bool Excludes = Q.TravelMode == tmDriving && (Q.AvoidTolls || Q.AvoidHighways);
    const bool ExcludesBoth = Excludes && Q.AvoidTolls && Q.AvoidHighways;
    if (Excludes) {
      Request.Url += "&exclude=";
      Request.Url += ExcludesBoth ? "toll,motorway" : Q.AvoidTolls ? "toll" : "motorway";
    }
    Request.Limiter = &DirectionsRateLimiter();
    Request.RequestsPerSecond = std::max(0.0, FSettings.DirectionsRequestsPerSecond);

    platform::THttpResult Reply = SendServiceRequest(Request);
    simdjson::dom::parser Parser;
    // The body is parsed before the status is judged, because OSRM explains a refusal in JSON too.
    // Parser owns the parsed document, and Root and the text views taken from it point into it, so
    // it must live until the last Fill is done.
    auto Parsed = Parser.parse(Reply.Body);
    if (Parsed.error()) {
      // Both calls throw, so the code after this block always has a parsed document.
      if (Reply.Succeeded())
        FailWithAnswer(Request, Reply.Status, "malformed answer",
                       simdjson::error_message(Parsed.error()));
      FailWithAnswer(Request, Reply.Status, StatusCause(Reply.Status), {});
    }
    const json::element Root = Parsed.value_unsafe();
    const std::string_view Code = json::Text(Root, "code");
    // Tested ahead of the HTTP status, since OSRM sends these codes with an error status although
    // they only mean an empty result.
    if (IsZeroResultCode(Code)) {
      Directions->Clear();
      return;
    }
    if (Code.substr(0, 7) == "Invalid" || Code == "DisabledDataset") {
      const std::string_view Message = json::Text(Root, "message");
      // A profile allows only the combinations of exclusions it was prepared with;
      // OSRM's stock car profile has none for tolls and motorways together.
      const std::string Detail = std::string(Code) + " " + std::string(Message);
      // The clearer message is used only when both exclusions were sent and the answer points at
      // them. Searching for "xclude" matches "Exclude" as well as "exclude".
      if (ExcludesBoth &&
          (Code == "InvalidValue" || Message.find("xclude") != std::string_view::npos))
        FailWithMessage(Request, Reply.Status, std::string(kCannotExcludeBoth), Detail);
      FailWithAnswer(Request, Reply.Status, "invalid request", Detail);
    }
    if (!Reply.Succeeded()) FailWithAnswer(Request, Reply.Status, StatusCause(Reply.Status), Code);
    simdjson::dom::array Routes;
    if (Code != "Ok" || !json::Array(Root, "routes", Routes))
      FailWithAnswer(Request, Reply.Status, "malformed answer", Code);

    simdjson::dom::array Waypoints;
    json::Array(Root, "waypoints", Waypoints);
    Directions->Clear();
    for (json::element Route : Routes)
      Fill(Directions->Add(), Route, Waypoints, Places, Q);
  }

private:
  // Gives every place its coordinates; false when the geocoder found nothing for one.
  bool Locate(std::vector<TPlace>& Places) {
    for (TPlace& Place : Places) {
      // Coordinates are taken as they are, so a request made only of "lat,lng" texts never needs a
      // geocoder.
      if (ParseLatLng(Place.Text, Place.Latitude, Place.Longitude)) continue;
      Place.IsAddress = true;
      // Created at the first address and kept for later places and later calls.
      if (!FGeocoder) FGeocoder = GeocodingService(FSettings);
      TLocationType Type = ltNotInitialize;
      const TGeocodingResult Result =
          FGeocoder->Geocode(Place.Text, {Place.Latitude, Place.Longitude, Type});
      if (Result == erOk) continue;
      // One place without a result ends the search, as no route can be asked for without it. Other
      // failures throw instead.
      if (Result == erZeroResults) return false;
      std::string Message = FGeocoder->Failure();
      if (Message.empty()) {
        // Indexed by the TGeocodingResult value, so the entries must stay in the order of that
        // enum. The two empty ones belong to results that have already returned above.
        static constexpr std::string_view Causes[] = {
            "",      "", "over its query limit", "refused the request", "found the request invalid",
            "failed"};
        Message = std::string(kGeocodingService) + " " + std::string(Causes[Result]);
      }
      throw EServiceError(Message, 0);
    }
    return true;
  }

  void Fill(TRoute* Route, json::element From, const simdjson::dom::array& Waypoints,
            const std::vector<TPlace>& Places, const TDirectionsQuery& Q) {
    TModelBuilder::SetCopyRights(Route, std::string(kCopyRights));
    SetPath(Route->Polyline(), json::Text(From, "geometry"));
    // The bounds are those of the whole route's points.
    TPath* Points = Route->Polyline()->Path();
    if (Points->Count() > 0) {
      // Each limit starts at the opposite extreme, so the first point replaces all four. A single
      // point at 48,11 makes both corners 48,11.
      double South = 90, North = -90, West = 180, East = -180;
      for (int I = 0; I < Points->Count(); ++I) {
        const TPathItem* P = Points->GetItem(I);
        South = std::min(South, P->Latitude());
        North = std::max(North, P->Latitude());
        West = std::min(West, P->Longitude());
        East = std::max(East, P->Longitude());
      }
      SetLocation(Route->Bounds()->NorthEast(), North, East);
      SetLocation(Route->Bounds()->SouthWest(), South, West);
    }

    simdjson::dom::array Legs;
    if (!json::Array(From, "legs", Legs)) return;
    size_t Index = 0;
    for (json::element LegJson : Legs) {
      TLeg* Leg = Route->Legs()->Add();
      // The route takes the first leg summary that is not empty.
      if (Route->Summary().empty()) Route->SetSummary(std::string(json::Text(LegJson, "summary")));
      const double Distance = json::Number(LegJson, "distance");
      const double Duration = json::Number(LegJson, "duration");
      // The numbers are rounded for the model, while the texts are made from the unrounded values.
      Leg->SetDistance(RoundToInt32(Distance));
      Leg->SetDistanceText(DistanceText(Distance, Q.Units));
      Leg->SetDuration(RoundToInt32(Duration));
      Leg->SetDurationText(DurationText(Duration));
      // Leg N runs from place N to place N + 1. With one waypoint the legs are 0 to 1 and 1 to 2,
      // so the waypoint ends one leg and starts the next.
      FillEnd(Leg->StartLocation(), Leg, Waypoints, Places, Index, true);
      FillEnd(Leg->EndLocation(), Leg, Waypoints, Places, Index + 1, false);
      simdjson::dom::array Steps;
      if (json::Array(LegJson, "steps", Steps))
        for (json::element StepJson : Steps)
          FillStep(Leg, StepJson, Q);
      ++Index;
    }
  }

  static void FillEnd(TLocation* Location, TLeg* Leg, const simdjson::dom::array& Waypoints,
                      const std::vector<TPlace>& Places, size_t Index, bool Start) {
    std::string Address;
    double Lat = 0, Lng = 0;
    simdjson::dom::element Waypoint;
    if (Index < Waypoints.size()) {
      Waypoint = Waypoints.at(Index).value_unsafe();
      json::element At;
      // This is the point on the road network that OSRM matched to the place, which can lie beside
      // the coordinates sent. Without it, Location is left as it was.
      if (json::Member(Waypoint, "location", At) && LonLat(At, Lat, Lng))
        SetLocation(Location, Lat, Lng);
      Address = std::string(json::Text(Waypoint, "name"));
    }
    // A place asked for by its address keeps that address; OSRM knows only the street.
    if (Index < Places.size() && Places[Index].IsAddress) Address = Places[Index].Text;
    if (Start)
      Leg->SetStartAddress(Address);
    else
      Leg->SetEndAddress(Address);
  }

  static void FillStep(TLeg* Leg, json::element From, const TDirectionsQuery& Q) {
    json::element Maneuver;
    json::Member(From, "maneuver", Maneuver);
    TOsrmManeuver M;
    // The maneuver's texts are views into the parsed answer, so M is good only while the parser
    // lives; OsrmInstruction turns them into a string of its own.
    M.Type = json::Text(Maneuver, "type");
    // The arrival has no length; Google's answers end a leg with its last turn.
    if (M.Type == "arrive") return;
    M.Modifier = json::Text(Maneuver, "modifier");
    M.BearingAfter = json::Number(Maneuver, "bearing_after");
    M.Exit = static_cast<int>(json::Number(Maneuver, "exit"));
    M.Name = json::Text(From, "name");
    M.Ref = json::Text(From, "ref");
    M.Destinations = json::Text(From, "destinations");
    M.RotaryName = json::Text(From, "rotary_name");
    M.Exits = json::Text(From, "exits");
    M.DrivingSide = json::Text(From, "driving_side");
    M.Mode = json::Text(From, "mode");

    TStep* Step = Leg->Steps()->Add();
    const std::string Html = OsrmInstruction(M);
    Step->SetInstructions(Q.StripHTML ? HTMLStrip(Html) : Html);
    const double Distance = json::Number(From, "distance");
    const double Duration = json::Number(From, "duration");
    Step->SetDistance(RoundToInt32(Distance));
    Step->SetDistanceText(DistanceText(Distance, Q.Units));
    Step->SetDuration(RoundToInt32(Duration));
    Step->SetDurationText(DurationText(Duration));
    Step->SetTravelMode(TravelModeOf(json::Text(From, "mode"), Q.TravelMode));
    double Lat = 0, Lng = 0;
    json::element At;
    if (json::Member(Maneuver, "location", At) && LonLat(At, Lat, Lng))
      SetLocation(Step->StartLocation(), Lat, Lng);
    SetPath(Step->Polyline(), json::Text(From, "geometry"));
    // The step ends where its path ends (the next maneuver's place).
    const TPath* Path = Step->Polyline()->Path();
    // A step without a path gets no end location here.
    if (Path->Count() > 0) {
      const TPathItem* Last = Path->GetItem(Path->Count() - 1);
      SetLocation(Step->EndLocation(), Last->Latitude(), Last->Longitude());
    }
  }

  // Held by reference, so the settings must outlive this service.
  const platform::TSettings& FSettings;
  std::unique_ptr<TGeocodingService> FGeocoder;
};

} // namespace

std::unique_ptr<TDirectionsService> MakeOsrmDirections(const platform::TSettings& Settings) {
  return std::make_unique<TOsrmDirections>(Settings);
}

} // namespace orvista::services
