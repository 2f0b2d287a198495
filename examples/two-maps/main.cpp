// Two maps on one page: an overview of France and a detail map beside it. Each click
// on the overview moves the detail map to the clicked place.
//
//   orvista-example-two-maps     serves http://127.0.0.1:8080/ until Ctrl-C
//
// The first line printed is the page's URL (ORVISTA_HOST_PORT=0 picks a free
// port); then one line per move of the detail map.
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaCommonFunctions.h" // ConvertCoordinateToString
#include "orvista/platform/HttpServer.h"

using namespace orvista;

// Sessions run in parallel; their lines must not interleave.
void Print(const std::string& Line) {
  static std::mutex Mutex;
  std::lock_guard Lock(Mutex);
  std::cout << Line << std::endl;
}

std::unique_ptr<platform::TIWForm> BuildPage(platform::TIWApplication*) {
  auto Form = std::make_unique<platform::TIWForm>();
  Form->SetTitle("Overview and detail");
  // A form holds as many maps as it wants, each under its own HTML name.
  auto* Overview = new TOrvista(Form.get());
  Overview->SetName("OVERVIEW");
  Overview->SetWidth(400);
  Overview->SetHeight(400);
  Overview->MapOptions()->SetDefaultLatitude(46.6);
  Overview->MapOptions()->SetDefaultLongitude(2.4);
  Overview->MapOptions()->SetZoomMap(5);

  auto* Detail = new TOrvista(Form.get());
  Detail->SetName("DETAIL");
  Detail->SetLeft(410);
  Detail->SetWidth(600);
  Detail->SetHeight(400);
  Detail->MapOptions()->SetDefaultLatitude(48.8566);
  Detail->MapOptions()->SetDefaultLongitude(2.3522);
  Detail->MapOptions()->SetZoomMap(12);

  // The overview's handler commands the detail map: the pan goes to the detail map
  // with the answer to the overview's click.
  Overview->OnAsyncMapClick = [Detail](TObject*, TStrings*, double Latitude, double Longitude,
                                       int32_t, int32_t, TMouseButton) {
    Detail->MapPanTo(Latitude, Longitude);
    Print("detail moved to " + ConvertCoordinateToString(Latitude) + "," +
          ConvertCoordinateToString(Longitude));
  };
  return Form;
}

int main() {
  platform::THttpServer Server(BuildPage);
  Server.Start();
  std::cout << Server.Url() << std::endl;
  Server.Run();
}
