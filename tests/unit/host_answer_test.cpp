// How callback answers travel: long runs of scripts in few <execute> elements that
// the browser cuts apart again by their lengths, and gzip when the browser takes it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "platform/host/CallBackResponseWriter.h"
#include "platform/host/Gzip.h"
#include "support/Inflate.h"

namespace orvista::test {
namespace {

using namespace platform;

// UTF-8 to UTF-16, as a browser holds the text of the document.
std::u16string Utf16(std::string_view Text) {
  std::u16string Out;
  for (std::size_t I = 0; I < Text.size();) {
    unsigned char B = static_cast<unsigned char>(Text[I]);
    int Extra = B >= 0xF0 ? 3 : B >= 0xE0 ? 2 : B >= 0xC0 ? 1 : 0;
    char32_t Code = Extra == 0 ? B : B & (0x3F >> Extra);
    for (int K = 1; K <= Extra; ++K)
      Code = (Code << 6) | (static_cast<unsigned char>(Text[I + K]) & 0x3F);
    I += 1 + Extra;
    if (Code >= 0x10000) {
      Out += static_cast<char16_t>(0xD800 + ((Code - 0x10000) >> 10));
      Out += static_cast<char16_t>(0xDC00 + ((Code - 0x10000) & 0x3FF));
    } else {
      Out += static_cast<char16_t>(Code);
    }
  }
  return Out;
}

// The scripts as the host client library gets them: each <execute>'s text, cut by
// its lengths attribute when it has one.
std::vector<std::u16string> ScriptsAsRun(const std::string& Xml, std::size_t& Elements) {
  pugi::xml_document Doc;
  EXPECT_TRUE(Doc.load_string(Xml.c_str())) << Xml;
  std::vector<std::u16string> Result;
  Elements = 0;
  for (pugi::xml_node Node : Doc.child("response").children("execute")) {
    ++Elements;
    std::string Joined; // a "]]>" inside splits the text into several CDATA sections
    for (pugi::xml_node Part : Node.children())
      Joined += Part.value();
    std::u16string Text = Utf16(Joined);
    pugi::xml_attribute Lengths = Node.attribute("lengths");
    if (!Lengths) {
      Result.push_back(Text);
      continue;
    }
    std::size_t At = 0;
    std::string List = Lengths.value();
    for (std::size_t Start = 0; Start <= List.size();) {
      std::size_t Comma = std::min(List.find(',', Start), List.size());
      std::size_t Length = std::stoul(List.substr(Start, Comma - Start));
      Result.push_back(Text.substr(At, Length));
      At += Length;
      Start = Comma + 1;
    }
    EXPECT_EQ(At, Text.size());
  }
  return Result;
}

TEST(HostAnswer, ScriptsTravelInRunsAndAreCutApartAgainUnchanged) {
  // Text the lengths must count right: multi-byte and four-byte characters, line
  // ends that the XML reader folds (also across two scripts), a CDATA end inside and across two
  // scripts, bytes that are no UTF-8 (sent as U+FFFD) and one script in a CDATA wrapper.
  const std::vector<std::pair<std::string, std::string>> Cases = {
      {"a();", "a();"},
      {"t(\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\");",
       "t(\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\");"},
      {"x();\r\ny();\rz();", "x();\ny();\nz();"},
      {"cr();\r", "cr();\n"}, // a CR ending one script must not join the next one's LF
      {"\nlf();", "\nlf();"},
      {"s(\"]]>\");", "s(\"]]>\");"},
      {"end(\"]]", "end(\"]]"},
      {">\");", ">\");"},
      {"bad(\"\xFF\");", "bad(\"\xEF\xBF\xBD\");"},
      {"<![CDATA[wrapped();]]>", "wrapped();"},
      {"", ""},
  };
  std::vector<std::string> Scripts;
  std::vector<std::u16string> Expected;
  for (int Round = 0; Round < 4; ++Round)
    for (const auto& [Script, Seen] : Cases) {
      Scripts.push_back(Script);
      Expected.push_back(Utf16(Seen));
    }
  ASSERT_GT(Scripts.size(), host::ScriptsPerElementFrom);
  std::size_t Elements = 0;
  EXPECT_EQ(ScriptsAsRun(host::WriteCallBackResponse({}, Scripts), Elements), Expected);
  EXPECT_EQ(Elements, 1u);

  // Past ScriptsPerElement, a new element starts.
  std::vector<std::string> Many(host::ScriptsPerElement + 1, "f();");
  EXPECT_EQ(ScriptsAsRun(host::WriteCallBackResponse({}, Many), Elements).size(), Many.size());
  EXPECT_EQ(Elements, 2u);
}

TEST(HostAnswer, RunsOfPlainScriptsAreWrittenAsTheyAre) {
  // Plain ASCII scripts go into the run's text as they are; a "]]>" inside one or
  // across two still splits the CDATA section, a ']' alone does not.
  const std::string Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n";
  const std::string Filler(host::ScriptsPerElementFrom, 'f');
  struct TCase {
    std::vector<std::string> Tail;
    std::string Lengths, Text;
  };
  const TCase Cases[] = {
      {{"a[1];", "\tb();\n"}, "5,6", "a[1];\tb();\n"},
      {{"s(\"]]>\");"}, "9", "s(\"]]]]><![CDATA[>\");"},
      {{"end(\"]]", ">\");"}, "7,4", "end(\"]]]]><![CDATA[>\");"},
      {{"e(\"]", "]>\");"}, "4,5", "e(\"]]]]><![CDATA[>\");"},
      {{"<![CDATA[w();]]>", "x"}, "4,1", "w();x"},
  };
  for (const TCase& Case : Cases) {
    std::vector<std::string> Scripts(Filler.size(), "f();");
    Scripts.insert(Scripts.end(), Case.Tail.begin(), Case.Tail.end());
    std::string Lengths, Text;
    for (std::size_t I = 0; I < Filler.size(); ++I) {
      Lengths += "4,";
      Text += "f();";
    }
    EXPECT_EQ(host::WriteCallBackResponse({}, Scripts),
              Head + "<execute lengths=\"" + Lengths + Case.Lengths + "\"><![CDATA[" + Text +
                  Case.Text + "]]></execute>\n</response>\n")
        << Case.Lengths;
  }
}

TEST(HostAnswer, ShortAnswersKeepOneElementPerScript) {
  std::vector<std::string> Scripts(host::ScriptsPerElementFrom, "f();");
  std::string Xml = host::WriteCallBackResponse({}, Scripts);
  EXPECT_EQ(Xml.find("lengths"), std::string::npos);
  std::size_t Elements = 0;
  EXPECT_EQ(ScriptsAsRun(Xml, Elements).size(), Scripts.size());
  EXPECT_EQ(Elements, Scripts.size());
}

TEST(HostAnswer, GzipRoundTrips) {
  std::string Large;
  for (int I = 0; I < 20000; ++I)
    Large += "createMapMarker(\"48.8\", \"2.3\", \"Stop " + std::to_string(I) + "\");";
  for (const std::string& Data : {std::string(), std::string("x"), Large}) {
    std::string Packed = host::GzipCompress(Data);
    ASSERT_GE(Packed.size(), 18u); // header and trailer
    EXPECT_EQ(static_cast<unsigned char>(Packed[0]), 0x1F);
    EXPECT_EQ(static_cast<unsigned char>(Packed[1]), 0x8B);
    EXPECT_EQ(GunzipForTest(Packed), Data);
  }
  EXPECT_LT(host::GzipCompress(Large).size(), Large.size() / 5);
}

TEST(HostAnswer, AcceptEncodingDecidesGzip) {
  const std::pair<const char*, bool> Cases[] = {
      {"gzip, deflate, br", true},
      {"GZip", true},
      {"x-gzip", true},
      {"deflate, br", false},
      {"", false},
      {"gzip;q=0", false},
      {"gzip; q=0.000", false},
      {"gzip;q=0.5", true},
      {"*", true},
      {"*;q=0", false},
      {"*, gzip;q=0", false},
      {"br;q=1, gzip;q=0.001", true},
      {"identity", false},
      {"gzipped", false},
  };
  for (const auto& [Header, Accepts] : Cases)
    EXPECT_EQ(host::AcceptsGzip(Header), Accepts) << Header;
}

} // namespace
} // namespace orvista::test
