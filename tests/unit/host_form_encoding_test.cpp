// Decoding of form bodies and URL paths: %XX and '+', refusing what cannot be
// decoded whole (a cut escape, a non-hex digit, a NUL).
#include <gtest/gtest.h>

#include "orvista/platform/Classes.h"
#include "platform/host/FormEncoding.h"

namespace orvista::test {
namespace {

using platform::host::ParseFormBody;
using platform::host::ParseFormBodyInPlace;
using platform::host::PercentDecode;

// Checks percent decoding and form-body parsing against literal inputs. A table of texts, each
// with its plus-sign mode and expected outcome, drives PercentDecode. Whole bodies then go through
// ParseFormBody into fresh lists, and three in a row through ParseFormBodyInPlace into one list,
// where a leftover from an earlier body would show.
struct TDecoding {
  const char* Text;
  bool PlusIsSpace;
  bool Decodes;
  const char* Decoded;
};

TEST(PercentDecoding, DecodesEscapesAndRefusesBrokenOnes) {
  const TDecoding Cases[] = {
      {"plain", true, true, "plain"},   {"", true, true, ""},
      {"a+b%20c", true, true, "a b c"}, {"a+b", false, true, "a+b"},
      {"%41%42%43", true, true, "ABC"}, {"%e2%82%ac end", true, true, "\xe2\x82\xac end"},
      {"50%25", true, true, "50%"},     {"++", true, true, "  "},
      {"x%", true, false, ""},          {"x%4", true, false, ""},
      {"x%4g", true, false, ""},        {"%zz", true, false, ""},
      {"a%00b", true, false, ""},
  };
  for (const TDecoding& Case : Cases) {
    // Decoding appends to the given string: "a+b%20c" must leave "prefix:a b c". What Out holds
    // after a refusal is not checked.
    std::string Out = "prefix:";
    EXPECT_EQ(PercentDecode(Case.Text, Out, Case.PlusIsSpace), Case.Decodes) << Case.Text;
    if (Case.Decodes) {
      EXPECT_EQ(Out, std::string("prefix:") + Case.Decoded) << Case.Text;
    }
  }
}

TEST(PercentDecoding, AFormBodyBecomesOneLinePerField) {
  platform::TStringList Params;
  // The empty piece between the two ampersands yields no line, and "flag" gains its '='. The split
  // comes before the decoding, so the '&' from %26 stays inside b's value.
  ASSERT_TRUE(ParseFormBody("a=1&&b=x+y%26z&flag&c=", Params));
  EXPECT_EQ(Params.Lines(), (std::vector<std::string>{"a=1", "b=x y&z", "flag=", "c="}));
  platform::TStringList Broken;
  EXPECT_FALSE(ParseFormBody("a=1&b=%4", Broken));
}

TEST(PercentDecoding, AReusedListHoldsOnlyTheLatestBodysFields) {
  // Three old lines against two new fields: a list that was overwritten but not shortened would
  // keep "old=3".
  platform::TStringList Params{"old=1", "old=2", "old=3"};
  ASSERT_TRUE(ParseFormBodyInPlace("a=1&b=2", Params));
  EXPECT_EQ(Params.Lines(), (std::vector<std::string>{"a=1", "b=2"}));
  ASSERT_TRUE(ParseFormBodyInPlace("a=1&b=2&c=a+long+value+beyond+any+small+string", Params));
  EXPECT_EQ(Params.Lines(),
            (std::vector<std::string>{"a=1", "b=2", "c=a long value beyond any small string"}));
  ASSERT_TRUE(ParseFormBodyInPlace("", Params));
  EXPECT_TRUE(Params.Lines().empty());
}

} // namespace
} // namespace orvista::test
