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

// Builds tags and compares their rendered markup, then passes finished callback answers through a
// real XML parser and compares what a client would read. Control tags, scripts and an optional
// error text go into WriteCallBackResponse, and come back as the control, execute and error
// elements of one response. Parsing the result, not comparing strings, leaves the writer free in
// how it splits its CDATA sections. The last test covers script text written into an HTML page,
// where other rules apply than in XML.
TEST(HostMarkup, EscapesAttributeValuesAndTextButNotRawText) {
  auto Span = TIWHTMLTag::CreateTag("SPAN");
  // In an HTML attribute the newline survives as &#10;, while the control character \x01 is left
  // out of the output.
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
  // AddTag returns the child after it has joined its parent, so parameters added through the
  // pointer still appear when the parent is rendered.
  TIWHTMLTag* Input = Span->AddTag("INPUT");
  Input->AddStringParam("TYPE", "hidden");
  Input->AddIntegerParam("SIZE", -12);
  Span->AddRawText("<i>x</i>");
  Span->AddTag("DIV")->AddStringParam("id", "d");
  std::string Html = Span->Render();
  EXPECT_EQ(Html, "<SPAN><INPUT TYPE=\"hidden\" SIZE=\"-12\"><i>x</i><DIV id=\"d\"></DIV></SPAN>");
  // The size is computed apart from the text and has to match it to the byte, attributes, escapes
  // and end tags included.
  EXPECT_EQ(Span->RenderedSize(), Html.size());

  auto Control = TIWXMLTag::CreateTag("control");
  Control->AddStringParam("id", "MAP1");
  // An XML tag without content closes itself, whereas the empty DIV above gets an end tag, which
  // HTML requires.
  EXPECT_EQ(Control->Render(), "<control id=\"MAP1\"/>");
  EXPECT_EQ(Control->RenderedSize(), Control->Render().size());
}

TEST(HostMarkup, CallBackResponseCarriesEveryScriptIntactThroughAnXmlParser) {
  auto Control = TIWXMLTag::CreateTag("control");
  Control->AddStringParam("id", "MAP1");
  Control->AddStringParam("type", "T\"<&>");
  std::vector<std::unique_ptr<TIWXMLTag>> Tags;
  Tags.push_back(std::move(Control));
  // Wrapped and bare scripts must read back alike: an outer CDATA wrapper is not part of the
  // script. A "]]>" inside the script would end a CDATA section early, so it has to be split over
  // two.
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
    // A script split over several CDATA sections arrives as several child nodes. An empty script
    // may have none, and still counts as one entry in Read.
    for (pugi::xml_node Part : Node.children())
      Text += Part.value(); // CDATA pieces joined
    Read.push_back(Text);
  }
  EXPECT_THAT(Read, ::testing::ElementsAre("deleteAllMapMarker();",
                                           "if (a < b && c > d) x = '</script>';",
                                           "s = ']]>'; t = \"]]]]>\";", "inner = ']]>';", ""));
}

