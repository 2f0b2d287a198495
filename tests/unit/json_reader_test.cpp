// The JSON tree and the member accessors of the web-service helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvista/IWOrvistaConst.h"
#include "orvista/IWOrvistaJSON.h"

namespace orvista {
namespace {

// One mixed document is read back through the tree: members stay in source order, a number keeps
// its source spelling and string escapes come back decoded.
TEST(JsonReader, KeepsMembersInOrderNumbersAsWrittenAndStringsUnescaped) {
  auto Doc = TJSONDocument::Parse(
      R"( {"b": 3216, "a": {"lat" : 52.5200066 , "lng":-1.5E+3},
           "B": "upper", "b": "second b", "list": [1.0, "x", true, false, null, {}, []],
           "esc": "q\"\\\/\u00e9\ud83d\ude00\n"} )");
  ASSERT_NE(Doc, nullptr);
  const TJSONValue* Root = Doc->Root();
  ASSERT_TRUE(Root->IsObject());
  // Six, because the repeated name "b" is not merged: both members stay in the tree and count.
  ASSERT_EQ(Root->Count(), 6);
  std::vector<std::string> Names;
  for (int I = 0; I < Root->Count(); ++I)
    Names.emplace_back(Root->Items(I)->Name());
  EXPECT_EQ(Names, (std::vector<std::string>{"b", "a", "B", "b", "list", "esc"}));

  // Lookup is exact and finds the first of two equal names.
  EXPECT_EQ(Root->Get("b")->Text(), "3216");
  EXPECT_EQ(Root->Get("B")->Text(), "upper");
  // "lat" is a member of "a", and Get does not descend into nested objects.
  EXPECT_EQ(Root->Get("lat"), nullptr);
  EXPECT_EQ(Root->Get("a")->Get("lat")->Text(), "52.5200066");
  // The capital E, the plus sign and the exponent survive, so Text is the source text; formatting
  // a converted double could give -1500 instead.
  EXPECT_EQ(Root->Get("a")->Get("lng")->Text(), "-1.5E+3");

  const TJSONValue* List = Root->Get("list");
  ASSERT_TRUE(List->IsArray());
  ASSERT_EQ(List->Count(), 7);
  std::vector<TJSONKind> Kinds;
  for (int I = 0; I < List->Count(); ++I)
    Kinds.push_back(List->Items(I)->Kind());
  EXPECT_EQ(Kinds, (std::vector<TJSONKind>{jkNumber, jkString, jkTrue, jkFalse, jkNull, jkObject,
                                           jkArray}));
  EXPECT_EQ(List->Items(0)->Text(), "1.0");
  // Seven items have the indexes 0 to 6. One step outside at either end gives null, so a caller
  // can probe without checking Count first.
  EXPECT_EQ(List->Items(7), nullptr);
  EXPECT_EQ(List->Items(-1), nullptr);
  // Get looks for member names. The list does hold the string "x", but as an item without a name.
  EXPECT_EQ(List->Get("x"), nullptr);

