// Geocoding service answers as any service (or anyone between) may send them: both
// components read an arbitrary body, served on loopback, into a result
// code and their result fields, and never raise. The node searches also run on the
// parsed document directly, so a deep or odd tree is walked without the exchange.
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/CannedAnswerService.h"
#include "orvista/IWOrvistaGeocoding.h"
#include "orvista/IWOrvistaReverseGeocoding.h"
#include "orvista/platform/Settings.h"
#include "services/geocoding/NodeSearch.h"

namespace {
// The service, started once, with the geocoding endpoint pointed at it.
fuzz::TCannedAnswerService& Service() {
  static fuzz::TCannedAnswerService* Started = [] {
    auto* Fresh = new fuzz::TCannedAnswerService("application/xml");
    orvista::platform::TSettings Settings = *orvista::platform::Settings();
    Settings.GeocodingEndpoint = Fresh->BaseUrl();
    orvista::platform::SetSettings(Settings);
    return Fresh;
  }();
  return *Started;
}

bool IsResult(orvista::TGeocodingResult Result) {
  return Result >= orvista::erOk && Result <= orvista::erOtherProblem;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Body(reinterpret_cast<const char*>(Data), Size);
  Service().SetBody(Body);

  pugi::xml_document Document;
  if (Document.load_buffer(Body.data(), Body.size())) {
    for (const char* Name : {"status", "lat", "location_type", "result", "formatted_address"}) {
      try {
        if (auto Found = orvista::geocoding::FindTextNode(Document.document_element(), Name))
          (void)Found.Text();
        if (auto Found = orvista::geocoding::FindAnyNode(Document.document_element(), Name))
          (void)Found.Text();
      } catch (const orvista::Exception&) {
        // An element that holds more than one text has no text to give.
      }
    }
  }

  orvista::TOrvistaGeocoding Geocoding(nullptr);
  Geocoding.SetAddress("Main Street 1");
  if (!IsResult(Geocoding.LaunchGeocoding())) std::abort();
  orvista::TOrvistaReverseGeocoding Reverse(nullptr);
  if (!IsResult(Reverse.LaunchReverseGeocoding())) std::abort();
  return 0;
}
