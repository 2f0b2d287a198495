/*
 * Turns a JSON directions request into a TDirectionsQuery, has the provider chosen by the settings
 * fill a TDirections, and writes that model back as JSON. The writing goes down from route to leg
 * to step, all appending to the one TJsonWriter passed along, whose comma state carries over from
 * call to call. An unusable request, a raised Exception and an empty result each become a status
 * with an empty routes list, so the answer keeps the same outer shape.
 */
#include "services/relay/EngineDirections.h"

#include <simdjson.h>

#include "orvista/IWOrvistaBase.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaDirections.h"
#include "orvista/IWOrvistaPolylines.h"
#include "platform/host/SessionEndpoints.h"
#include "services/providers/JsonFields.h"
#include "services/providers/PlainDecimal.h"
#include "services/providers/ServiceProviders.h"

namespace orvista::services {

namespace {

// Set only by a JSON true: a missing member, the text "true" and the number 1 all give false.
// get_bool runs only once the type is known.
bool Flag(json::element Request, std::string_view Key) {
  json::element Value;
  return json::Member(Request, Key, Value) && Value.is_bool() && Value.get_bool().value_unsafe();
}

TTravelMode TravelModeNamed(std::string_view Name) {
  if (Name == "WALKING") return tmWalking;
  if (Name == "BICYCLING") return tmBicycling;
  return tmDriving;
}

std::string_view TravelModeName(TTravelMode Mode) {
  switch (Mode) {
  case tmWalking:
    return "WALKING";
  case tmBicycling:
    return "BICYCLING";
  default:
    return "DRIVING";
  }
}

// The JSON answer, written member by member.
class TJsonWriter {
public:
  std::string Text;