  EXPECT_EQ(Root->Get("esc")->Text(), "q\"\\/\xC3\xA9\xF0\x9F\x98\x80\n");
}

TEST(JsonReader, TheTreeOwnsItsTexts) {
  std::string Source = R"({"name": "Stra\u00dfe", "n": 12})";
  auto Doc = TJSONDocument::Parse(Source);
  ASSERT_NE(Doc, nullptr);
  // Overwriting with the same length leaves no old character in Source, so a text that still
  // pointed into it would now read as "x".
  Source.assign(Source.size(), 'x');
  // A later parse on the same thread reuses the parser's buffers.
  auto Other = TJSONDocument::Parse(R"({"name": "overwritten", "n": 99})");
  // The literal is split because "e" is a hex digit and would otherwise be read as part of the
  // escape \x9F.
  EXPECT_EQ(Doc->Root()->Get("name")->Text(), "Stra\xC3\x9F"
                                              "e");
  EXPECT_EQ(Doc->Root()->Get("n")->Text(), "12");
}

TEST(JsonReader, ScalarRoots) {
  // A root may be a plain scalar with blanks around it. Text is empty for true, null and the
  // array, so Kind is what tells them apart.
  struct Case {
    const char* Text;
    TJSONKind Kind;
    const char* Value;
  } Cases[] = {{"3  \n", jkNumber, "3"}, {"-0.5e-2", jkNumber, "-0.5e-2"},
               {"\"s\"", jkString, "s"}, {" true ", jkTrue, ""},
               {"null", jkNull, ""},     {"[]", jkArray, ""}};
  for (const Case& C : Cases) {
    auto Doc = TJSONDocument::Parse(C.Text);
    ASSERT_NE(Doc, nullptr) << C.Text;
    EXPECT_EQ(Doc->Root()->Kind(), C.Kind) << C.Text;
    EXPECT_EQ(Doc->Root()->Text(), C.Value) << C.Text;
  }
}

TEST(JsonReader, RefusesTextsThatAreNotOneValidValue) {
  // The brackets balance, so nesting depth is the one ground for refusal: the parser's limit must
  // lie below 300 levels.
  const std::string Deep = std::string(300, '[') + std::string(300, ']');
  // Failure is a null document. In the UTF-8 case, C3 announces a two-byte character but 28 is no
  // continuation byte, so a string with broken encoding is refused as well as broken syntax.
  const std::string Cases[] = {"",
                               "   ",
                               "{",
                               "{\"a\":}",
                               "{\"a\" 1}",
                               "[1,]",
                               "{} {}",
                               "{\"a\":1} x",
                               "[01]",
                               "[1.]",
                               "[-]",
                               "[1e]",
                               "[.5]",
                               "[+1]",
                               "[1.2.3]",
                               "[tru]",
                               "[nul]",
                               "[\"abc]",
                               "[\"bad \\x escape\"]",
                               "{\"a\":\"\xC3\x28\"}",
                               "{a:1}",
                               Deep};
  for (const std::string& Text : Cases)
    EXPECT_EQ(TJSONDocument::Parse(Text), nullptr) << Text;
}

TEST(JsonAccessors, ReadOneMemberOfAnObject) {
  auto Doc = TJSONDocument::Parse(
      R"({"distance": 3216, "text": "3,2 km", "t": true, "f": false, "n": null,
          "o": {"x": 1}, "a": [1], "empty": ""})");
  const TJSONValue* Root = Doc->Root();
  // GetJSONProp spells out true, false and null although Text is empty for literals. An object, an
  // array, a missing name and an empty string all give "", so a caller who must tell them apart
  // needs GetJSONValue.
  struct Case {
    const char* Name;
    const char* Prop;
  } Cases[] = {{"distance", "3216"}, {"text", "3,2 km"}, {"t", "true"}, {"f", "false"},
               {"n", "null"},        {"o", ""},          {"a", ""},     {"empty", ""},
               {"missing", ""},      {"Distance", ""}};
  for (const Case& C : Cases)
    EXPECT_EQ(GetJSONProp(Root, C.Name), C.Prop) << C.Name;

  // The pointers are equal: the accessor hands out the tree's own node, not a copy.
  EXPECT_EQ(GetJSONValue(Root, "o"), Root->Get("o"));
  EXPECT_EQ(GetJSONValue(Root, "missing"), nullptr);
  EXPECT_EQ(GetJSONValue(nullptr, "o"), nullptr);
  EXPECT_EQ(GetJSONProp(nullptr, "o"), "");
  // A value that is not an object has no members.
  EXPECT_EQ(GetJSONValue(Root->Get("a"), "0"), nullptr);
  EXPECT_EQ(GetJSONProp(Root->Get("text"), "text"), "");
}

TEST(CleanUpJson, CutsToTheOutermostBraces) {
  // The cut runs from the first "{" to the last "}". Without "{" it starts at the first character,
  // and without "}" it keeps a single character, so "no braces" gives "n" and "ab{no closing"
  // gives "{". The last input is built with its length, 5, because a plain literal would end at
  // the first NUL.
  struct Case {
    std::string In, Out;
  } Cases[] = {{"xx{\"a\":{}}yy", "{\"a\":{}}"},
               {"{\"a\":1}", "{\"a\":1}"},
               {"ab{no closing", "{"},
               {"no braces", "n"},
               {"}", "}"},
               {"{", "{"},
               {"x}", "x}"},
               {"", ""},
               {std::string("\0{1}\0", 5), "{1}"}};
  for (const Case& C : Cases)
    EXPECT_EQ(CleanUpJSON(C.In), C.Out) << C.In;
}

} // namespace
} // namespace orvista
