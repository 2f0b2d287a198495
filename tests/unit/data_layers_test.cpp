// Data layers: which style each feature is drawn with, the viewport answers (what
// is added and removed, the budget, resets) and the restyling after a change; the
// heatmap layer's grid script.
#include <gtest/gtest.h>

#include <cmath>

#include "orvista/IWOrvistaDataLayers.h"
#include "overlays/data/DataLayerAnswer.h"

namespace orvista {
namespace {

// A W x H grid of one-degree squares from (0, 0), feature "r,c" with properties.
std::shared_ptr<const TMapFeatureSet> Squares(int W, int H) {
  // Features are added row by row, so a feature's index is R * W + C and its n is one more. In a
  // grid 10 wide, "0,3" is feature 3 with n = 4 and kind "odd". The tests below compute their
  // expected keys from this.
  TMapFeatureSet Set;
  for (int R = 0; R < H; ++R)
    for (int C = 0; C < W; ++C) {
      TMapFeature F;
      F.Id = std::to_string(R) + "," + std::to_string(C);
      F.Properties = "{\"n\":" + std::to_string(R * W + C + 1) + ",\"kind\":\"" +
                     (C % 2 ? "odd" : "even") + "\"}";
      // Each corner is latitude, then longitude, running south-west, south-east, north-east,
      // north-west. The first corner is not repeated at the end.
      F.Parts.push_back(
          {fpOuterRing,
           {{1.0 * R, 1.0 * C}, {1.0 * R, C + 1.0}, {R + 1.0, C + 1.0}, {R + 1.0, 1.0 * C}}});
      Set.Add(F);
    }
  // Build has to come before the set is shared: a layer refuses an unbuilt set, and the shared one
  // is const.
  Set.Build();
  return std::make_shared<const TMapFeatureSet>(std::move(Set));
}

// The top-level arguments of a call "f(a,[b,c],"d")".
std::vector<std::string> Arguments(const std::string& Script) {
  // Splits at commas that are outside quotes and brackets, keeping both in the pieces:
  // f(1,[2,3],"a,b"); gives 1, then [2,3], then "a,b" with its quotes. A call without arguments
  // gives one empty string.
  std::vector<std::string> Out(1);
  int Depth = 0;
  bool Quoted = false;
  // Stops two characters before the end, so the script must end in a closing parenthesis and a
  // semicolon.
  for (size_t I = Script.find('(') + 1; I + 2 < Script.size(); ++I) {
    char C = Script[I];
    if (C == '"' && Script[I - 1] != '\\') Quoted = !Quoted;
    if (!Quoted && (C == '[' || C == '{')) ++Depth;
    if (!Quoted && (C == ']' || C == '}')) --Depth;
    if (!Quoted && Depth == 0 && C == ',')
      Out.emplace_back();
    else
      Out.back() += C;
  }
  return Out;
}

// Reads a flat list only, and the closing bracket must be there, as each number runs up to the
// next comma or bracket. "[]" gives no numbers, because the bracket is found at once and the piece
// is empty.
std::vector<int64_t> Numbers(const std::string& List) {
  std::vector<int64_t> Out;
  for (size_t I = 1; I < List.size();) {
    size_t End = List.find_first_of(",]", I);
    if (End > I) Out.push_back(std::stoll(List.substr(I, End - I)));
    I = End + 1;
  }
  return Out;
}

// The keys of the features in an update's feature list.
std::vector<int64_t> FeatureKeys(const std::string& List) {
  // Walks the flat list: three numbers head each feature, the key first and the part count third.
  // Each part then has its kind, its vertex count and two numbers per vertex. A square takes 3 + 2
  // + 8 = 13 numbers, so the next key is 13 places on.
  std::vector<int64_t> N = Numbers(List), Keys;
  for (size_t I = 0; I < N.size();) {
    Keys.push_back(N[I]);
    int64_t Parts = N[I + 2];
    I += 3;
    for (int64_t P = 0; P < Parts; ++P)
      I += 2 + 2 * static_cast<size_t>(N[I + 1]);
  }
  return Keys;
}

TEST(DataLayerStyles, EachFeatureGetsItsOwnStyleRuleClassOrTheLayers) {
  TMapDataLayers Layers(nullptr);
  TMapDataLayer& L = *Layers.Add(Squares(10, 7)); // n = 1..70
  TMapDataStyle Park;
  Park.FillColor = 0x00FF00;
  // Each rule takes a place in the style table in this order, even the third, which matches no
  // feature. The first match wins: n = 4 is also odd and so gets style 1, not 2.
  L.SetRules({{"kind", "odd", Park}, {"n", "4", Park}, {"missing", "x", Park}});
  TMapStyleClasses Classes;
  Classes.Property = "n";
  L.SetClasses(Classes);
  EXPECT_EQ(L.ClassBreaks(), (std::vector<double>{10, 20, 30, 40, 50, 60}))
      << "7 quantiles of 1..70";
  TMapDataStyle Mine;
  Mine.StrokeWeight = 9;
  EXPECT_TRUE(L.SetFeatureStyle("0,1", Mine));
  EXPECT_FALSE(L.SetFeatureStyle("no such feature", Mine));
  // The table holds the layer's style at 0, the rules at 1 to 3, the classes at 4 to 10 and the
  // feature's own style at 11. The expected indexes below follow from this order.
  ASSERT_EQ(L.StyleTable().size(), 1u + 3 + 7 + 1);
  struct TCase {
    uint32_t Feature;
    uint16_t Style;
  };
  const TCase Cases[] = {
      {1, 11},        // "0,1": its own style over the odd rule
      {3, 1},         // odd
      {2, 4 + 0},     // n = 3: first class
      {4, 4 + 0},     // n = 5 (n = 4 is odd and matches the first rule)
      {9 + 1 - 1, 1}, // n = 10, odd column
      {10, 4 + 1},    // n = 11: second class (up to 20)
      {68, 4 + 6},    // n = 69: last class
  };
  for (const auto& C : Cases)
    EXPECT_EQ(L.StyleIndex(C.Feature), C.Style) << "feature " << C.Feature;
  // With one rule left the classes move down to 2 to 8, which is why the ramp's ends are read
  // there.
  L.SetRules({{"n", "4", Park}});
  EXPECT_EQ(L.StyleIndex(3), 1) << "a numeric rule matches the number";
  // The ramp runs from the first colour to the last.
  EXPECT_EQ(L.StyleTable()[2].FillColor, Classes.FromColor);
  EXPECT_EQ(L.StyleTable()[8].FillColor, Classes.ToColor);

  Classes.Method = cmEqualInterval;
  Classes.Count = 3;
  // n runs from 1 to 70, so three equal steps are 69 / 3 = 23 wide and the breaks fall at 24 and
  // 47.
  L.SetClasses(Classes);
  ASSERT_EQ(L.ClassBreaks().size(), 2u);
  EXPECT_DOUBLE_EQ(L.ClassBreaks()[0], 24);
  Classes.Method = cmFixedBreaks;
  // Two breaks make three classes, so the ramp has three colours. A value equal to a break belongs
  // to the class below it, as n = 5 shows.
  Classes.Breaks = {5, 50};
  Classes.Ramp = {0x111111, 0x222222, 0x333333};
  L.SetClasses(Classes);
  EXPECT_EQ(L.StyleTable()[L.StyleIndex(60)].FillColor, 0x333333) << "n = 61 above the last break";
  EXPECT_EQ(L.StyleTable()[L.StyleIndex(4)].FillColor, 0x111111) << "n = 5 up to the first break";

  auto ClassesOf = [](TMapClassMethod Method, int32_t Count, std::vector<double> Breaks,
                      std::vector<TColor> Ramp) {
    TMapStyleClasses C;
    C.Property = "n", C.Method = Method, C.Count = Count;
    C.Breaks = std::move(Breaks), C.Ramp = std::move(Ramp);
    return C;
  };
  // In turn: no classes, too many classes, breaks that do not ascend, and one ramp colour for
  // three classes.
  for (const auto& Bad :
       {ClassesOf(cmQuantile, 0, {}, {}), ClassesOf(cmQuantile, 33, {}, {}),
        ClassesOf(cmFixedBreaks, 3, {2, 1}, {}), ClassesOf(cmQuantile, 3, {}, {1})})
    EXPECT_THROW(L.SetClasses(Bad), EAssertionFailed);
  TMapFeatureSet Unbuilt;
  EXPECT_THROW(L.SetFeatureSet(std::make_shared<const TMapFeatureSet>(std::move(Unbuilt))),
               EAssertionFailed);
}

TEST(DataLayerAnswers, PansSendWhatChangedZoomsStartAgain) {
  TMapDataLayers Layers(nullptr);
  TMapDataLayer& L = *Layers.Add(Squares(40, 40));
  // Without a margin the answer covers just the view, so the expected rows and columns follow from
  // its bounds.
  L.SetMargin(0);
  L.SetTooltipProperty("kind");
  std::string Script;
  // The layer remembers what it last sent, so every call here builds on the one before and their
  // order matters. The result tells whether there is anything to send; the flag before Script asks
  // for a full answer.
  ASSERT_TRUE(TDataLayerAccess::Update("MAP1", 0, L, {0.5, 0.5, 2.5, 2.5, 8}, false, Script));
  auto A = Arguments(Script);
  ASSERT_EQ(A.size(), 9u) << Script;
  EXPECT_EQ(A[0], "\"MAP1\"");
  EXPECT_EQ(A[4], "1") << "the first answer resets";
  auto Keys = FeatureKeys(A[7]);
  // The view from 0.5 to 2.5 touches rows and columns 0 to 2. With 40 columns the key is 40 * row
  // + column, so row 2 starts at 80.
  EXPECT_EQ(Keys, (std::vector<int64_t>{0, 1, 2, 40, 41, 42, 80, 81, 82}))
      << "rows and columns 0..2";
  EXPECT_EQ(A[8].substr(0, 7), "[\"even\"") << "tooltips follow the features";
  // The first feature's ring: three vertices sent of four corners (the closing one
  // left out), absolute then relative.
  auto N = Numbers(A[7]);
  // Coordinates are sent divided by this step, so multiplying by it gives millionths of a degree,
  // with an error of up to about one step.
  int64_t Step = std::stoll(A[5]);
  EXPECT_EQ(N[2], 1);
  EXPECT_EQ(N[3], fpOuterRing);
  EXPECT_EQ(N[4], 4);
  EXPECT_EQ(N[5] * Step, 0);
  // N[5] and N[6] are the first vertex, N[7] and N[8] the differences to the second, latitude
  // first.
  EXPECT_NEAR(N[8] * Step, 1000000, Step) << "second vertex one degree east";
  EXPECT_EQ(L.HeldFeatures().size(), 9u);

  EXPECT_FALSE(TDataLayerAccess::Update("MAP1", 0, L, {0.5, 0.5, 2.5, 2.5, 8}, false, Script))
      << "the same view again: nothing to send";
  // The view moves one degree east and now touches columns 1 to 3. Columns 1 and 2 are held
  // already and are not sent again.
  ASSERT_TRUE(TDataLayerAccess::Update("MAP1", 0, L, {0.5, 1.5, 2.5, 3.5, 8}, false, Script));
  A = Arguments(Script);
  EXPECT_EQ(A[4], "0");
  EXPECT_EQ(Numbers(A[6]), (std::vector<int64_t>{0, 40, 80})) << "column 0 leaves";
  EXPECT_EQ(FeatureKeys(A[7]), (std::vector<int64_t>{3, 43, 83})) << "column 3 comes";
  ASSERT_TRUE(TDataLayerAccess::Update("MAP1", 0, L, {0.5, 1.5, 2.5, 3.5, 9}, false, Script));
  EXPECT_EQ(Arguments(Script)[4], "1") << "another zoom: everything again";
  // The view is the one just answered, which would otherwise give nothing to send; the flag alone
  // brings all nine features back.
  ASSERT_TRUE(TDataLayerAccess::Update("MAP1", 0, L, {0.5, 1.5, 2.5, 3.5, 9}, true, Script));
  EXPECT_EQ(FeatureKeys(Arguments(Script)[7]).size(), 9u) << "a page that missed an update";

  // Over the budget: the features of the view alone, largest first.
  L.SetMaxFeatures(5);
  // The view covers all 1600 squares, far over the limit of five.
  ASSERT_TRUE(TDataLayerAccess::Update("MAP1", 0, L, {-1, -1, 41, 41, 3}, false, Script));
  EXPECT_EQ(L.HeldFeatures().size(), 5u);
  L.SetMaxFeatures(5000);
  // The feature limit was raised first, so the vertex budget alone decides: 40 / 4 = 10 squares.
  L.SetMaxVertices(40);
  TDataLayerAccess::Update("MAP1", 0, L, {-1, -1, 41, 41, 4}, false, Script);
  EXPECT_EQ(L.HeldFeatures().size(), 10u) << "four vertices each";
}

TEST(DataLayerAnswers, RestyleSendsTheTableAndOnlyChangedFeatures) {
  TMapDataLayers Layers(nullptr);
  // One row of four squares, so features 1 and 3 are the odd ones.
  TMapDataLayer& L = *Layers.Add(Squares(4, 1));
  std::string Settings;
  TDataLayerAccess::AppendSettings(Settings, L);
  EXPECT_EQ(Settings, "{styles:[[\"#3388FF\",0.35,\"#3388FF\",1,2,0,6,1]],hover:null,tooltips:0}");
  // The settings carry the style table, so writing them counts as sending it. A later change of
  // rules or hover style clears that state until Restyle.
  EXPECT_TRUE(TDataLayerAccess::StylesSent(L));
  std::string Script;
  // The page must hold the squares before the restyling can name any of them, and this view covers
  // all four.
  TDataLayerAccess::Update("MAP1", 0, L, {0, 0, 1, 4, 6}, false, Script);
  TMapDataStyle Odd;
  // A TColor keeps red in its lowest byte, so 0x0000FF is written as #FF0000 in the script.
  Odd.FillColor = 0x0000FF;
  Odd.PointSymbol = psMarker;
  L.SetRules({{"kind", "odd", Odd}});
  L.SetHoverStyle(Odd);
  EXPECT_FALSE(TDataLayerAccess::StylesSent(L));
  TDataLayerAccess::Restyle("MAP1", 0, L, Script);
  // The last list holds pairs of feature key and style index: 1,1 and 3,1 give both odd squares
  // style 1. The even ones keep style 0 and are left out.
  EXPECT_EQ(Script,
            "OVDataLayers.restyle(\"MAP1\",0,[[\"#3388FF\",0.35,\"#3388FF\",1,2,0,6,1],"
            "[\"#FF0000\",0.35,\"#3388FF\",1,2,1,6,1]],[\"#FF0000\",0.35,\"#3388FF\",1,2,1,6,1],"
            "[1,1,3,1]);");
  TDataLayerAccess::Restyle("MAP1", 0, L, Script);
  EXPECT_EQ(Arguments(Script)[4], "[]") << "nothing changed since";
}

TEST(HeatmapLayerAnswer, CellsScaledToTheMaximumInBase64) {
  TMapHeatmapSet Set;
  // Two points at one place add up to 8, the maximum against which the single point of weight 2 is
  // scaled.
  Set.Add(0.1, 0.1, 4);
  Set.Add(0.1, 0.1, 4);
  Set.Add(30, 40, 2);
  Set.Build();
  TMapHeatmapLayers Layers(nullptr);
  TMapHeatmapLayer& L = *Layers.Add(std::make_shared<const TMapHeatmapSet>(std::move(Set)));
  // Half the radius is 12.5, which is 3.5 from 16 and 4.5 from 8. With a radius of 8 the half is
  // 4, a power of two already.
  EXPECT_EQ(L.CellPixels(), 16) << "the power of two nearest half of 25";
  L.SetRadius(8);
  L.SetBlur(0);
  EXPECT_EQ(L.CellPixels(), 4);
  TMapHeatmapGrid Grid;
  std::string Script;
  HeatmapUpdateScript("MAP1", 0, L, {-85, -180, 85, 180, 0}, Grid, Script);
  auto A = Arguments(Script);
  ASSERT_EQ(A.size(), 10u) << Script;
  EXPECT_EQ(A[3], "4");
  EXPECT_EQ(std::stoi(A[6]) * std::stoi(A[7]), static_cast<int>(Grid.Weights.size()));
  EXPECT_EQ(A[8], "8") << "the largest cell";
  // Decode and find the two weights: 255 for 8, 64 for 2.
  std::string Text = A[9].substr(1, A[9].size() - 2), Bytes;
  const std::string Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Four digits carry 24 bits, that is three bytes. Padding counts as zero bits and may leave
  // extra bytes at the end, so the bytes are cut to the number of cells below.
  for (size_t I = 0; I + 3 < Text.size() + 1; I += 4) {
    uint32_t V = 0;
    for (int K = 0; K < 4; ++K)
      V = V << 6 | (Text[I + K] == '=' ? 0 : static_cast<uint32_t>(Digits.find(Text[I + K])));
    Bytes += {char(V >> 16), char(V >> 8 & 255), char(V & 255)};
  }
  std::vector<int> Set2;
  // There is one byte per cell. The cast is needed because char may be signed, which would turn
  // 255 into -1.
  for (char C : Bytes.substr(0, Grid.Weights.size()))
    if (C) Set2.push_back(static_cast<unsigned char>(C));
  std::sort(Set2.begin(), Set2.end());
  // 2 / 8 * 255 = 63.75, rounded to 64. Sorting makes the check independent of where the two cells
  // lie.
  EXPECT_EQ(Set2, (std::vector<int>{64, 255}));
  std::string Settings;
  AppendHeatmapSettings(Settings, L);
  EXPECT_EQ(Settings,
            "{radius:8,blur:0,minOpacity:0.05,gradient:[[0.4,\"#0000FF\"],[0.6,\"#00FFFF\"],"
            "[0.7,\"#00FF00\"],[0.8,\"#FFFF00\"],[1,\"#FF0000\"]]}");
}

} // namespace
} // namespace orvista
