// Google's Geocoding web service (XML), the default for both geocoding components.
#include <pugixml.hpp>

#include <string_view>

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/platform/SysUtils.h"
#include "services/geocoding/NodeSearch.h"
#include "services/geocoding/PlaceLocation.h"
#include "services/geocoding/ServiceExchange.h"
#include "services/providers/ServiceProviders.h"

namespace orvista::services {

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

// The n-th element child (0-based); whitespace and other nodes do not count.
pugi::xml_node ChildElement(pugi::xml_node Parent, int Position) {
  for (pugi::xml_node Child = Parent.first_child(); Child; Child = Child.next_sibling()) {
    if (Child.type() != pugi::node_element) continue;
    if (Position-- == 0) return Child;
  }
  return {};
}

int ChildElementCount(pugi::xml_node Parent) {
  int Count = 0;
  for (pugi::xml_node Child = Parent.first_child(); Child; Child = Child.next_sibling())
    if (Child.type() == pugi::node_element) ++Count;
  return Count;
}

// The text of the n-th element child; a missing child or one holding more than
// text raises, which skips the component being read.
std::string ChildText(pugi::xml_node Parent, int Position) {
  const pugi::xml_node Child = ChildElement(Parent, Position);
  if (!Child)
    throw platform::EListError("List index out of bounds (" + platform::IntToStr(Position) + ")");
  return geocoding::ElementText(Child);
}

// Reads one address component (long name, short name, then its types): only its
// first type decides which part of the address it fills.
void ReadComponent(pugi::xml_node Component, TOrvistaAddress& Address) {
  if (std::string_view(Component.name()) != "address_component") return;
  if (ChildElementCount(Component) < 2) return;
  const std::string Type = ChildText(Component, 2);
  if (Type == "route")
    Address.SetStreet(ChildText(Component, 0));
  else if (Type == "street_number")
    Address.SetStreetNumber(ChildText(Component, 0));
  else if (Type == "locality")
    Address.SetCity(ChildText(Component, 0));
  else if (Type == "country") {
    Address.SetCountry(ChildText(Component, 0));
    Address.SetCountryCode(ChildText(Component, 1));
  } else if (Type == "postal_code")
    Address.SetPostalCode(ChildText(Component, 0));
  else if (Type == "administrative_area_level_2")
    Address.SetRegion(ChildText(Component, 0));
  else if (Type == "administrative_area_level_1")
    Address.SetState(ChildText(Component, 0));
}

class TGoogleGeocoding : public TGeocodingService {
public:
  TGeocodingResult Geocode(const std::string& AddressText, TGeocodeFields Fields) override {
    TGeocodingResult Result = erOtherProblem;
    try {
      const std::string Url = geocoding::ServiceUrl("address=" + URLEncode(AddressText));
      pugi::xml_document Document;
      geocoding::FetchAnswer(Url, Document);
      const pugi::xml_node Root = Document.document_element();

      const geocoding::TFoundNode Status = geocoding::FindTextNode(Root, "status");
      if (!Status) return Result;
      Fields.LocationType = ltNotInitialize;
      Result = geocoding::StatusResult(Status.Text());
      if (Result != erOk) return Result;

      // Each search starts again at the root: the first match in document order is
      // the first result's location, listed before its viewport and bounds.
      auto ReadCoordinate = [&](std::string_view Name) {
        const geocoding::TFoundNode Node = geocoding::FindTextNode(Root, Name);
        if (!Node) return 0.0;
        try {
          return platform::StrToFloat(Node.Text(), '.');
        } catch (const std::exception&) {
          return 0.0;
        }
      };
      // A coordinate that is missing or no number reads as 0; one that is a number
      // off the globe makes the answer no result.
      const double Latitude = ReadCoordinate("lat");
      const double Longitude = ReadCoordinate("lng");
      if (!geocoding::IsPlaceLocation(Latitude, Longitude)) return erOtherProblem;
      Fields.Latitude = Latitude;
      Fields.Longitude = Longitude;
      const geocoding::TFoundNode LocationType = geocoding::FindTextNode(Root, "location_type");
      Fields.LocationType = LocationType ? LocationTypeOf(LocationType.Text()) : ltNotInitialize;
    } catch (...) {
      // Every failure of the exchange is reported as a result code, never raised.
      Result = erOtherProblem;
    }
    return Result;
  }

  TGeocodingResult Reverse(double Latitude, double Longitude, TOrvistaAddress& Address) override {
    TGeocodingResult Result = erOtherProblem;
    try {
      const std::string Url = geocoding::ServiceUrl(
          "latlng=" + URLEncode(FormatGeneral(Latitude) + "," + FormatGeneral(Longitude)));
      pugi::xml_document Document;
      geocoding::FetchAnswer(Url, Document);
      const pugi::xml_node Root = Document.document_element();

      const geocoding::TFoundNode Status = geocoding::FindAnyNode(Root, "status");
      if (!Status) return Result;
      Result = geocoding::StatusResult(Status.Text());
      if (Result != erOk) return Result;

      std::string Formatted;
      if (const geocoding::TFoundNode Node = geocoding::FindAnyNode(Root, "formatted_address")) {
        try {
          Formatted = Node.Text();
        } catch (const std::exception&) {
          Formatted.clear();
        }
      }
      Address.SetFormattedAddress(Formatted);

      const geocoding::TFoundNode First = geocoding::FindAnyNode(Root, "result");
      Address.SetStreet({});
      Address.SetStreetNumber({});
      Address.SetCity({});
      Address.SetRegion({});
      Address.SetPostalCode({});
      Address.SetCountry({});
      Address.SetCountryCode({});
      Address.SetState({});
      for (pugi::xml_node Child = First.Element().first_child(); Child;
           Child = Child.next_sibling()) {
        if (Child.type() != pugi::node_element) continue;
        try {
          ReadComponent(Child, Address);
        } catch (const std::exception&) {
          // A malformed component is skipped; the others are still read.
        }
      }
    } catch (...) {
      // Every failure of the exchange is reported as a result code, never raised.
      Result = erOtherProblem;
    }
    return Result;
  }
};

} // namespace

std::unique_ptr<TGeocodingService> MakeGoogleGeocoding(const platform::TSettings&) {
  return std::make_unique<TGoogleGeocoding>();
}

} // namespace orvista::services