  // The name goes through String, which writes the comma before a second member. A value has to be
  // written next, as the state set here holds for one value.
  TJsonWriter& Key(std::string_view Name) {
    String(Name);
    Text += ':';
    FFirst = true; // the value follows without a comma
    return *this;
  }
  TJsonWriter& String(std::string_view Value) {
    Separate();
    Text += '"';
    AppendScriptString(Text, Value); // its escapes are JSON's
    Text += '"';
    return *this;
  }
  TJsonWriter& Number(double Value) {
    Separate();
    Text += PlainDecimal(Value);
    return *this;
  }
  TJsonWriter& Open(char Bracket) {
    Separate();
    Text += Bracket;
    FFirst = true;
    return *this;
  }
  // A closed object or array counts as a written value, even an empty one, so whatever follows it
  // gets its comma. Matching the bracket to its Open is left to the caller.
  TJsonWriter& Close(char Bracket) {
    Text += Bracket;
    FFirst = false;
    return *this;
  }
  TJsonWriter& LatLng(double Latitude, double Longitude) {
    Open('{').Key("lat").Number(Latitude).Key("lng").Number(Longitude);
    return Close('}');
  }
  TJsonWriter& Location(const TLocation* At) { return LatLng(At->Latitude(), At->Longitude()); }
  TJsonWriter& TextValue(std::string_view Name, const std::string& Shown, double Value) {
    Key(Name).Open('{').Key("text").String(Shown).Key("value").Number(Value);
    return Close('}');
  }
  TJsonWriter& Path(const TPolyline* Line) {
    Open('[');
    const TPath* Points = Line->Path();
    for (int I = 0; I < Points->Count(); ++I)
      LatLng(Points->GetItem(I)->Latitude(), Points->GetItem(I)->Longitude());
    return Close(']');
  }

private:
  // One flag is enough for every nesting depth, since Open and Key set it and Close clears it.
  // Open('{'), Key("a"), Number(1), Key("b"), Number(2), Close('}') gives {"a":1,"b":2}.
  void Separate() {
    if (!FFirst) Text += ',';
    FFirst = false;
  }
  bool FFirst = true;
};

void WriteStep(TJsonWriter& W, const TStep* Step) {
  W.Open('{').Key("instructions").String(Step->Instructions());
  W.TextValue("distance", Step->DistanceText(), Step->Distance());
  W.TextValue("duration", Step->DurationText(), Step->Duration());
  W.Key("start_location").Location(Step->StartLocation());
  W.Key("end_location").Location(Step->EndLocation());
  W.Key("travel_mode").String(TravelModeName(Step->TravelMode()));
  W.Key("path").Path(Step->Polyline());
  W.Close('}');
}

void WriteLeg(TJsonWriter& W, const TLeg* Leg) {
  W.Open('{').Key("start_address").String(Leg->StartAddress());
  W.Key("end_address").String(Leg->EndAddress());
  W.Key("start_location").Location(Leg->StartLocation());
  W.Key("end_location").Location(Leg->EndLocation());
  W.TextValue("distance", Leg->DistanceText(), Leg->Distance());
  W.TextValue("duration", Leg->DurationText(), Leg->Duration());
  W.Key("steps").Open('[');
  for (int I = 0; I < Leg->Steps()->Count(); ++I)
    WriteStep(W, Leg->Steps()->GetItem(I));
  W.Close(']').Close('}');
}

// WayPoints is the number of waypoints in the query: 3 gives the order [0,1,2], 0 gives [].
void WriteRoute(TJsonWriter& W, const TRoute* Route, int WayPoints) {
  W.Open('{').Key("summary").String(Route->Summary());
  W.Key("copyrights").String(Route->CopyRights());
  W.Key("warnings").Open('[').Close(']');
  // The model keeps the legs in the order they are driven, the order it reports.
  W.Key("waypoint_order").Open('[');
  for (int I = 0; I < WayPoints; ++I)
    W.Number(I);
  W.Close(']');
  const TBounds* Bounds = Route->Bounds();
  W.Key("bounds").Open('{').Key("south").Number(Bounds->SouthWest()->Latitude());
  W.Key("west").Number(Bounds->SouthWest()->Longitude());
  W.Key("north").Number(Bounds->NorthEast()->Latitude());
  W.Key("east").Number(Bounds->NorthEast()->Longitude()).Close('}');
  W.Key("overview_path").Path(Route->Polyline());
  W.Key("legs").Open('[');
  for (int I = 0; I < Route->Legs()->Count(); ++I)
    WriteLeg(W, Route->Legs()->GetItem(I));
  W.Close(']').Close('}');
}

std::string StatusOnly(std::string_view Status, std::string_view Message = {}) {
  TJsonWriter W;
  W.Open('{').Key("status").String(Status).Key("routes").Open('[').Close(']');
  if (!Message.empty()) W.Key("error_message").String(Message);
  return W.Close('}').Text;
}

} // namespace

std::string AnswerEngineDirections(std::string_view RequestJson,
                                   const platform::TSettings& Settings) {
  // The parsed elements and the text views taken from them point into this parser's memory, so it
  // has to live until the last waypoint is copied.
  simdjson::dom::parser Parser;
  simdjson::dom::element Request;
  if (Parser.parse(RequestJson.data(), RequestJson.size()).get(Request) || !Request.is_object())
    return StatusOnly("INVALID_REQUEST");
  TDirectionsQuery Query;
  Query.Origin = std::string(json::Text(Request, "origin"));
  Query.Destination = std::string(json::Text(Request, "destination"));
  if (Query.Origin.empty() || Query.Destination.empty()) return StatusOnly("INVALID_REQUEST");
  Query.TravelMode = TravelModeNamed(json::Text(Request, "travelMode"));
  Query.Units = json::Number(Request, "unitSystem") == 1 ? usImperial : usMetric;
  Query.Alternatives = Flag(Request, "provideRouteAlternatives");
  Query.AvoidHighways = Flag(Request, "avoidHighways");
  Query.AvoidTolls = Flag(Request, "avoidTolls");
  Query.OptimizeWayPoints = Flag(Request, "optimizeWaypoints");
  // A waypoint that is no stopover is passed through: a "via:" point.
  TStringList WayPoints;
  simdjson::dom::array Listed;
  if (json::Array(Request, "waypoints", Listed))
    for (json::element WayPoint : Listed) {
      const std::string_view Place = json::Text(WayPoint, "location");
      if (Place.empty()) continue;
      json::element Stopover;
      // Needs an explicit false: {"location":"Bonn","stopover":false} is added as "via:Bonn",
      // while a missing or non-boolean stopover leaves plain "Bonn".
      const bool PassedThrough = json::Member(WayPoint, "stopover", Stopover) &&
                                 Stopover.is_bool() && !Stopover.get_bool().value_unsafe();
      WayPoints.Add((PassedThrough ? "via:" : "") + std::string(Place));
    }
  // With no waypoint kept the pointer stays null instead of naming an empty list:
  // TRoutesDirections asks for alternative routes only when it is null. The query merely borrows
  // the list, which must outlive GetDirections.
  if (WayPoints.Count() > 0) Query.WayPoints = &WayPoints;

  TDirections Directions(nullptr);
  // Choosing the service sits inside the try as well, so an unknown provider name in the settings
  // is answered as UNKNOWN_ERROR with its message.
  try {
    DirectionsService(Settings)->GetDirections(&Directions, Query);
  } catch (const Exception& Error) {
    return StatusOnly("UNKNOWN_ERROR", Error.Message());
  }
  // Covers more than a missing route: TRoutesDirections also leaves the model empty for over 25
  // waypoints or an address it could not find.
  if (Directions.Count() == 0) return StatusOnly("ZERO_RESULTS");
  TJsonWriter W;
  W.Open('{').Key("status").String("OK").Key("routes").Open('[');
  for (int I = 0; I < Directions.Count(); ++I)
    WriteRoute(W, Directions.GetItem(I), WayPoints.Count());
  return W.Close(']').Close('}').Text;
}

void ServeEngineDirections() {
  // The settings are looked up at each request, not once at registration.
  platform::host::RegisterSessionEndpoint("directions", [](std::string_view RequestJson) {
    return AnswerEngineDirections(RequestJson, *platform::Settings());
  });
}

} // namespace orvista::services
