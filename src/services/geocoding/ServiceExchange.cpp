/*
 * Carries one request to the geocoding web service and back. A caller builds the address with
 * ServiceUrl, passes it to FetchAnswer to get a parsed document, and maps the status text found
 * there with StatusResult. Transport and parse failures are raised as exceptions, while a status
 * the service itself reports becomes a result code.
 */
#include "services/geocoding/ServiceExchange.h"

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/platform/HttpClient.h"
#include "orvista/platform/Settings.h"
#include "orvista/platform/SysUtils.h"

namespace orvista::geocoding {

std::string ServiceUrl(std::string_view Query) {
  std::string Url = platform::Settings()->GeocodingEndpoint;
  // "http://host/" and "http://host" name the same endpoint.
  while (!Url.empty() && Url.back() == '/')
    Url.pop_back();
  Url += "/maps/api/geocode/xml?";
  Url += Query;
  Url += "&sensor=false";
  if (const std::string& Key = platform::Settings()->ServicesApiKey; !Key.empty())
    Url += "&key=" + URLEncode(Key);
  return Url;
}

void FetchAnswer(const std::string& Url, pugi::xml_document& Document) {
  platform::THttpGetOptions Options;
  Options.UserAgent = "Orvista";
  const platform::THttpResult Reply = platform::HttpGet(Url, Options);
  // The messages name no URL: it may carry a key.
  if (!Reply.Reached)
    throw platform::Exception("Geocoding service not reached: " + Reply.ErrorMessage);
  // Tested after Reached, since only a service that answered has a status to report.
  if (!Reply.Succeeded())
    throw platform::Exception("Geocoding service answered HTTP " +
                              platform::IntToStr(Reply.Status));
  const pugi::xml_parse_result Parsed = Document.load_buffer(Reply.Body.data(), Reply.Body.size());
  // A parse that leaves no root element is refused as well.
  if (!Parsed || !Document.document_element())
    throw platform::Exception(std::string("Geocoding answer is not XML: ") + Parsed.description());
}

TGeocodingResult StatusResult(std::string_view Status) {
  struct TEntry {
    std::string_view Text;
    TGeocodingResult Result;
  };
  static constexpr TEntry Table[] = {
      {"OK", erOk},
      {"ZERO_RESULTS", erZeroResults},
      {"OVER_QUERY_LIMIT", erOverQueryLimit},
      {"REQUEST_DENIED", erRequestDenied},
      {"INVALID_REQUEST", erInvalidRequest},
  };
  for (const TEntry& Entry : Table)
    if (Entry.Text == Status) return Entry.Result;
  // An empty status or a lower-case "ok" ends here too.
  return erOtherProblem;
}

std::string VersionText(int32_t Packed) {
  const auto Bits = static_cast<uint32_t>(Packed);
  std::string Text;
  for (int Shift = 24; Shift >= 0; Shift -= 8) {
    // Text is empty only before the first part, as even a zero adds a digit.
    if (!Text.empty()) Text += '.';
    Text += platform::IntToStr((Bits >> Shift) & 0xFF);
  }
  return Text;
}

} // namespace orvista::geocoding
