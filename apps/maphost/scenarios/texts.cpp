// "texts": texts that need every escape a script string has, on their way from the
// server to the page and back. The model's one marker carries every control
// character; a map click makes the server re-title it, add a marker titled like a
// reverse-geocoded address and open that marker's info window with the address.
// Every event is logged, so a marker click reports the title the browser holds.
#include <string>

#include "Scenario.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/platform/IWHTMLTag.h"

namespace {
using orvista::TObject;
using orvista::TOrvista;
using orvista::TStrings;

// "ctl:" U+0001 ... U+001F, U+007F, U+2028, U+2029 ":end" (the browser test builds
// the same text).
std::string EveryControl() {
  std::string Text = "ctl:";
  for (char C = 1; C < 0x20; ++C)
    Text += C;
  Text += "\x7F\xE2\x80\xA8\xE2\x80\xA9:end";
  return Text;
}

// An address as a geocoding service might return it, with a stray control character.
constexpr const char* kAddress =
    "Rue de l'\xC3\x89glise 12\x01, 75004 Paris \xE2\x80\x94 "
    "\xC2\xAB\xC3\x8Ele\xC2\xBB \"N-D\" </script> C:\\ \xF0\x9F\x97\xBA\t|";

maphost::TScenarioRegistrar Texts("texts", [](maphost::TScenarioContext& C) {
  C.LogEveryEvent();
  C.Map->MapOptions()->SetDefaultLatitude(48.853);
  C.Map->MapOptions()->SetDefaultLongitude(2.3499);
  C.Map->Markers()->Add(48.853, 2.3499, EveryControl());
  auto Logged = C.Map->OnAsyncMapClick;
  TOrvista* Map = C.Map;
  C.Map->OnAsyncMapClick = [Logged, Map](TObject* Sender, TStrings* Params, double Lat, double Lon,
                                         int32_t X, int32_t Y, orvista::TMouseButton Button) {
    Logged(Sender, Params, Lat, Lon, X, Y, Button);
    Map->Markers()->GetItem(0)->SetTitle("again " + EveryControl());
    Map->Markers()->Add(48.8606, 2.3376, kAddress);
    std::string Html = "<b>";
    orvista::platform::AppendEscapedText(Html, kAddress);
    Map->OpenMarkerInfoWindowHtml(1, Html + "</b>");
  };
});
} // namespace
