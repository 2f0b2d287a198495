// A map with a marker for each place of a list, labelled with its name.
//
//   orvista-example-markers     serves http://127.0.0.1:8080/ until Ctrl-C
//
// The host's address and port come from ORVISTA_HOST_ADDRESS and ORVISTA_HOST_PORT
// (0 picks a free port); the first line printed is the page's URL.
#include <iostream>
#include <memory>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/platform/HttpServer.h"

using namespace orvista;

struct TPlace {
  const char* Name;
  double Latitude;
  double Longitude;
};

constexpr TPlace Places[] = {
    {"Eiffel Tower", 48.85837, 2.294481},     {"Louvre", 48.860611, 2.337644},
    {"Notre-Dame", 48.852968, 2.349902},      {"Sacre-Coeur", 48.886705, 2.343104},
    {"Arc de Triomphe", 48.873792, 2.295028},
};

// One page per browser session: a form holding the map.
std::unique_ptr<platform::TIWForm> BuildPage(platform::TIWApplication*) {
  auto Form = std::make_unique<platform::TIWForm>();
  Form->SetTitle("Places");
  auto* Map = new TOrvista(Form.get()); // owned by the form
  Map->SetName("MAP1");
  Map->SetWidth(800);
  Map->SetHeight(500);
  Map->MapOptions()->SetDefaultLatitude(48.866);
  Map->MapOptions()->SetDefaultLongitude(2.32);
  Map->MapOptions()->SetZoomMap(13);
  for (const TPlace& Place : Places) {
    TMarker* Marker = Map->Markers()->Add();
    Marker->SetLatitude(Place.Latitude);
    Marker->SetLongitude(Place.Longitude);
    Marker->SetTitle(Place.Name);
    Marker->SetDraggable(false);
    Marker->MapLabel()->SetText(Place.Name);
  }
  // The model's markers are created in the browser once the map has loaded; the
  // event only has to be assigned for that.
  Map->OnAsyncDownloadFinish = [](TObject*, TStrings*) {};
  return Form;
}

int main() {
  try {
    platform::THttpServer Server(BuildPage); // refuses settings it cannot use
    Server.Start();                          // EHostStartError when it cannot listen
    std::cout << Server.Url() << std::endl;
    Server.Run(); // until SIGINT or SIGTERM
  } catch (const std::exception& Error) {
    std::cerr << "cannot start the host: " << Error.what() << '\n';
    return 2;
  }
}
