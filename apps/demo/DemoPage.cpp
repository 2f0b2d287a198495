/*
 * Assembles the controls of one session's page under a single form and connects them with lambdas.
 * The button callbacks reach the map, the log and the text boxes through a shared state object,
 * whose pointers are filled in as the controls are created. Map events are first tapped for the
 * log. Then the click, error, drag-end and marker-click handlers wrap the tapped ones, while the
 * overlay and edit handlers replace them, so the order of the assignments matters. The helpers
 * above the builder turn events, result codes and exceptions into log lines and put the sample
 * sights and shapes into the map's model.
 */
#include "DemoPage.h"

#include "DemoFleet.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "DemoControls.h"
#include "DemoData.h"
#include "DemoPoints.h"
#include "EventTap.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaControls.h"
#include "orvista/IWOrvistaDirections.h"
#include "orvista/IWOrvistaDrawing.h"
#include "orvista/IWOrvistaGeocoding.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"
#include "orvista/IWOrvistaReverseGeocoding.h"
#include "orvista/platform/IWHTMLTag.h"
#include "orvista/platform/Settings.h"

namespace demo {

using namespace orvista;

namespace {
// The command bar's buttons start at 10 and are 28 high, so they end at 38 and leave 10 pixels
// above the map and the log.
constexpr int kTop = 48;
constexpr int kMapWidth = 760;
constexpr int kMapHeight = 540;

// Text placed into HTML shows as text: a marker's title comes from the browser,
// and whatever markup it holds must not become part of the page.
std::string HtmlText(std::string_view Text) {
  std::string Out;
  orvista::platform::AppendEscapedText(Out, Text);
  return Out;
}

// One log line from an event and its named arguments.
std::string Describe(std::string_view Event, std::initializer_list<apps::TEventField> Fields) {
  // An event E with Latitude 48.85 and X 12 becomes: E  Latitude=48.850000  X=12. Two spaces set
  // the fields apart, and strings stand in quotes so that an empty one still shows.
  std::string Line(Event);
  for (const auto& [Name, Value] : Fields) {
    Line += "  ";
    Line += Name;
    Line += '=';
    if (auto* Text = std::get_if<std::string>(&Value)) {
      Line += '"';
      Line += *Text;
      Line += '"';
    } else if (auto* Number = std::get_if<double>(&Value)) {
      // Six decimals of a degree of latitude are about 0.1 m. snprintf cuts a number too long for
      // the buffer instead of writing past it.
      char Buffer[32];
      std::snprintf(Buffer, sizeof Buffer, "%.6f", *Number);
      Line += Buffer;
    } else if (auto* Integer = std::get_if<int64_t>(&Value)) {
      Line += std::to_string(*Integer);
    } else {
      // Whatever is left must be a bool: std::get throws std::bad_variant_access for another type,
      // so a type added to the variant needs its own branch above.
      Line += std::get<bool>(Value) ? "true" : "false";
    }
  }
  return Line;
}

// The enum value is the index into Texts, so the texts must stay in the order of TGeocodingResult.
// A value above erOtherProblem has no text and gives "?".
const char* GeocodingResultText(TGeocodingResult Result) {
  static const char* Texts[] = {"OK",
                                "no result",
                                "over the query limit",
                                "request denied",
                                "invalid request",
                                "other problem (service unreachable?)"};
  return Result <= erOtherProblem ? Texts[Result] : "?";
}

// A failure as one line that fits the log box; the full text goes to the server's
// log (standard error).
std::string FailureLine(std::string_view What, std::string_view Detail) {
  std::cerr << "orvista-demo: " << What << " failed: " << Detail << std::endl;
  // Keeps the first line only. Without a line break find_first_of returns npos, and substr then
  // takes the whole text.
  std::string Cause(Detail.substr(0, Detail.find_first_of("\r\n")));
  // rfind from position 0 can match only at the start, so this is a prefix test; the same words
  // later in the text change nothing.
  if (Cause.rfind("Cannot open URL ", 0) == 0) Cause = "service unreachable";
  constexpr size_t kMost = 56;
  if (Cause.size() > kMost) {
    // The limit counts bytes, not characters. If a two-byte letter fills bytes 55 and 56, byte 56
    // is a continuation byte, so Cut steps back to 55 and the letter is dropped whole. Cutting at
    // 56 would leave half of it and make the log line invalid UTF-8.
    size_t Cut = kMost;
    while (Cut > 0 && (static_cast<unsigned char>(Cause[Cut]) & 0xC0) == 0x80)
      --Cut; // not inside a UTF-8 sequence
    // The appended bytes are the UTF-8 form of the ellipsis, so a shortened cause can reach 59
    // bytes, with What and the colon on top.
    Cause = Cause.substr(0, Cut) + "\xE2\x80\xA6";
  }
  return std::string(What) + ": " + Cause;
}

const char* ErrorTypeText(TErrorType Error) {
  switch (Error) {
  case etNotValidMarker:
    return "the browser has no such overlay";
  case etStreetViewUnknownError:
    return "street view failed";
  case etStreetViewNoResults:
    return "no street view here";
  case etJavascriptError:
    return "a script error in the page";
  default:
    return "the map reported a problem";
  }
}

// Everything one session's page holds, owned by its form.
class TDemoState : public TComponent {
public:
  using TComponent::TComponent;
  // These pointers are null until BuildDemoPage sets them. The command bar's buttons are created
  // before the map, so their lambdas capture the state object and read Map at the click; capturing
  // the pointer's value at that point would keep a null.
  TOrvista* Map = nullptr;
  TDemoLog* Log = nullptr;
  TDemoEdit* Address = nullptr;
  TDemoEdit* Destination = nullptr;
  TOrvistaGeocoding* Geocoding = nullptr;
  TOrvistaReverseGeocoding* Reverse = nullptr;
  // Applies to left clicks only; a right click looks up the address whatever this says.
  bool AddOnClick = true;
  bool Bouncing = false;
  // Runs from 0 to 3 and is cast to TMapType. Only the Map type button changes it, so it counts
  // that button's presses and does not follow the map's type if that is set elsewhere.
  int MapTypeIndex = 0;
};

// The form is passed as the owner, which is why no pointer is returned. Width is needed here as
// well as in the caller's position step, and the two must agree or the buttons overlap.
void AddButton(platform::TIWForm* Form, const char* Name, const char* Caption, int Left, int Top,
               int Width, std::function<void()> OnClick) {
  auto* Button = new TDemoButton(Form, Caption, std::move(OnClick));
  Button->SetName(Name);
  Button->SetLeft(Left);
  Button->SetTop(Top);
  Button->SetWidth(Width);
  Button->SetHeight(28);
}

// Called on a new map, so these markers come first in the list: the Eiffel Tower is marker 0, the
// one the bounce button acts on.
void AddModelMarkers(TOrvista* Map) {
  struct TSight {
    double Latitude, Longitude;
    const char* Title;
    const char* Label;
  };
  const TSight Sights[] = {{48.85837, 2.294481, "Eiffel Tower", "Tour Eiffel"},
                           {48.860611, 2.337644, "Louvre", "Louvre"},
                           {48.852968, 2.349902, "Notre-Dame", "Notre-Dame"},
                           {48.873792, 2.295028, "Arc de Triomphe", "Arc"}};
  for (const auto& Sight : Sights) {
    TMarker* Marker = Map->Markers()->Add(Sight.Latitude, Sight.Longitude, Sight.Title);
    Marker->SetDraggable(true); // at form creation this only stores the value
    Marker->MapLabel()->SetText(Sight.Label);
  }
}
// A walk along the Seine with arrows, and a circle and a rectangle around two sights.
void AddModelShapes(TOrvista* Map) {
  // This is polyline 0, the one that the Edit route button looks up by index.
  TPolyline* Walk = Map->Polylines()->Add()->Polyline();
  const double Points[][2] = {{48.85837, 2.294481},
                              {48.86128, 2.30930},
                              {48.86330, 2.31850},
                              {48.86120, 2.33380},
                              {48.85700, 2.34710}};
  for (const auto& P : Points)
    Walk->Path()->Add(P[0], P[1]);
  Walk->SetColor(0xC06000);
  Walk->SetWidth(4);
  TSymbol* Arrow = Walk->Icons()->Add();
  Arrow->SetSymbolType(stForwardClosedArrow);
  Arrow->SetRepeatType(dtPixels);
  Arrow->SetRepeatValue(80);

  // The circle is described by centre and radius, here 350 m around the Louvre marker's position;
  // the rectangle below is described by two opposite corners instead.
  TMapPolygon* Around = Map->Polygons()->Add()->Polygon();
  Around->SetPolygonType(ptCircle);
  Around->Center()->SetLatitude(48.860611);
  Around->Center()->SetLongitude(2.337644);
  Around->SetRadius(350);
  TMapPolygon* Box = Map->Polygons()->Add()->Polygon();
  Box->SetPolygonType(ptRectangle);
  // The corners enclose the Arc de Triomphe marker: its latitude 48.873792 lies between 48.8715
  // and 48.8760, its longitude 2.295028 between 2.2910 and 2.2990.
  Box->Bounds()->NorthEast()->SetLatitude(48.8760);
  Box->Bounds()->NorthEast()->SetLongitude(2.2990);
  Box->Bounds()->SouthWest()->SetLatitude(48.8715);
  Box->Bounds()->SouthWest()->SetLongitude(2.2910);
  Box->SetBackgroundColor(0x00A000);
  Box->SetBorderColor(0x006000);
}
} // namespace

// Session is used only to get the handle for the live fleet. The lambdas hold raw pointers to the
// controls, so they must not be called once the form is gone.
std::unique_ptr<platform::TIWForm> BuildDemoPage(platform::TIWApplication* Session) {
  auto Form = std::make_unique<platform::TIWForm>();
  Form->SetTitle("Orvista demo");
  platform::TIWForm* F = Form.get();
  // Created first so that it goes last: the map's handlers use it.
  auto* State = new TDemoState(F);

  // The command bar above the map, created before it so that Tab reaches it first.
  int X = 10;
  // Returns the left edge for a button of this width and moves X past it with a gap of 6: widths
  // 100, 130 and 100 give 10, 116 and 252. X is captured by reference, so setting it starts a new
  // row.
  auto Next = [&X](int Width) {
    int Left = X;
    X += Width + 6;
    return Left;
  };
  AddButton(F, "BTNPAN", "Pan to Paris", Next(100), 10, 100,
            [State] { State->Map->MapPanTo(48.85904, 2.294297); });
  AddButton(F, "BTNZOOMTO", "Zoom to France", Next(130), 10, 130, [State] {
    TBounds France;
    France.NorthEast()->SetLatitude(51.1);
    France.NorthEast()->SetLongitude(8.2);
    France.SouthWest()->SetLatitude(42.3);
    France.SouthWest()->SetLongitude(-4.8);
    State->Map->MapZoomTo(&France);
  });
  AddButton(F, "BTNBOUNDS", "Get bounds", Next(100), 10, 100,
            [State] { State->Map->GetMapBounds(); });
  AddButton(F, "BTNTYPE", "Map type", Next(80), 10, 80, [State] {
    // The index starts at 0, so the presses select 1, 2, 3, 0 and so on. The log line reads the
    // type back from the options, not from the index.
    State->MapTypeIndex = (State->MapTypeIndex + 1) % 4;
    State->Map->MapOptions()->SetMapType(static_cast<TMapType>(State->MapTypeIndex));
    State->Log->Add(std::string("Map type is now ") +
                    std::string(MapTypeScriptName(State->Map->MapOptions()->MapType())));
  });
  AddButton(F, "BTNTRAFFIC", "Traffic", Next(70), 10, 70, [State] {
    TMapOptions* O = State->Map->MapOptions();
    O->SetShowTraffic(!O->ShowTraffic());
  });
  AddButton(F, "BTNBIKE", "Bicycling", Next(80), 10, 80, [State] {
    TMapOptions* O = State->Map->MapOptions();
    O->SetShowBicycling(!O->ShowBicycling());
  });
  // The local maps engine has no panoramas (it can only answer "no street view
  // here"), so street view is offered only on Google's Maps JavaScript API.
  if (!platform::Settings()->MapsEndpoint.empty()) {
    AddButton(F, "BTNSTREET", "Street view", Next(90), 10, 90,
              [State] { State->Map->SwitchToStreetView(); });
    AddButton(F, "BTNMAP", "Back to map", Next(100), 10, 100,
              [State] { State->Map->SwitchToMap(); });
  }

  auto* Map = new TOrvista(F);
  Map->SetName("MAP1");
  Map->SetLeft(10);
  Map->SetTop(kTop);
  Map->SetWidth(kMapWidth);
  Map->SetHeight(kMapHeight);
  Map->MapOptions()->SetZoomMap(13);
  State->Map = Map;
  AddModelMarkers(Map);
  AddModelShapes(Map);

  auto* Log = new TDemoLog(F);
  Log->SetName("EVENTLOG");
  Log->SetLeft(kMapWidth + 20);
  Log->SetTop(kTop);
  Log->SetWidth(420);
  Log->SetHeight(kMapHeight);
  State->Log = Log;

  // Both services belong to the state object, not directly to the form, so they last as long as
  // the state that the handlers reach them through.
  State->Geocoding = new TOrvistaGeocoding(State);
  State->Reverse = new TOrvistaReverseGeocoding(State);

  // Every event goes to the log; a few also act.
  apps::TapEveryEvent(
      *Map, [Log](std::string_view Event, std::initializer_list<apps::TEventField> Fields) {
        Log->Add(Describe(Event, Fields));
      });
  // These two calls follow the tap because the tap assigns every event of the map and would
  // replace a handler set before it.
  AddDemoPoints(*Map, [Log](const std::string& Line) { Log->Add(Line); });
  AddDemoData(*Map, [Log](const std::string& Line) { Log->Add(Line); });
  // The current handler is copied first and called from the new one, which keeps the tap's log
  // line; a plain assignment would lose it. It is called without a test for an empty handler, so
  // the tap must already have run. The same pattern serves the error, drag-end and marker-click
  // events below.
  auto LogClick = Map->OnAsyncMapClick;
  Map->OnAsyncMapClick = [State, LogClick](TObject* Sender, TStrings* Params, double Lat,
                                           double Lon, int32_t X, int32_t Y, TMouseButton B) {
    LogClick(Sender, Params, Lat, Lon, X, Y, B);
    if (State->AddOnClick && B == mbLeft) {
      TMarkers* Markers = State->Map->Markers();
      // The count before the addition is the new marker's index. With just the four sights on the
      // map the first click gives "Clicked 4", and the same 4 goes along as the last argument.
      // Deleting the last marker frees its number for the next click.
      int Index = Markers->Count();
      // The full Add creates the marker in the browser with this callback's answer.
      Markers->Add(Lat, Lon, "Clicked " + std::to_string(Index), "", true, true, true, false, true,
                   Index);
    }
    if (B == mbRight) {
      // The lookup finishes within this callback: the address is read right after the launch
      // returns, and only for erOk.
      State->Reverse->SetLatitude(Lat);
      State->Reverse->SetLongitude(Lon);
      TGeocodingResult Result = State->Reverse->LaunchReverseGeocoding();
      if (Result == erOk)
        State->Log->Add("Address here: " + State->Reverse->ResultAddress()->FormattedAddress());
      else
        State->Log->Add(std::string("Reverse geocoding: ") + GeocodingResultText(Result));
    }
  };
  // The error event's code, said in words.
  auto LogError = Map->OnAsyncOrvistaError;
  Map->OnAsyncOrvistaError = [State, LogError](TObject* Sender, TStrings* Params, TErrorType E) {
    LogError(Sender, Params, E);
    State->Log->Add(std::string("Map: ") + ErrorTypeText(E));
  };
  // A dragged marker keeps its new place in the model, so a new page shows it there.
  auto LogDragEnd = Map->OnAsyncMarkerDragEnd;
  Map->OnAsyncMarkerDragEnd = [State, LogDragEnd](TObject* Sender, TStrings* Params,
                                                  const std::string& Title, int32_t Id, double Lat,
                                                  double Lon) {
    LogDragEnd(Sender, Params, Title, Id, Lat, Lon);
    TMarkers* Markers = State->Map->Markers();
    // Id arrives with the event and serves as an index into the list. An Id outside the list, such
    // as that of a marker deleted in the meantime, is logged but changes nothing.
    if (Id >= 0 && Id < Markers->Count()) {
      Markers->GetItem(Id)->SetLatitude(Lat);
      Markers->GetItem(Id)->SetLongitude(Lon);
    }
  };
  auto LogMarkerClick = Map->OnAsyncMarkerClick;
  Map->OnAsyncMarkerClick = [State, LogMarkerClick](TObject* Sender, TStrings* Params,
                                                    const std::string& Title, int32_t Id,
                                                    double Lat, double Lon, TMouseButton B) {
    LogMarkerClick(Sender, Params, Title, Id, Lat, Lon, B);
    // The longest valid position, -90.00000, -180.00000, takes 21 characters.
    char Position[64];
    std::snprintf(Position, sizeof Position, "%.5f, %.5f", Lat, Lon);
    // The title is the one part that can hold markup, so it alone is escaped; the position and the
    // Id are made from numbers here.
    State->Map->OpenMarkerInfoWindowHtml(Id, "<b>" + HtmlText(Title) + "</b><br>" + Position +
                                                 "<br><i>marker " + std::to_string(Id) + "</i>");
  };

  // The marker bar below the map.
  const int Bottom = kTop + kMapHeight + 10;
  // Starts the row again at the left edge. The rows stand 38 apart, a 28 high button and a gap of
  // 10: 598 for this one, then 636 and 674.
  X = 10;
  AddButton(F, "BTNDELMARKER", "Delete last marker", Next(140), Bottom, 140, [State] {
    // Takes whichever marker is last, be it a sight, a clicked one or a vehicle, and does nothing
    // on an empty list.
    TMarkers* Markers = State->Map->Markers();
    if (Markers->Count() > 0) Markers->Delete(Markers->Count() - 1);
  });
  AddButton(F, "BTNBOUNCE", "Bounce first marker", Next(150), Bottom, 150, [State] {
    // The flag is the page's own record of the animation, flipped before the call so that it names
    // the state now wanted.
    State->Bouncing = !State->Bouncing;
    if (State->Bouncing)
      State->Map->StartMarkerBounceAnimation(0);
    else
      State->Map->StopMarkerBounceAnimation(0);
  });
  AddButton(F, "BTNPANBY", "Pan by 100 px", Next(110), Bottom, 110,
            [State] { State->Map->MapPanBy(100, 0); });
  AddButton(F, "BTNSCALE", "Scale bar", Next(90), Bottom, 90, [State] {
    TScaleControl* Scale = State->Map->ControlsOptions()->ScaleControl();
    Scale->SetVisible(!Scale->Visible());
  });
  AddButton(F, "BTNCLICKADD", "Toggle: click adds marker", Next(190), Bottom, 190, [State] {
    State->AddOnClick = !State->AddOnClick;
    State->Log->Add(State->AddOnClick ? "A click now adds a marker" : "A click adds nothing now");
  });

  // Geocoding and directions.
  const int Services = Bottom + 38;
  auto* Address = new TDemoEdit(F, "An address, e.g. Champs-Elysees, Paris");
  Address->SetName("ADDRESS");
  Address->SetLeft(10);
  Address->SetTop(Services);
  Address->SetWidth(300);
  Address->SetHeight(28);
  State->Address = Address;
  // The address box ends at 310, so the row goes on at 320. The find button moves X to 436, which
  // becomes the left edge of the destination box.
  X = 320;
  AddButton(F, "BTNGEOCODE", "Find address", Next(110), Services, 110, [State] {
    State->Geocoding->SetAddress(State->Address->Text());
    TGeocodingResult Result = State->Geocoding->LaunchGeocoding();
    if (Result == erOk) {
      State->Log->Add("Found: " + FormatGeneral(State->Geocoding->ResultLatitude()) + ", " +
                      FormatGeneral(State->Geocoding->ResultLongitude()));
      State->Map->MapPanTo(State->Geocoding->ResultLatitude(), State->Geocoding->ResultLongitude());
    } else {
      State->Log->Add(std::string("Geocoding: ") + GeocodingResultText(Result));
    }
  });
  auto* Destination = new TDemoEdit(F, "Route to (e.g. Louvre, Paris)");
  Destination->SetName("DESTINATION");
  Destination->SetLeft(X);
  Destination->SetTop(Services);
  Destination->SetWidth(220);
  Destination->SetHeight(28);
  State->Destination = Destination;
  // The box was placed without Next, so its width of 220 and the usual gap of 6 are added by hand.
  X += 226;
  AddButton(F, "BTNROUTE", "Route from address", Next(150), Services, 150, [State] {
    const std::string& From = State->Address->Text();
    const std::string& To = State->Destination->Text();
    // The route is requested twice: this call shows it on the map, and GetDirections fills
    // Directions() on the server so that the steps can be logged. This call stands outside the
    // try, so an exception from it is not turned into a log line here.
    State->Map->RenderDirections(From, To, tmDriving, false, false, nullptr, false);
    try {
      State->Map->GetDirections(From, To, false, tmDriving, usMetric, lnDefault, true, false, false,
                                nullptr, false);
      // Must come before FillDirectionList, which is asked for route 0 and so needs at least one
      // route.
      if (State->Map->Directions()->Count() == 0) {
        State->Log->Add("Directions: no route");
        return;
      }
      TStringList Steps;
      State->Map->FillDirectionList(&Steps, 0);
      // The steps go in from last to first and the heading after them, so reading from the newest
      // line back gives the heading, then step 1, step 2 and so on.
      for (int I = Steps.Count() - 1; I >= 0; --I)
        State->Log->Add("  " + Steps[I]);
      State->Log->Add("Directions, " + std::to_string(Steps.Count()) + " steps:");
    } catch (const std::exception& Error) {
      State->Log->Add(FailureLine("Directions", Error.what()));
    }
  });
  AddButton(F, "BTNNOROUTE", "Remove route", Next(110), Services, 110,
            [State] { State->Map->RemoveDirections(); });

  // Live: the page takes a session handle, so a server thread can move vehicles on it.
  auto* Fleet = new TDemoFleet(F, Session->SessionHandle());
  // The first start appends the vehicles after the markers present at that moment; later starts
  // move the same ones. Start returns at once if the fleet is already running, but the line is
  // logged all the same.
  AddButton(F, "BTNLIVE", "Live", Next(60), Services, 60, [State, Fleet] {
    Fleet->Start(State->Map);
    State->Log->Add("Live: 200 vehicles move once a second, pushed by a server thread");
  });
  // Stop waits for the thread to end; the thread checks the flag between sleeps of 50 ms, not just
  // once a second. The vehicles stay on the map, and a later start goes on from where they stood.
  AddButton(F, "BTNLIVESTOP", "Stop live", Next(90), Services, 90, [State, Fleet] {
    Fleet->Stop();
    State->Log->Add("Live: stopped");
  });

  // Drawing and editing: what the user draws or reshapes arrives with its geometry.
  const int Drawing = Services + 38;
  X = 10;
  Map->Drawing()->SetEnabled(true);
  Map->Drawing()->SetEditableResult(true);
  AddButton(F, "BTNDRAWZONE", "Draw zone", Next(100), Drawing, 100, [State] {
    State->Map->Drawing()->SetMode(dmPolygon);
    State->Log->Add("Draw zone: click the corners, click the first one (or Enter) to close it, "
                    "Escape to cancel; with the map focused, arrows and Space draw too");
  });
  AddButton(F, "BTNEDITROUTE", "Edit route", Next(100), Drawing, 100, [State] {
    // Route here means polyline 0, the walk along the Seine, not the directions drawn by Route
    // from address.
    if (State->Map->Polylines()->Count() == 0) return;
    TPolyline* Route = State->Map->Polylines()->GetItem(0)->Polyline();
    Route->SetEditable(!Route->Editable());
    State->Map->UpdateMapPolyline(Route);
    State->Log->Add(Route->Editable() ? "Edit route: drag the route's points"
                                      : "Edit route: the route is fixed again");
  });
  // Assigned without calling the earlier handler, so this line takes the place of the tap's; the
  // two edit handlers below do the same. The unnamed bool is left as it came.
  Map->OnAsyncOverlayComplete = [Log](TObject*, TStrings*, const TDrawnShape& Shape, bool&) {
    std::string Text = std::string("Drawn ") + DrawingModeName(Shape.Kind) + " (ItemIndex " +
                       std::to_string(Shape.ItemIndex) + "):";
    // Shared by the corner and the circle texts. The circle's fixed text and longest valid
    // coordinates take 33 characters, which leaves 14 digits for the radius before snprintf cuts
    // it.
    char Point[48];
    for (const TPolylinePoint& P : Shape.Points) {
      std::snprintf(Point, sizeof Point, " %.5f,%.5f", P.Latitude, P.Longitude);
      Text += Point;
    }
    if (Shape.Kind == dmCircle) {
      std::snprintf(Point, sizeof Point, " centre %.5f,%.5f r %.0f m", Shape.Center.Latitude,
                    Shape.Center.Longitude, Shape.Radius);
      Text += Point;
    }
    Log->Add(Text);
  };
  Map->OnAsyncPolylineEdit = [Log](TObject*, TStrings*, int32_t ItemIndex, TPolyline* Line) {
    std::string Text = "Route " + std::to_string(ItemIndex) + " edited:";
    char Point[48];
    // Lists the whole path after the edit, not just the point that moved.
    for (int I = 0; I < Line->Path()->Count(); ++I) {
      std::snprintf(Point, sizeof Point, " %.5f,%.5f", Line->Path()->Point(I).Latitude,
                    Line->Path()->Point(I).Longitude);
      Text += Point;
    }
    Log->Add(Text);
  };
  // Logs a count instead of the points themselves. The radius is printed for every kind of shape,
  // though it describes only a circle.
  Map->OnAsyncPolygonEdit = [Log](TObject*, TStrings*, int32_t ItemIndex, TMapPolygon* Shape) {
    Log->Add("Shape " + std::to_string(ItemIndex) +
             " edited: " + std::to_string(Shape->Path()->Count()) + " points, radius " +
             std::to_string(Shape->Radius()) + " m");
  };
  return Form;
}

} // namespace demo
