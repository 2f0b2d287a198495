#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "orvista/IWOrvistaCommonFunctions.h"
#include "support/TestSupport.h"

using namespace orvista;

struct GeneralCase {
  double Value;
  const char* Text;
};

TEST(GeneralDecimalForm, FollowsTheRuleUnderEverySeparator) {
  const GeneralCase Cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {10, "10"},
      {48.85904, "48.85904"},
      {-122.5, "-122.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.333333333333333"}, // 16+ significant digits cut to 15
      {2.0 / 3.0, "0.666666666666667"}, // and rounded, not truncated
      {123456.78901234567, "123456.789012346"},
      {0.00001, "0.00001"},                 // lower switch point: still fixed
      {0.000009999999999999999, "0.00001"}, // rounds up onto it
      {0.000001, "1E-6"},
      {-1.25e-7, "-1.25E-7"},
      {999999999999999.0, "999999999999999"}, // 15 integer digits: fixed
      {1e15, "1E15"},                         // 16 integer digits: exponent
      {1234567890123456789.0, "1.23456789012346E18"},
      {1e100, "1E100"},
      {52.52, "52.52"},
      {13.405, "13.405"},
  };
  for (char Separator : {'.', ','}) {
    test::ScopedDecimalSeparator Scope(Separator);
    for (const auto& Case : Cases)
      EXPECT_EQ(FormatGeneral(Case.Value), Case.Text) << "value " << Case.Value;
    EXPECT_EQ(ConvertCoordinateToString(48.85904), "48.85904");
  }
}

TEST(Convert255To1, GivesTheScaleTable) {
  const std::pair<int32_t, const char*> Cases[] = {
      {255, "1"}, {128, "0.5"}, {100, "0.39"}, {2, "0.01"},  {1, "0"},
      {0, "0"},   {510, "2"},   {-255, "-1"},  {64, "0.25"},
  };
  test::ScopedDecimalSeparator Scope(',');
  for (auto [Value, Text] : Cases)
    EXPECT_EQ(Convert255To1(Value), Text) << Value;
}

TEST(URLEncode, EncodesWhatCannotStandInAQueryValue) {
  EXPECT_EQ(URLEncode("a=b"), "a%3Db");
  EXPECT_EQ(URLEncode(""), "");
  EXPECT_EQ(URLEncode("52.52,13.405"), "52.52,13.405");
  EXPECT_EQ(URLEncode("Unter den Linden 1, Berlin"), "Unter%20den%20Linden%201,%20Berlin");
  EXPECT_EQ(URLEncode("M\xC3\xBCnchen"), "M%C3%BCnchen");
  EXPECT_EQ(URLEncode("100% & #1 + \"x\" <y>"), "100%25%20%26%20%231%20%2B%20%22x%22%20%3Cy%3E");
  EXPECT_EQ(URLEncode("a\nb\x7F"), "a%0Ab%7F");
}

TEST(ColorToHTML, WritesRedGreenBlue) {
  EXPECT_EQ(ColorToHTML(platform::clBlack), "#000000");
  EXPECT_EQ(ColorToHTML(platform::clWhite), "#FFFFFF");
  EXPECT_EQ(ColorToHTML(0x0000FF), "#FF0000");
  EXPECT_EQ(ColorToHTML(0x123456), "#563412");
  EXPECT_EQ(ColorToHTML(0x7F123456), "#563412"); // the high byte is ignored
}

TEST(ColorToHTML, ResolvesSystemColours) {
  EXPECT_EQ(ColorToHTML(platform::clWindow), "#FFFFFF");
  EXPECT_EQ(ColorToHTML(platform::clBtnFace), "#F0F0F0");
  EXPECT_EQ(ColorToHTML(platform::clHighlight), "#3399FF");
  // Every system colour resolves to a plain value, never to its 0xFF marker.
  for (int Index = 0; Index < 256; ++Index) {
    TColor Resolved = platform::ColorToRGB(platform::SystemColor(static_cast<uint8_t>(Index)));
    EXPECT_EQ(static_cast<uint32_t>(Resolved) & 0xFF000000u, 0u) << Index;
  }
}

TEST(Bounds, StartsAtZeroWithOwnCorners) {
  TBounds Bounds;
  ASSERT_NE(Bounds.NorthEast(), Bounds.SouthWest());
  EXPECT_EQ(Bounds.NorthEast()->Latitude(), 0);
  EXPECT_EQ(Bounds.NorthEast()->Longitude(), 0);
  EXPECT_EQ(Bounds.SouthWest()->Latitude(), 0);
  EXPECT_EQ(Bounds.SouthWest()->Longitude(), 0);
  // A location cannot be assigned from another: callers copy the two values.
  TLocation A, B;
  EXPECT_THROW(A.Assign(&B), EAssignError);
}

