#include "host_TestHost.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWRenderContext.h"

namespace orvista::test {

using namespace platform;

void TEventLog::Add(std::string Entry) {
  std::lock_guard Lock(FMutex);
  FEntries.push_back(std::move(Entry));
}

// Returns a copy made under the lock, so the caller can walk it while requests are still adding
// entries.
std::vector<std::string> TEventLog::Entries() const {
  std::lock_guard Lock(FMutex);
  return FEntries;
}

void TEventLog::Clear() {
  std::lock_guard Lock(FMutex);
  FEntries.clear();
}

TRecorder::TRecorder(TComponent* AOwner, std::shared_ptr<TEventLog> ALog)
    : TIWControl(AOwner), FLog(std::move(ALog)) {}

// Without an application on the current thread the flag reads 0, for example "R1.Submit(x)
// callback=0".
void TRecorder::Log(const std::string& What) {
  TIWApplication* App = GGetWebApplicationThreadVar();
  FLog->Add(HTMLName() + "." + What + " callback=" + (App && App->IsCallBack() ? "1" : "0"));
}

void TRecorder::SetValue(const std::string& AValue) {
  FValue = AValue;
  Log("SetValue(" + AValue + ")");
  // Not inside a callback yet: the host must drop this script.
  GGetWebApplicationThreadVar()->CallBackResponse()->AddJavaScriptToExecute("fromSetValue();");
}

void TRecorder::Submit(const std::string& AValue) {
  Log("Submit(" + AValue + ")");
  GGetWebApplicationThreadVar()->CallBackResponse()->AddJavaScriptToExecute("fromSubmit();");
}

std::unique_ptr<TIWHTMLTag> TRecorder::RenderHTML(TIWBaseHTMLComponentContext* AContext) {
  TIWApplication* App = AContext->WebApplication();
  const std::string& H = HTMLName();
  App->CallBackResponse()->AddJavaScriptToExecute("fromRender();");
  KeepCallBack(App->RegisterCallBack(H + ".Record", [this, App](TStrings*) {
    Log("Record value=" + FValue);
    App->CallBackResponse()->AddJavaScriptToExecute("first();");
    App->CallBackResponse()->AddJavaScriptToExecute("<![CDATA[second();]]>");
  }));
  KeepCallBack(App->RegisterCallBack(H + ".Params", [this](TStrings* EventParams) {
    for (int I = 0; I < EventParams->Count(); ++I)
      FLog->Add("param " + EventParams->Strings(I));
  }));
  KeepCallBack(App->RegisterCallBack(H + ".Throw", [App](TStrings*) {
    App->CallBackResponse()->AddJavaScriptToExecute("lost();");
    throw Exception("planned failure");
  }));
  KeepCallBack(App->RegisterCallBack(H + ".Slow", [this](TStrings*) {
    if (++FRunning != 1) FLog->Add("overlap");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    --FRunning;
    FLog->Add("slow");
  }));
  AContext->AddToInitProc(H + "Start();");
  auto Tag = TIWHTMLTag::CreateTag("INPUT");
  Tag->AddStringParam("TYPE", "text");
  Tag->AddStringParam("NAME", H);
  Tag->AddStringParam("VALUE", FValue);
  return Tag;
}

// Replaces any running server. The address, port, thread count and directories are overwritten
// here, while other limits from the caller are kept. Port 0 lets the system choose a free port,
// which Port() then reports.
void HostTest::StartHost(TSettings ASettings) {
  FServer.reset();
  ASettings.HostAddress = "127.0.0.1";
  ASettings.HostPort = 0;
  ASettings.HostThreads = 4;
  ASettings.WebDir = WebDir.string();
  ASettings.LeafletDir = LeafletDir.string();
  // The factory captures this copy instead of the fixture, so it shares ownership of the log.
  std::shared_ptr<TEventLog> SharedLog = Log;
  FServer = std::make_unique<THttpServer>(
      [SharedLog](TIWApplication*) {
        auto Form = std::make_unique<TIWForm>();
        Form->SetTitle("Recorder <&> \"page\"");
        (new TRecorder(Form.get(), SharedLog))->SetName("R1");
        (new TRecorder(Form.get(), SharedLog))->SetName("R2");
        return Form;
      },
      std::make_shared<const TSettings>(std::move(ASettings)));
  FServer->Start();
}

void HostTest::SetUp() {
  static std::atomic<int> Counter{0};
  auto Root = std::filesystem::temp_directory_path() /
              ("orvista-host-test-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter));
  WebDir = Root / "web";
  LeafletDir = Root / "leaflet";
  std::filesystem::create_directories(WebDir / "maps" / "api");
  std::filesystem::create_directories(LeafletDir / "images");
  std::ofstream(WebDir / "host.js") << "// client library\n";
  std::ofstream(WebDir / "maps" / "api" / "js") << "// loader\n";
  std::ofstream(WebDir / "maps" / "engine.css") << "p{}\n";
  std::ofstream(WebDir / ".hidden") << "secret\n";
  std::ofstream(Root / "outside.txt") << "outside\n";
  std::ofstream(LeafletDir / "leaflet.js") << "// leaflet\n";
  std::ofstream(LeafletDir / "leaflet.min.js") << "// leaflet\n"; // the host checks it is there
  std::ofstream(LeafletDir / "images" / "marker.png") << "PNG";
  StartHost(TSettings{});
}

void HostTest::TearDown() {
  // Stops the server before its files are deleted. The parent of WebDir is the root of this test,
  // so both trees go at once.
  FServer.reset();
  std::filesystem::remove_all(WebDir.parent_path());
}

} // namespace orvista::test
