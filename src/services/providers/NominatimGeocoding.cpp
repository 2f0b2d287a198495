// Nominatim (OpenStreetMap's geocoder): /search and /reverse in the jsonv2 format,
// read into the geocoding components' results with the status rules of Google's
// service. Its public instance allows one request per second and asks for a
// User-Agent naming the application.
#include <simdjson.h>

#include <cctype>

#include "orvista/IWOrvistaCommonFunctions.h"
#include "services/geocoding/PlaceLocation.h"
#include "services/providers/JsonFields.h"
#include "services/providers/PlainDecimal.h"
#include "services/providers/ProviderExchange.h"
#include "services/providers/ServiceLog.h"
#include "services/providers/ServiceProviders.h"

namespace orvista::services {

namespace {

// Google's location types have no Nominatim field: a house gives a rooftop
// position, a road its centre line, anything else an approximate one.
TLocationType LocationTypeOf(json::element Place) {
  json::element HouseNumber;
  const bool House = json::Path(Place, {"address", "house_number"}, HouseNumber);
  if (House && json::Number(Place, "place_rank") >= 30) return ltRoofTop;
  if (json::Text(Place, "addresstype") == "road" || json::Text(Place, "category") == "highway")
    return ltGeometricCenter;
  return ltApproximate;
}

std::string Upper(std::string_view Text) {
  std::string Out(Text);
  for (char& C : Out)
    C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return Out;
}

class TNominatimGeocoding : public TGeocodingService {
public:
  explicit TNominatimGeocoding(const platform::TSettings& Settings) : FSettings(Settings) {
    // The public instance refuses library agents; the default names only Orvista.
    if (Settings.ServicesUserAgent == platform::TSettings().ServicesUserAgent)
      LogServiceLineOnce("geocoding service: Nominatim's usage policy asks for a User-Agent "
                         "naming your application; set ORVISTA_SERVICES_USER_AGENT");
  }

  TGeocodingResult Geocode(const std::string& AddressText, TGeocodeFields Fields) override {
    simdjson::dom::element Root;
    const TGeocodingResult Status = Ask(
        "/search?q=" + URLEncode(AddressText) + "&format=jsonv2&addressdetails=1&limit=1", Root);
    if (Status == erOtherProblem) return Status;
    // The service gave a verdict: the location type starts again.
    Fields.LocationType = ltNotInitialize;
    if (Status != erOk) return Status;
    if (!Root.is_array()) return Malformed("a list of places was expected");
    simdjson::dom::array Places = Root.get_array().value_unsafe();
    if (Places.size() == 0) return erZeroResults;
    const json::element First = Places.at(0).value_unsafe();
    json::element Lat, Lon;
    double Latitude = 0, Longitude = 0;
    if (!json::Member(First, "lat", Lat) || !json::NumberOf(Lat, Latitude) ||
        !json::Member(First, "lon", Lon) || !json::NumberOf(Lon, Longitude) ||
        !geocoding::IsPlaceLocation(Latitude, Longitude))
      return Malformed("the first place has no finite location on the globe");
    Fields.Latitude = Latitude;
    Fields.Longitude = Longitude;
    Fields.LocationType = LocationTypeOf(First);
    return erOk;
  }

  TGeocodingResult Reverse(double Latitude, double Longitude, TOrvistaAddress& Address) override {
    simdjson::dom::element Root;
    const TGeocodingResult Status =
        Ask("/reverse?lat=" + PlainDecimal(Latitude) + "&lon=" + PlainDecimal(Longitude) +
                "&format=jsonv2&addressdetails=1",
            Root);
    if (Status != erOk) return Status;
    if (!Root.is_object()) return Malformed("a place was expected");
    json::element Error;
    if (json::Member(Root, "error", Error)) return erZeroResults; // "Unable to geocode"

    json::element Parts;
    json::Member(Root, "address", Parts);
    auto Part = [&](std::initializer_list<std::string_view> Keys) {
      for (std::string_view Key : Keys)
        if (std::string_view Text = json::Text(Parts, Key); !Text.empty()) return std::string(Text);
      return std::string();
    };
    Address.SetFormattedAddress(std::string(json::Text(Root, "display_name")));
    Address.SetStreetNumber(Part({"house_number"}));
    Address.SetStreet(Part({"road", "pedestrian", "footway", "path"}));
    Address.SetCity(Part({"city", "town", "village", "municipality", "hamlet"}));
    Address.SetState(Part({"state"}));
    Address.SetRegion(Part({"county", "state_district"}));
    Address.SetCountry(Part({"country"}));
    Address.SetCountryCode(Upper(Part({"country_code"})));
    Address.SetPostalCode(Part({"postcode"}));
    return erOk;
  }

private:
  // Sends one request and parses its answer into Root. Refusals map to the
  // components' result codes; every other failure is erOtherProblem with its
  // cause in Failure() and the log.
  TGeocodingResult Ask(const std::string& PathAndQuery, simdjson::dom::element& Root) {
    std::string Base = FSettings.GeocodingEndpoint;
    while (!Base.empty() && Base.back() == '/')
      Base.pop_back();
    FRequest.Service = kGeocodingService;
    FRequest.Url = Base + PathAndQuery;
    FRequest.Limiter = &GeocodingRateLimiter();
    FRequest.RequestsPerSecond =
        FSettings.GeocodingRequestsPerSecond < 0 ? 1.0 : FSettings.GeocodingRequestsPerSecond;
    platform::THttpResult Reply;
    try {
      Reply = SendServiceRequest(FRequest);
    } catch (const EServiceError& Error) {
      FFailure = Error.Message();
      return erOtherProblem;
    }
    if (!Reply.Succeeded()) {
      const long S = Reply.Status;
      // Nominatim takes no key: a refusal means the client is blocked.
      Refuse(S, S == 401 || S == 403 ? "access refused" : StatusCause(S));
      if (S == 400) return erInvalidRequest;
      if (S == 401 || S == 403) return erRequestDenied;
      if (S == 429) return erOverQueryLimit;
      return erOtherProblem;
    }
    FBody = std::move(Reply.Body);
    auto Parsed = FParser.parse(FBody);
    if (Parsed.error()) return Malformed(simdjson::error_message(Parsed.error()));
    Root = Parsed.value_unsafe();
    return erOk;
  }

  void Refuse(long Status, std::string_view Cause) {
    FFailure = std::string(kGeocodingService) + " answered " + platform::IntToStr(Status) + ": " +
               std::string(Cause);
    LogServiceLine(FFailure + " (" + FRequest.Url + ")");
  }

  TGeocodingResult Malformed(std::string_view Detail) {
    FFailure = std::string(kGeocodingService) + " answered 200: malformed answer";
    LogServiceLine(FFailure + " (" + FRequest.Url + ": " + std::string(Detail) + ")");
    return erOtherProblem;
  }

  const platform::TSettings& FSettings;
  TServiceRequest FRequest;
  std::string FBody;
  simdjson::dom::parser FParser;
};

} // namespace

std::unique_ptr<TGeocodingService> MakeNominatimGeocoding(const platform::TSettings& Settings) {
  return std::make_unique<TNominatimGeocoding>(Settings);
}

} // namespace orvista::services
