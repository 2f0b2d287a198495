#include "orvista/IWOrvistaGeocoding.h"

#include <string_view>

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/platform/SysUtils.h"
#include "services/geocoding/NodeSearch.h"
#include "services/geocoding/ServiceExchange.h"

namespace orvista {

namespace {

TLocationType LocationTypeOf(std::string_view Text) {
  struct TEntry {
    std::string_view Text;
    TLocationType Type;
  };
  static constexpr TEntry Table[] = {
      {"ROOFTOP", ltRoofTop},
      {"RANGE_INTERPOLATED", ltRangeInterpolated},
      {"GEOMETRIC_CENTER", ltGeometricCenter},
      {"APPROXIMATE", ltApproximate},
  };
  for (const TEntry& Entry : Table)
    if (Entry.Text == Text) return Entry.Type;
  return ltNotInitialize;
}

} // namespace

TOrvistaGeocoding::TOrvistaGeocoding(TComponent* AOwner) : TOrvistaGeocodingService(AOwner) {}

TOrvistaGeocoding::~TOrvistaGeocoding() = default;

int32_t TOrvistaGeocoding::GetVersionNr() const {
  return 0x01000002;
}

std::string TOrvistaGeocoding::GetVersion() const {
  return geocoding::VersionText(GetVersionNr());
}

double TOrvistaGeocoding::GetCoord(const std::string& Value) {
  return platform::StrToFloat(Value, '.');
}

TGeocodingResult TOrvistaGeocoding::LaunchGeocoding() {
  TGeocodingResult Result = erOtherProblem;
  try {
    const std::string Url = geocoding::ServiceUrl("address=" + URLEncode(FAddress));
    pugi::xml_document Document;
    geocoding::FetchAnswer(Url, Document);
    const pugi::xml_node Root = Document.document_element();

    const geocoding::TFoundNode Status = geocoding::FindTextNode(Root, "status");
    if (!Status) return Result;
    FResultLocationType = ltNotInitialize;
    Result = geocoding::StatusResult(Status.Text());
    if (Result != erOk) return Result;

    // Each search starts again at the root: the first match in document order is
    // the first result's location, listed before its viewport and bounds.
    auto ReadCoordinate = [&](std::string_view Name) {
      const geocoding::TFoundNode Node = geocoding::FindTextNode(Root, Name);
      if (!Node) return 0.0;
      try {
        return GetCoord(Node.Text());
      } catch (const std::exception&) {
        return 0.0;
      }
    };
    FResultLatitude = ReadCoordinate("lat");
    FResultLongitude = ReadCoordinate("lng");
    const geocoding::TFoundNode LocationType = geocoding::FindTextNode(Root, "location_type");
    FResultLocationType = LocationType ? LocationTypeOf(LocationType.Text()) : ltNotInitialize;
  } catch (...) {
    // Every failure of the exchange is reported as a result code, never raised.
    Result = erOtherProblem;
  }
  return Result;
}

} // namespace orvista
