// The tag builders and the documents written from them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "orvista/platform/IWHTMLTag.h"
#include "platform/host/CallBackResponseWriter.h"
#include "platform/host/PageWriter.h"

namespace orvista::test {
namespace {

using namespace platform;

TEST(HostMarkup, EscapesAttributeValuesAndTextButNotRawText) {
  auto Span = TIWHTMLTag::CreateTag("SPAN");
  Span->AddStringParam("title", "a\"b'c<d>e&f\ng\x01");
  Span->AddEscapedText("1 < 2 & \"3\"");
  Span->AddRawText("<b>raw</b>");
  EXPECT_EQ(Span->Render(), "<SPAN title=\"a&quot;b&#39;c&lt;d&gt;e&amp;f&#10;g\">"
                            "1 &lt; 2 &amp; \"3\"<b>raw</b></SPAN>");
  // The value as given stays readable.
  EXPECT_EQ(*Span->FindParam("TITLE"), "a\"b'c<d>e&f\ng\x01");
}

TEST(HostMarkup, RendersNestedTagsInOrderWithVoidAndEmptyElements) {
  auto Span = TIWHTMLTag::CreateTag("SPAN");
  TIWHTMLTag* Input = Span->AddTag("INPUT");
  Input->AddStringParam("TYPE", "hidden");
  Input->AddIntegerParam("SIZE", -12);
  Span->AddRawText("<i>x</i>");
  Span->AddTag("DIV")->AddStringParam("id", "d");
  std::string Html = Span->Render();
  EXPECT_EQ(Html, "<SPAN><INPUT TYPE=\"hidden\" SIZE=\"-12\"><i>x</i><DIV id=\"d\"></DIV></SPAN>");
  EXPECT_EQ(Span->RenderedSize(), Html.size());

  auto Control = TIWXMLTag::CreateTag("control");
  Control->AddStringParam("id", "MAP1");
  EXPECT_EQ(Control->Render(), "<control id=\"MAP1\"/>");
  EXPECT_EQ(Control->RenderedSize(), Control->Render().size());
}

TEST(HostMarkup, CallBackResponseCarriesEveryScriptIntactThroughAnXmlParser) {
  auto Control = TIWXMLTag::CreateTag("control");
  Control->AddStringParam("id", "MAP1");
  Control->AddStringParam("type", "T\"<&>");
  std::vector<std::unique_ptr<TIWXMLTag>> Tags;
  Tags.push_back(std::move(Control));
  const std::vector<std::string> Given = {
      "<![CDATA[deleteAllMapMarker();]]>", // as the map control wraps its commands
      "if (a < b && c > d) x = '</script>';",
      "s = ']]>'; t = \"]]]]>\";",
      "<![CDATA[inner = ']]>';]]>", // wrapped, holding the end marker itself
      "",
  };
  std::string Xml = host::WriteCallBackResponse(Tags, Given);

  pugi::xml_document Doc;
  ASSERT_TRUE(Doc.load_string(Xml.c_str())) << Xml;
  pugi::xml_node Response = Doc.child("response");
  EXPECT_STREQ(Response.child("control").attribute("type").value(), "T\"<&>");
  std::vector<std::string> Read;
  for (pugi::xml_node Node : Response.children("execute")) {
    std::string Text;
    for (pugi::xml_node Part : Node.children())
      Text += Part.value(); // CDATA pieces joined
    Read.push_back(Text);
  }
  EXPECT_THAT(Read, ::testing::ElementsAre("deleteAllMapMarker();",
                                           "if (a < b && c > d) x = '</script>';",
                                           "s = ']]>'; t = \"]]]]>\";", "inner = ']]>';", ""));
}

TEST(HostMarkup, StartUpScriptCannotCloseItsScriptElement) {
  std::string Out;
  host::AppendScriptElementText(Out, "a = '</SCRIPT><!-- x'; b = 1 < 2;");
  EXPECT_EQ(Out, "a = '<\\/SCRIPT><\\!-- x'; b = 1 < 2;");
}

} // namespace
} // namespace orvista::test
