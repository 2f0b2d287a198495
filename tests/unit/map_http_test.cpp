// The road of one event over real HTTP: a host on a loopback port serves a form
// with a map control, and a browser stand-in posts state records and callbacks.
#include <gtest/gtest.h>

#include <mutex>

#include "host_TestClient.h"
#include "orvista/IWOrvista.h"
#include "orvista/platform/HttpServer.h"
#include "support/StateRecord.h"

using namespace orvista;
using namespace orvista::detail; // the state record's field names

namespace {
std::string Record(std::initializer_list<std::pair<detail::TStateField, std::string>> Fields) {
  return test::StateRecord(Fields);
}

// Starts a server of its own for each test. The handlers on the map write a line for each event
// into Entries, and the test takes the lines out after the reply has come.
struct MapHostTest : ::testing::Test {
  void SetUp() override {
    platform::TSettings Settings = *platform::Settings();
    // Port 0 lets the system choose a free port, so tests can run side by side; the browser asks
    // the server for the real number. Settings is a copy, so the shared settings keep their port.
    Settings.HostPort = 0;
    Server = std::make_unique<platform::THttpServer>(
        [this](platform::TIWApplication*) {
          auto Form = std::make_unique<platform::TIWForm>();
          // The form is passed to the map as its owner, so nothing here deletes the map. LastMap
          // is a plain pointer to it and is good only as long as that form lives.
          auto* Map = new TOrvista(Form.get());
          Map->SetName("MAP1");
          Map->OnAsyncMapClick = [this](TObject*, TStrings*, double Lat, double Lon, int32_t X,
                                        int32_t Y, TMouseButton B) {
            Log("click " + FormatGeneral(Lat) + " " + FormatGeneral(Lon) + " " + std::to_string(X) +
                " " + std::to_string(Y) + " " + std::to_string(B));
          };
          Map->OnMapClick = [this](TObject*, double Lat, double, int32_t, int32_t) {
            Log("sync click " + FormatGeneral(Lat));
          };
          Map->OnAsyncDownloadFinish = [this](TObject*, TStrings*) { Log("finish"); };
          LastMap = Map;
          return Form;
        },
        std::make_shared<const platform::TSettings>(Settings));
    Server->Start();
  }
  // The handlers hold a pointer to this fixture, so the server has to stop before the members they
  // write to are destroyed.
  void TearDown() override { Server->Stop(); }
  // The lock is needed because handlers run on behalf of the server while the test reads from its
  // own thread.
  void Log(const std::string& Entry) {
    std::lock_guard Lock(Mutex);
    Entries.push_back(Entry);
  }
  // Hands over the entries and leaves the list empty under one lock, so each check sees only the
  // events since the last one.
  std::vector<std::string> Taken() {
    std::lock_guard Lock(Mutex);
    return std::exchange(Entries, {});
  }

  std::unique_ptr<platform::THttpServer> Server;
  std::mutex Mutex;
  std::vector<std::string> Entries;
  TOrvista* LastMap = nullptr;
};
} // namespace

TEST_F(MapHostTest, AnEventTravelsFromTheRecordToTheTypedHandler) {
  test::TTestBrowser Browser(Server->Port());
  // The page must be loaded first: it starts the session in which the callbacks then find MAP1.
  ASSERT_EQ(Browser.LoadPage().Status, 200);
  EXPECT_NE(Browser.LastPage.find("MAP1initializeZAver();"), std::string::npos);
  auto Reply = Browser.CallBack("MAP1.DoOnAsyncMapClick", {{"MAP1", Record({{sfLatitude, "48.1"},
                                                                            {sfLongitude, "11.5"},
                                                                            {sfPointerX, "30"},
                                                                            {sfPointerY, "40"}})}});
  EXPECT_EQ(Reply.Status, 200) << Reply.Body;
  // The last 0 is the button, which the record does not name; it reads as the left one.
  EXPECT_EQ(Taken(), std::vector<std::string>{"click 48.1 11.5 30 40 0"});
  EXPECT_NE(Reply.Body.find("<control id=\"MAP1\" type=\"TOrvista\""), std::string::npos)
      << Reply.Body;

  // The fixture sets no handler for this event, so the script comes from the control itself.
  Reply =
      Browser.CallBack("MAP1.DoOnAsyncMapZoomChange", {{"MAP1", Record({{sfZoomLevel, "12"}})}});
  EXPECT_NE(Reply.Body.find("<![CDATA[setzoommap(12);]]>"), std::string::npos) << Reply.Body;

  Reply =
      Browser.CallBack("MAP1.DoOnAsyncMapMoveEnd",
                       {{"MAP1", Record({{sfCenterLatitude, "45"}, {sfCenterLongitude, "7"}})}});
  EXPECT_EQ(Reply.Body.find("<execute>"), std::string::npos);
  EXPECT_EQ(LastMap->MapOptions()->DefaultLatitude(), 45);

  // Both posts belong to one session, so the second finds the launch finished and logs nothing.
  Browser.CallBack("MAP1.DoOnAsyncMapTilesLoad", {{"MAP1", Record({})}});
  Browser.CallBack("MAP1.DoOnAsyncMapTilesLoad", {{"MAP1", Record({})}});
  EXPECT_EQ(Taken(), std::vector<std::string>{"finish"});
}

TEST_F(MapHostTest, ABadRecordIsAnErrorAndTheSessionGoesOn) {
  test::TTestBrowser Browser(Server->Port());
  Browser.LoadPage();
  // Neither long enough nor numeric throughout. The error reaches the browser as status 500 and no
  // click is logged.
  auto Reply = Browser.CallBack("MAP1.DoOnAsyncMapClick", {{"MAP1", "1^2^x"}});
  EXPECT_EQ(Reply.Status, 500);
  Reply = Browser.CallBack("MAP1.DoOnAsyncMapClick", {{"MAP1", Record({{sfLatitude, "2"}})}});
  EXPECT_EQ(Reply.Status, 200);
  // The fields not named in the good record arrive as 0, so nothing of the refused record, such as
  // its 2 in second place, is left in the click.
  EXPECT_EQ(Taken(), std::vector<std::string>{"click 2 0 0 0 0"});
}

TEST_F(MapHostTest, ASubmitRaisesTheSynchronousClick) {
  test::TTestBrowser Browser(Server->Port());
  Browser.LoadPage();
  // An ordinary form post, not a callback: ov-submit names the control and ov-param the event,
  // while the record travels under the control's own name.
  auto Reply = Browser.Post("/", {{"ov-token", Browser.Token},
                                  {"ov-submit", "MAP1"},
                                  {"ov-param", "MapClick"},
                                  {"MAP1", Record({{sfLatitude, "3.25"}})}});
  // 303 sends the browser on to fetch the page with a GET. Only the synchronous handler logs,
  // although the map has an asynchronous click handler too.
  EXPECT_EQ(Reply.Status, 303) << Reply.Body;
  EXPECT_EQ(Taken(), std::vector<std::string>{"sync click 3.25"});
}