// Texts XML 1.0 cannot hold, in a script or a control's tag, come out as U+FFFD
// (one per ill-formed sequence), and the answer stays well-formed.
TEST(HostMarkup, CallBackResponseReplacesWhatXmlCannotHold) {
  const std::string R = "\xEF\xBF\xBD"; // U+FFFD
  struct TCase {
    std::string Script, Read;
  };
  // Script is what goes in, Read what the parser must give back. In "\xED\xA0\x80" the second byte
  // cannot follow the first, so all three bytes are replaced singly; "\xE2\x82" is a valid
  // beginning cut short and gives one replacement.
  const std::vector<TCase> Cases = {
      {"a(\"\\u0001\");", "a(\"\\u0001\");"}, // escaped: intact
      {std::string("x\0y", 3), "x" + R + "y"},
      {"\x01\x08\x0B\x0C\x0E\x1F", R + R + R + R + R + R},
      {"tab\tcr\rlf\n del\x7F", "tab\tcr\nlf\n del\x7F"}, // allowed (the parser turns CR into LF)
      {"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xEF\xBF\xBD",
       "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 " + R},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", R + R},                // U+FFFE, U+FFFF
      {"\xED\xA0\x80", R + R + R},                        // a surrogate
      {"\xC0\xAF \xE0\x80\xAF", R + R + " " + R + R + R}, // overlong forms
      {"\xF4\x90\x80\x80", R + R + R + R},                // above U+10FFFF
      {"cut \xE2\x82", "cut " + R},                       // one maximal subpart
      {"\x80\xBF\xFE\xFF", R + R + R + R},
      {"]]\x01>", "]]" + R + ">"},
      {"s = ']]\xFF>';", "s = ']]" + R + ">';"},
  };
  auto Control = TIWXMLTag::CreateTag("control");
  Control->AddStringParam("id", "MAP1");
  // The literal is broken in two because "\x01e" would be read as a single hex escape.
  Control->AddStringParam("hint", "Caf\x01"
                                  "e\tok");
  // Raw text skips escaping, so the replacement has to work on the tag's rendered markup while
  // leaving the <raw> element itself in place.
  Control->AddRawText("<raw>\x02 \xFF</raw>"); // whatever a control puts in its tag
  std::vector<std::unique_ptr<TIWXMLTag>> Tags;
  Tags.push_back(std::move(Control));
  std::vector<std::string> Scripts;
  for (const TCase& Case : Cases)
    Scripts.push_back(Case.Script);
  std::string Xml = host::WriteCallBackResponse(Tags, Scripts);

  pugi::xml_document Doc;
  // The length is passed because a text ended by its first NUL would hide one that had slipped
  // into the answer.
  ASSERT_TRUE(Doc.load_buffer(Xml.data(), Xml.size())) << Xml;
  pugi::xml_node Response = Doc.child("response");
  EXPECT_EQ(std::string(Response.child("control").attribute("hint").value()), "Caf" + R + "e\tok");
  EXPECT_EQ(std::string(Response.child("control").child("raw").text().get()), R + " " + R);
  size_t I = 0;
  for (pugi::xml_node Node : Response.children("execute")) {
    std::string Text;
    for (pugi::xml_node Part : Node.children())
      Text += Part.value();
    // Stops before Cases is indexed past its end, should the answer hold more execute elements
    // than scripts were given.
    ASSERT_LT(I, Cases.size());
    EXPECT_EQ(Text, Cases[I].Read) << "script " << I;
    ++I;
  }
  // Catches the opposite case, a script that produced no element.
  EXPECT_EQ(I, Cases.size());
}

TEST(HostMarkup, ErrorTextQuotingPostedBytesStaysReadable) {
  // A conversion error quotes the posted field: ill-formed UTF-8 and control
  // characters in it cannot spoil the answer.
  std::string Xml =
      host::WriteCallBackResponse({}, {"a();"}, "'\xFF\x01<b>' is not a valid integer value");
  pugi::xml_document Doc;
  ASSERT_TRUE(Doc.load_buffer(Xml.data(), Xml.size())) << Xml;
  // The byte \xFF comes back as one U+FFFD and \x01 leaves nothing behind. "<b>" is read as plain
  // text, which shows that it was escaped.
  EXPECT_EQ(std::string(Doc.child("response").child("error").text().get()),
            "'\xEF\xBF\xBD<b>' is not a valid integer value");
}

TEST(HostMarkup, StartUpScriptCannotCloseItsScriptElement) {
  std::string Out;
  // Inside a JavaScript string "\/" means "/" and "\!" means "!", so the string keeps its value
  // while the HTML parser no longer sees an end tag or a comment start. The lone '<' in "1 < 2"
  // stays as it is.
  host::AppendScriptElementText(Out, "a = '</SCRIPT><!-- x'; b = 1 < 2;");
  EXPECT_EQ(Out, "a = '<\\/SCRIPT><\\!-- x'; b = 1 < 2;");
}

} // namespace
} // namespace orvista::test