TEST(LanguageCode, FollowsTheTable) {
  EXPECT_EQ(LanguageCode(lnDefault), "");
  EXPECT_EQ(LanguageCode(lnChinese_Tradtional), "zh-TW");
  EXPECT_EQ(LanguageCode(lnEnglish_GreatBritain), "en-GB");
  EXPECT_EQ(LanguageCode(lnHebrew), "iw");
  EXPECT_EQ(LanguageCode(lnFilipino), "fil");
  EXPECT_EQ(LanguageCode(lnTagalog), "tl");
  EXPECT_EQ(LanguageCodeName(zh_TW), "zh_TW");
  EXPECT_EQ(static_cast<int>(lnChinese_Tradtional), 53);
  EXPECT_EQ(static_cast<int>(zh_TW), 53);
  static_assert(sizeof(TLanguageName) == 1 && sizeof(TMapType) == 1 && sizeof(TErrorType) == 1);
}

TEST(ScriptString, EscapesWhatWouldEndOrBreakTheString) {
  EXPECT_EQ(ScriptString("plain"), "plain");
  EXPECT_EQ(ScriptString("a\"b\\c\r\nd"), "a\\\"b\\\\c\\r\\nd");
  EXPECT_EQ(ScriptString("it's"), "it's");
  EXPECT_EQ(ScriptString("</script>"), "<\\/script>");
  EXPECT_EQ(SingleQuotedScriptString("it's \"x\"\\"), "it\\'s \"x\"\\\\");
}

TEST(GeneralDecimalForm, AgreesWithFifteenDigitRoundingOnRandomValues) {
  // The fast path (shortest text) must give the same decimal as rounding the value
  // to 15 significant digits; two such decimals are equal exactly when they read
  // back as the same double.
  uint64_t State = 0x9E3779B97F4A7C15ull;
  auto Next = [&State] {
    State ^= State << 13;
    State ^= State >> 7;
    State ^= State << 17;
    return State;
  };
  for (int I = 0; I < 300000; ++I) {
    uint64_t Bits = Next();
    double Value;
    if (I % 3 == 0) {
      std::memcpy(&Value, &Bits, sizeof Value); // any finite double
      if (!std::isfinite(Value)) continue;
    } else if (I % 3 == 1) {
      // Typed values: a few decimals at magnitudes from 1e-5 to 1e14.
      double Scale = std::pow(10.0, static_cast<double>(Bits % 20) - 5);
      Value = static_cast<double>(static_cast<int64_t>((Bits >> 8) % 10000000)) / 1e6 * Scale;
    } else {
      // Coordinates as a browser reports them: up to 17 significant digits.
      Value = static_cast<double>(static_cast<int64_t>(Bits % 36000000000000000ull)) / 1e14 - 180;
    }
    char Reference[40];
    auto Rounded = std::to_chars(Reference, Reference + sizeof Reference, Value,
                                 std::chars_format::scientific, 14);
    double Expected = 0, Written = 0;
    std::from_chars(Reference, Rounded.ptr, Expected);
    std::string Text = FormatGeneral(Value);
    auto Read = std::from_chars(Text.data(), Text.data() + Text.size(), Written);
    ASSERT_EQ(Read.ec, std::errc()) << Text;
    ASSERT_EQ(Written, Expected) << "value " << Value << " written " << Text;
  }
}

TEST(ScriptString, ControlCharactersAndLineSeparatorsBecomeUnicodeEscapes) {
  // Every control character but CR and LF (which keep "\r" and "\n"), DEL,
  // U+2028/U+2029 and U+FFFE/U+FFFF as \uXXXX; nothing else changes.
  for (int C = 0; C < 0x20; ++C) {
    if (C == '\r' || C == '\n') continue;
    char Expected[8];
    std::snprintf(Expected, sizeof Expected, "\\u%04x", C);
    EXPECT_EQ(ScriptString(std::string(1, static_cast<char>(C))), Expected) << C;
    EXPECT_EQ(SingleQuotedScriptString(std::string(1, static_cast<char>(C))), Expected) << C;
  }
  struct TCase {
    std::string_view Text, Written;
  };
  const TCase Cases[] = {
      {std::string_view("Caf\x01"
                        "e\0!",
                        7),
       "Caf\\u0001e\\u0000!"},
      {"\x7F", "\\u007f"},
      {"a\u2028b\u2029c", "a\\u2028b\\u2029c"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD\uFF21", "\\ufffe\\uffff\xEF\xBF\xBD\uFF21"},
      {"\t\r\n", "\\u0009\\r\\n"},
      {"\u2026 \u20AC \u00E9 \U0001F600",
       "\u2026 \u20AC \u00E9 \U0001F600"}, // other E2 .. and non-ASCII stay
      {"\xE2\x80", "\xE2\x80"},            // a cut-off sequence is not a separator
      {"\xE2\x80\xA8\xE2", "\\u2028\xE2"},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(ScriptString(Case.Text), Case.Written) << Case.Text;
}

TEST(ScriptString, WritingInPlaceGivesTheAppendedText) {
  for (std::string_view Text : {"", "plain", "a\"b\\c\r\nd", "</script>", "/x", "it's </", "<<//",
                                "\x01\x02\x1f\x7f", "\u2028\u2029 \u2028"}) {
    std::string Appended;
    AppendScriptString(Appended, Text);
    std::string Written(kScriptStringGrowth * Text.size(), '\0');
    Written.resize(static_cast<size_t>(WriteScriptString(Written.data(), Text) - Written.data()));
    EXPECT_EQ(Written, Appended) << Text;
  }
}
