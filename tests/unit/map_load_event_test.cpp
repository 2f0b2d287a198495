// A map whose model holds overlays while OnAsyncDownloadFinish is unassigned shows
// none of them at load: its render says so on standard error, once per control
// name and process.
#include <gtest/gtest.h>

#include <string>

#include "orvista/IWOrvistaMarkers.h"
#include "orvista/IWOrvistaPolygons.h"
#include "orvista/IWOrvistaPolylines.h"
#include "support/MapSession.h"

using orvista::TOrvista;
using orvista::test::TMapSession;

namespace {

// What rendering a new session's page wrote to standard error.
std::string RenderedLog(const std::function<void(TOrvista&)>& Prepare) {
  testing::internal::CaptureStderr();
  { TMapSession Session(Prepare); }
  return testing::internal::GetCapturedStderr();
}

TEST(UnassignedLoadEvent, OneLinePerControlNameAndProcessNamingWhatTheModelHolds) {
  auto ThreeMarkersOneLine = [](const char* Name) {
    return [Name](TOrvista& Map) {
      Map.SetName(Name);
      for (int I = 0; I < 3; ++I)
        Map.Markers()->Add();
      Map.Polylines()->Add();
    };
  };
  EXPECT_EQ(RenderedLog(ThreeMarkersOneLine("WARNMAP")),
            "WARNMAP holds 3 markers, 1 polyline but OnAsyncDownloadFinish is not assigned: they "
            "appear only through later callbacks\n");
  // Every session builds its own control of that name: the line is not repeated.
  EXPECT_EQ(RenderedLog(ThreeMarkersOneLine("WARNMAP")), "");
  EXPECT_EQ(RenderedLog([](TOrvista& Map) {
              Map.SetName("SHAPEMAP");
              Map.Polygons()->Add();
            }),
            "SHAPEMAP holds 1 polygon but OnAsyncDownloadFinish is not assigned: they appear only "
            "through later callbacks\n");
}

TEST(UnassignedLoadEvent, NothingWhenTheEventIsAssignedOrTheModelIsEmpty) {
  EXPECT_EQ(RenderedLog([](TOrvista& Map) {
              Map.SetName("ASSIGNEDMAP");
              Map.Markers()->Add();
              Map.OnAsyncDownloadFinish = [](orvista::TObject*, orvista::TStrings*) {};
            }),
            "");
  EXPECT_EQ(RenderedLog([](TOrvista& Map) { Map.SetName("EMPTYMAP"); }), "");
}

} // namespace
