// An address box: "Find" geocodes the address on the server and puts a marker
// there; "Route" asks the directions service for the way from the first address to
// the second, draws it and lists its steps.
//
//   orvista-example-route     serves http://127.0.0.1:8080/ until Ctrl-C
//
// The services are settings: ORVISTA_GEOCODING_ENDPOINT and
// ORVISTA_DIRECTIONS_ENDPOINT (with ORVISTA_SERVICES_API_KEY where the provider
// needs one). The first line printed is the page's URL.
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/IWOrvistaDirections.h"
#include "orvista/IWOrvistaGeocoding.h"
#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPolylines.h"
#include "orvista/platform/HttpServer.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWHTMLTag.h"
#include "orvista/platform/IWRenderContext.h"

using namespace orvista;
using platform::TIWBaseHTMLComponentContext;
using platform::TIWControl;
using platform::TIWHTMLTag;

// A text box whose text reaches the server with the next callback.
class TTextBox : public TIWControl {
public:
  TTextBox(TComponent* AOwner, std::string AText) : TIWControl(AOwner), FText(std::move(AText)) {}
  const std::string& Text() const { return FText; }
  void SetValue(const std::string& AValue) override { FText = AValue; }
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWBaseHTMLComponentContext* AContext) override {
    const std::string& H = HTMLName();
    auto Input = TIWHTMLTag::CreateTag("input");
    Input->AddStringParam("type", "text");
    Input->AddStringParam("name", H);
    Input->AddStringParam("id", H + "_EDIT");
    Input->AddStringParam("aria-label", "Address");
    Input->AddStringParam("value", FText);
    // Listed as changed when typed in, so the next callback carries the text. Handlers
    // are attached from the start-up script: the page's policy runs no attribute handler.
    AContext->AddToInitProc("document.getElementById(\"" + H +
                            "_EDIT\").addEventListener(\"input\", function () { if "
                            "(!containsName(\"" +
                            H + "\")) window.ChangedControls += \"" + H + ",\"; });\n");
    return Input;
  }

private:
  std::string FText;
};

// A button whose click runs OnClick on the server, as an asynchronous callback.
class TButton : public TIWControl {
public:
  TButton(TComponent* AOwner, std::string ACaption, std::function<void()> AOnClick)
      : TIWControl(AOwner), FCaption(std::move(ACaption)), FOnClick(std::move(AOnClick)) {}
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWBaseHTMLComponentContext* AContext) override {
    KeepCallBack(AContext->WebApplication()->RegisterCallBack(HTMLName() + ".DoClick",
                                                              [this](TStrings*) { FOnClick(); }));
    auto Button = TIWHTMLTag::CreateTag("button");
    Button->AddStringParam("type", "button");
    Button->AddStringParam("id", HTMLName() + "_BUTTON");
    AContext->AddToInitProc("document.getElementById(\"" + HTMLName() +
                            "_BUTTON\").addEventListener(\"click\", function () { "
                            "processAjaxEvent('onclick', " +
                            HTMLControlImplementation()->GetIWCLName() + ",'" + HTMLName() +
                            ".DoClick',true, null, true); });\n");
    Button->AddEscapedText(FCaption);
    return Button;
  }

private:
  std::string FCaption;
  std::function<void()> FOnClick;
};

// Lines of text under the map; Show replaces them during a callback.
class TLines : public TIWControl {
public:
  using TIWControl::TIWControl;
  void Show(const std::vector<std::string>& ALines) {
    std::string Script = "document.getElementById(\"" + HTMLName() + "\").textContent = \"";
    for (const std::string& Line : ALines)
      Script += ScriptString(Line) + "\\n";
    platform::GGetWebApplicationThreadVar()->CallBackResponse()->AddJavaScriptToExecute(Script +
                                                                                        "\";");
  }
  std::unique_ptr<TIWHTMLTag> RenderHTML(TIWBaseHTMLComponentContext*) override {
    auto Box = TIWHTMLTag::CreateTag("pre");
    Box->AddStringParam("id", HTMLName());
    return Box;
  }
};

std::unique_ptr<platform::TIWForm> BuildPage(platform::TIWApplication*) {
  auto Form = std::make_unique<platform::TIWForm>();
  Form->SetTitle("Find and route");
  auto* From = new TTextBox(Form.get(), "Eiffel Tower, Paris");
  From->SetName("FROM");
  From->SetWidth(250);
  From->SetHeight(28);
  auto* To = new TTextBox(Form.get(), "Louvre, Paris");
  To->SetName("TO");
  To->SetLeft(260);
  To->SetWidth(250);
  To->SetHeight(28);
  auto* Map = new TOrvista(Form.get());
  Map->SetName("MAP1");
  Map->SetTop(40);
  Map->SetWidth(800);
  Map->SetHeight(450);
  auto* Geocoding = new TOrvistaGeocoding(Form.get());
  auto* Result = new TLines(Form.get());
  Result->SetName("RESULT");
  Result->SetTop(500);
  Result->SetWidth(800);
  Result->SetHeight(200);

  auto* Find = new TButton(Form.get(), "Find", [=] {
    Geocoding->SetAddress(From->Text());
    if (Geocoding->LaunchGeocoding() != erOk) {
      Result->Show({"Not found: " + From->Text()});
      return;
    }
    double Latitude = Geocoding->ResultLatitude(), Longitude = Geocoding->ResultLongitude();
    Map->Markers()->Add(Latitude, Longitude, From->Text());
    Map->MapPanTo(Latitude, Longitude);
    Result->Show({"Found: " + ConvertCoordinateToString(Latitude) + ", " +
                  ConvertCoordinateToString(Longitude)});
  });
  Find->SetName("FIND");
  Find->SetLeft(520);
  Find->SetWidth(70);
  Find->SetHeight(28);

  auto* Route = new TButton(Form.get(), "Route", [=] {
    std::vector<std::string> Lines;
    try {
      Map->GetDirections(From->Text(), To->Text(), false, tmDriving, usMetric, lnDefault, true,
                         false, false, nullptr, false);
    } catch (const std::exception& Error) {
      Result->Show({std::string("Directions failed: ") + Error.what()});
      return;
    }
    if (Map->Directions()->Count() == 0) return Result->Show({"No route"});
    Map->Polylines()->Add(Map->Directions()->GetItem(0)->Polyline()->Path());
    TStringList Steps;
    Map->FillDirectionList(&Steps, 0);
    Lines.push_back("Route, " + std::to_string(Steps.Count()) + " steps:");
    for (int I = 0; I < Steps.Count(); ++I)
      Lines.push_back(Steps[I]);
    Result->Show(Lines);
  });
  Route->SetName("ROUTE");
  Route->SetLeft(600);
  Route->SetWidth(70);
  Route->SetHeight(28);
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
