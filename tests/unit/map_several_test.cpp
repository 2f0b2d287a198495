// Several maps in one form: the first renders the page it always rendered, every
// later one the same script under its own names, and each map's commands reach
// only its own script.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaPointLayers.h"
#include "orvista/platform/IWApplication.h"
#include "orvista/platform/IWForm.h"
#include "support/MapSession.h"

using namespace orvista;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A map with a bit of everything its page carries: clustering, a point layer, a
// handler of each kind and a client script.
void Furnish(TOrvista& Map) {
  Map.SetMarkerClustering(true);
  Map.PointLayers()->Add();
  Map.OnAsyncMapClick = [](TObject*, TStrings*, double, double, int32_t, int32_t, TMouseButton) {};
  Map.OnMarkerClick = [](TObject*, const std::string&, int, double, double, TMouseButton) {};
  Map.ClientEvents()->MarkerClick()->Add("console.log(allmarkers.length);");
  Map.MapOptions()->SetShowTraffic(true);
}

// The page with its per-session token and its script nonces taken out.
std::string WithoutToken(const std::string& Page) {
  std::string Text = std::regex_replace(Page, std::regex("name=\"ov-token\" value=\"[^\"]*\""),
                                        "name=\"ov-token\" value=\"\"");
  return std::regex_replace(Text, std::regex("nonce=\"[0-9a-f]*\""), "nonce=\"\"");
}

std::string Fixture(const char* Name) {
  std::ifstream In(std::string(ORVISTA_FIXTURE_DIR) + "/pages/" + Name, std::ios::binary);
  std::stringstream Text;
  Text << In.rdbuf();
  return Text.str();
}

TEST(SeveralMaps, AOneMapFormRendersThePageItAlwaysRendered) {
  test::TMapSession Session(Furnish);
  EXPECT_EQ(WithoutToken(Session.Page()), Fixture("one-map-page.html"));
}

} // namespace
