// Click the map to add a marker there; click a marker to open its info window;
// drag a marker and the server prints where it went.
//
//   orvista-example-click-markers     serves http://127.0.0.1:8080/ until Ctrl-C
//
// The first line printed is the page's URL (ORVISTA_HOST_PORT=0 picks a free
// port); then one line per marker added, opened or dragged.
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaCommonFunctions.h" // ConvertCoordinateToString
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/platform/HttpServer.h"
#include "orvista/platform/IWHTMLTag.h" // AppendEscapedText

using namespace orvista;

// Sessions run in parallel; their lines must not interleave.
void Print(const std::string& Line) {
  static std::mutex Mutex;
  std::lock_guard Lock(Mutex);
  std::cout << Line << std::endl;
}

std::string Position(double Latitude, double Longitude) {
  return ConvertCoordinateToString(Latitude) + "," + ConvertCoordinateToString(Longitude);
}

// Info windows show HTML: text placed in them is escaped.
std::string EscapeHtml(const std::string& Text) {
  std::string Out;
  platform::AppendEscapedText(Out, Text);
  return Out;
}

std::unique_ptr<platform::TIWForm> BuildPage(platform::TIWApplication*) {
  auto Form = std::make_unique<platform::TIWForm>();
  Form->SetTitle("Click to add markers");
  auto* Map = new TOrvista(Form.get());
  Map->SetName("MAP1");
  Map->SetWidth(800);
  Map->SetHeight(500);

  // Calls on the control inside an event go to the browser with its answer.
  Map->OnAsyncMapClick = [Map](TObject*, TStrings*, double Latitude, double Longitude, int32_t,
                               int32_t, TMouseButton) {
    int Number = Map->Markers()->Count() + 1;
    TMarker* Marker = Map->Markers()->Add(Latitude, Longitude, "Marker " + std::to_string(Number),
                                          "", true, true, true, false, false, 0);
    Print("added " + Marker->Title() + " at " + Position(Latitude, Longitude));
  };
  Map->OnAsyncMarkerClick = [Map](TObject*, TStrings*, const std::string& Title, int32_t Id,
                                  double Latitude, double Longitude, TMouseButton) {
    Map->OpenMarkerInfoWindowHtml(Id, "<b>" + EscapeHtml(Title) + "</b><br>" +
                                          Position(Latitude, Longitude));
    Print("opened " + Title);
  };
  Map->OnAsyncMarkerDragEnd = [](TObject*, TStrings*, const std::string& Title, int32_t,
                                 double Latitude, double Longitude) {
    Print("dragged " + Title + " to " + Position(Latitude, Longitude));
  };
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
