// Google's Directions web service (JSON), the default: the URL of the fixed query
// keys, the services key appended last when set.
#include "orvista/IWOrvistaCommonFunctions.h"
#include "services/directions/DirectionsRequest.h"
#include "services/providers/ServiceProviders.h"

namespace orvista::services {

namespace {
class TGoogleDirections : public TDirectionsService {
public:
  explicit TGoogleDirections(const platform::TSettings& Settings) : FSettings(Settings) {}

  void GetDirections(TDirections* Directions, const TDirectionsQuery& Q) override {
    std::string Url = DirectionsURL(
        FSettings.DirectionsEndpoint, Q.Origin, Q.Destination, Q.Alternatives, Q.TravelMode,
        Q.Units, Q.Language, Q.AvoidHighways, Q.AvoidTolls, Q.WayPoints, Q.OptimizeWayPoints);
    if (!FSettings.ServicesApiKey.empty()) Url += "&key=" + URLEncode(FSettings.ServicesApiKey);
    FetchDirections(Directions, Url, Q.StripHTML);
  }

private:
  const platform::TSettings& FSettings;
};
} // namespace

std::unique_ptr<TDirectionsService> MakeGoogleDirections(const platform::TSettings& Settings) {
  return std::make_unique<TGoogleDirections>(Settings);
}

} // namespace orvista::services
