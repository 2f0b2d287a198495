/*
 * Pins down how Split, HTMLStrip and DegreesToLonLat treat ordinary, empty and malformed text. The
 * tests pass literal input straight to the function and compare the outcome, without a fixture or
 * state shared between tests. Split and DegreesToLonLat write into arguments that a test reuses
 * across calls, so the checks also show what a call overwrites and what it leaves alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "orvista/IWOrvistaBase.h"

using namespace orvista;

static std::vector<std::string> Lines(const TStringList& List) {
  return List.Lines();
}

TEST(Split, GivesOneLineMoreThanDelimiters) {
  TStringList List;
  List.Add("old");
  // The line "old" must vanish, because Split replaces the list's contents. Four delimiters give
  // five lines: the doubled one yields an empty line and the trailing one another at the end.
  Split('^', "1^2^^3^", &List);
  EXPECT_EQ(Lines(List), (std::vector<std::string>{"1", "2", "", "3", ""}));
  Split('^', "", &List);
  EXPECT_EQ(Lines(List), (std::vector<std::string>{""}));
  Split('^', "abc", &List);
  EXPECT_EQ(Lines(List), (std::vector<std::string>{"abc"}));
  Split('^', "^", &List);
  EXPECT_EQ(Lines(List), (std::vector<std::string>{"", ""}));
}

TEST(Split, MissingListIsAnAssertionFailure) {
  try {
    Split('^', "a", nullptr);
    FAIL() << "no exception";
  } catch (const EAssertionFailed& E) {
    EXPECT_STREQ(E.what(), "Assertion failure");
  }
}

TEST(HTMLStrip, RemovesTagsAndKeepsBreaks) {
  // Only br and hr tags without a slash or blank become CR LF, in either letter case. Double
  // quotes turn single only in the text after the last tag, so "d" changes while "a" and "c" stay.
  const std::pair<const char*, const char*> Cases[] = {
      {"Turn <b>left</b> onto <b>Main St</b>", "Turn left onto Main St"},
      {"a<b></b>c", "ac"},
      {"a<br>b<HR>c", "a\r\nb\r\nc"},
      {"a<Br>b<hR>c", "a\r\nb\r\nc"},
      {"a<br/>b", "ab"},
      {"a<br >b", "ab"},
      {"x > y <b>z</b>", "x > y z"},
      {"abc<def", "abc<def"},
      {"say \"hi\"", "say 'hi'"},
      {"\"a\" <b>\"c\"</b> \"d\"", "\"a\" \"c\" 'd'"},
      {"&amp; &lt;", "&amp; &lt;"},
      {"", ""},
      {"<", "<"},
      {"<div style=\"x\">Destination</div>", "Destination"},
  };
  for (auto [Input, Expected] : Cases)
    EXPECT_EQ(HTMLStrip(Input), Expected) << Input;
}

TEST(DegreesToLonLat, ReadsDegreesMinutesSeconds) {
  double Lon = 0, Lat = 0;
  ASSERT_TRUE(DegreesToLonLat("2\xC2\xB0"
                              "17'39.47\"E",
                              "48\xC2\xB0"
                              "51'32.54\"N",
                              Lon, Lat));
  // 2 + 17/60 + 39.47/3600 = 2.294297.
  EXPECT_NEAR(Lon, 2.294297, 1e-6);
  EXPECT_NEAR(Lat, 48.859039, 1e-6);
  ASSERT_TRUE(DegreesToLonLat("2\xC2\xB0"
                              "17'39.47\"W",
                              "48\xC2\xB0"
                              "51'32.54\"S",
                              Lon, Lat));
  EXPECT_NEAR(Lon, -2.294297, 1e-6);
  EXPECT_NEAR(Lat, -48.859039, 1e-6);
  // Leading blanks are allowed in the parts; the hemisphere text is exact.
  ASSERT_TRUE(DegreesToLonLat(" 2\xC2\xB0 17' 39.47\"e",
                              "1\xC2\xB0"
                              "0'0\"S ",
                              Lon, Lat));
  // Longitude is positive only for an exact E and latitude negative only for an exact S, so "e"
  // gives a negative value and "S " a positive one.
  EXPECT_LT(Lon, 0);
  EXPECT_DOUBLE_EQ(Lat, 1.0);
}

TEST(DegreesToLonLat, FailsOnMalformedTexts) {
  double Lon = 7, Lat = 8;
  EXPECT_FALSE(DegreesToLonLat("2\xC2\xB0"
                               "17 39.47\"E",
                               "48\xC2\xB0"
                               "51'32.54\"N",
                               Lon, Lat));
  EXPECT_EQ(Lon, 7);
  EXPECT_EQ(Lat, 8);
  EXPECT_FALSE(DegreesToLonLat("2\xC2\xB0"
                               "17'39.47\"E",
                               "48\xC2\xB0"
                               "51'3x\"N",
                               Lon, Lat));
  // Longitude is stored before the latitude text is parsed, so a call that returns false can still
  // have changed Lon.
  EXPECT_NEAR(Lon, 2.294297, 1e-6);
  EXPECT_FALSE(DegreesToLonLat("\xC2\xB0'\"E",
                               "1\xC2\xB0"
                               "0'0\"N",
                               Lon, Lat)); // empty parts
  EXPECT_FALSE(DegreesToLonLat("", "", Lon, Lat));
  EXPECT_FALSE(DegreesToLonLat("1\xC2\xB0"
                               "2'3\"E",
                               "1\xC2\xB0"
                               "2'3",
                               Lon, Lat));
  EXPECT_FALSE(DegreesToLonLat("1,5\xC2\xB0"
                               "2'3\"E",
                               "1\xC2\xB0"
                               "2'3\"N",
                               Lon, Lat));
}
