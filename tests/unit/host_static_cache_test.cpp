// Static files over real HTTP: validators and 304 revalidation, gzip coding, and
// the web files compiled into the library.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host_TestClient.h"
#include "host_TestHost.h"
#include "orvista/platform/HttpServer.h"
#include "platform/host/Gzip.h"
#include "support/Inflate.h"

namespace orvista::test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// Headers holds whole header lines, each with its own CRLF, because "Connection: close" follows
// directly; an empty string adds none.
THttpReply GetWith(uint16_t Port, const std::string& Target, const std::string& Headers) {
  return SendRaw(Port, "GET " + Target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + Headers +
                           "Connection: close\r\n\r\n");
}

// Binary mode keeps the bytes as they are on disk, which the byte-for-byte comparisons need. A
// file that cannot be opened gives an empty string instead of an error.
std::string FileText(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  std::ostringstream Out;
  Out << In.rdbuf();
  return Out.str();
}

std::string LargeScript() {
  std::string Text;
  for (int I = 0; I < 2000; ++I)
    Text += "function f" + std::to_string(I) + "() { return " + std::to_string(I) + "; }\n";
  return Text;
}

TEST_F(HostTest, StaticFilesRevalidateWithNotModified) {
  for (const std::string Target : {"/host.js", "/leaflet/leaflet.js"}) {
    SCOPED_TRACE(Target);
    THttpReply First = GetWith(Port(), Target, "");
    ASSERT_EQ(First.Status, 200);
    std::string Tag = First.Header("etag");
    std::string Modified = First.Header("last-modified");
    // MatchesRegex has to match the whole value, so a tag with a W/ prefix would fail here: the
    // host must send a strong one.
    EXPECT_THAT(Tag, MatchesRegex("\"[0-9a-f.]+-[0-9a-f]+\""));
    EXPECT_THAT(Modified, MatchesRegex("[A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} "
                                       "[0-9]{2}:[0-9]{2}:[0-9]{2} GMT"));
    struct TCase {
      std::string Headers;
      int Status;
    };
    // A tag matches anywhere in the list and also in its weak form, and * matches whatever file is
    // there. A date counts when the file is not newer than it, so 1970 gets the file again, and so
    // does a date that cannot be parsed.
    for (const TCase& Case : {
             TCase{"If-None-Match: " + Tag + "\r\n", 304},
             TCase{"If-None-Match: \"other\", W/" + Tag + "\r\n", 304},
             TCase{"If-None-Match: *\r\n", 304},
             TCase{"If-Modified-Since: " + Modified + "\r\n", 304},
             TCase{"If-Modified-Since: Thu, 01 Jan 1970 00:00:00 GMT\r\n", 200},
             TCase{"If-Modified-Since: yesterday\r\n", 200},
             TCase{"If-None-Match: \"other\"\r\n", 200},
             // A tag list decides alone; the date is not consulted.
             TCase{"If-None-Match: \"other\"\r\nIf-Modified-Since: " + Modified + "\r\n", 200},
         }) {
      THttpReply Reply = GetWith(Port(), Target, Case.Headers);
      EXPECT_EQ(Reply.Status, Case.Status) << Case.Headers;
      // A 304 has no body but repeats the tag, so that the client knows which stored copy is still
      // good.
      if (Case.Status == 304) {
        EXPECT_EQ(Reply.Body, "");
        EXPECT_EQ(Reply.Header("etag"), Tag);
      } else {
        EXPECT_EQ(Reply.Body, First.Body);
      }
    }
  }
  // A changed file is sent again, under a new tag.
  THttpReply Before = GetWith(Port(), "/host.js", "");
  // The temporary stream is closed at the end of the statement, so the whole file is on disk
  // before the next request. The host keeps running, so the 200 below shows that it notices the
  // change without a restart.
  std::ofstream(WebDir / "host.js") << "// client library, changed\n";
  THttpReply After =
      GetWith(Port(), "/host.js", "If-None-Match: " + Before.Header("etag") + "\r\n");
  EXPECT_EQ(After.Status, 200);
  EXPECT_EQ(After.Body, "// client library, changed\n");
  EXPECT_NE(After.Header("etag"), Before.Header("etag"));
}

TEST_F(HostTest, TextFilesAboveTheThresholdAreGzippedWhenAccepted) {
  const std::string Script = LargeScript();
  std::ofstream(WebDir / "maps" / "big.js") << Script;
  std::ofstream(WebDir / "maps" / "big.png") << Script; // compressible bytes, but an image type

  THttpReply Packed = GetWith(Port(), "/maps/big.js", "Accept-Encoding: gzip, deflate, br\r\n");
  ASSERT_EQ(Packed.Status, 200);
  EXPECT_EQ(Packed.Header("content-encoding"), "gzip");
  EXPECT_EQ(Packed.Header("vary"), "Accept-Encoding");
  // 65780 / 4 is 16445 bytes, a loose bound that does not depend on the exact output of the
  // compressor.
  EXPECT_LT(Packed.Body.size(), Script.size() / 4);
  EXPECT_EQ(GunzipForTest(Packed.Body), Script);

  // A quality of 0 refuses gzip although the word appears in the header, so looking for the name
  // alone would be wrong. Vary is still sent, since a shared cache must keep the two forms apart
  // even when it first sees the plain one.
  THttpReply Plain = GetWith(Port(), "/maps/big.js", "Accept-Encoding: gzip;q=0\r\n");
  EXPECT_EQ(Plain.Header("content-encoding"), "");
  EXPECT_EQ(Plain.Header("vary"), "Accept-Encoding");
  EXPECT_EQ(Plain.Body, Script);
  // The two forms have their own tags, and either one revalidates.
  EXPECT_NE(Plain.Header("etag"), Packed.Header("etag"));
  // The client accepts gzip here but names the tag of the plain form: its copy is still current,
  // so it gets 304 and not the packed form.
  EXPECT_EQ(GetWith(Port(), "/maps/big.js",
                    "Accept-Encoding: gzip\r\nIf-None-Match: " + Plain.Header("etag") + "\r\n")
                .Status,
            304);

  // These have a single form whatever the client accepts, so Vary must be missing as well as the
  // coding.
  for (const char* Unpacked : {"/host.js", "/maps/big.png"}) {
    THttpReply Reply = GetWith(Port(), Unpacked, "Accept-Encoding: gzip\r\n");
    EXPECT_EQ(Reply.Header("content-encoding"), "") << Unpacked;
    EXPECT_EQ(Reply.Header("vary"), "") << Unpacked;
  }
}

TEST_F(HostTest, LeafletsPrecompressedSiblingIsSentAsItIs) {
  const std::string Script = LargeScript();
  // The extra last line makes the sibling unpack to something other than the script, so the checks
  // can tell whether the host sent the sibling or packed the script itself.
  const std::string Sibling = platform::host::GzipCompress(Script + "// from the .gz file\n");
  // The script is written before its sibling, so the sibling is not the older of the two, which
  // would make it stale.
  std::ofstream(LeafletDir / "leaflet.min.js") << Script;
  std::ofstream(LeafletDir / "leaflet.min.js.gz", std::ios::binary) << Sibling;

  THttpReply Packed = GetWith(Port(), "/leaflet/leaflet.min.js", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(Packed.Header("content-encoding"), "gzip");
  EXPECT_EQ(Packed.Body, Sibling);
  EXPECT_EQ(GetWith(Port(), "/leaflet/leaflet.min.js", "").Body, Script);

  // A sibling older than the file is stale and is not used.
  std::filesystem::last_write_time(LeafletDir / "leaflet.min.js.gz",
                                   std::filesystem::last_write_time(LeafletDir / "leaflet.min.js") -
                                       std::chrono::hours(1));
  Packed = GetWith(Port(), "/leaflet/leaflet.min.js", "Accept-Encoding: gzip\r\n");
  EXPECT_EQ(Packed.Header("content-encoding"), "gzip");
  // The text lacks the sibling's extra line, so the host packed the current script itself.
  EXPECT_EQ(GunzipForTest(Packed.Body), Script);
}

// Without a web folder setting, every file of web/ is served from the library,
// byte for byte, in both forms.
TEST(HostEmbeddedFiles, EveryWebFileIsServedFromTheLibrary) {
  platform::TSettings Settings;
  Settings.HostAddress = "127.0.0.1";
  // Port 0 lets the system pick a free port; Server.Port() gives the real one after Start().
  Settings.HostPort = 0;
  Settings.HostThreads = 2;
  ASSERT_EQ(Settings.WebDir, "");
  platform::THttpServer Server(
      [](platform::TIWApplication*) { return std::make_unique<platform::TIWForm>(); },
      std::make_shared<const platform::TSettings>(Settings));
  Server.Start();
  // The expected bytes come from the source tree, two folders above the fixtures, so a library
  // built from older web files fails here.
  const std::filesystem::path WebRoot = std::filesystem::path(ORVISTA_FIXTURE_DIR) / "../../web";
  int Served = 0;
  for (const auto& Item : std::filesystem::recursive_directory_iterator(WebRoot)) {
    if (!Item.is_regular_file() || Item.path().extension() == ".md") continue;
    // generic_string() puts forward slashes between the folders, as a URL needs.
    std::string Target = "/" + std::filesystem::relative(Item.path(), WebRoot).generic_string();
    SCOPED_TRACE(Target);
    std::string Expected = FileText(Item.path());
    THttpReply Plain = GetWith(Server.Port(), Target, "");
    ASSERT_EQ(Plain.Status, 200);
    EXPECT_EQ(Plain.Body, Expected);
    // Unlike the tags of files on disk in the first test, this one has no dash and no second part.
    EXPECT_THAT(Plain.Header("etag"), MatchesRegex("\"[0-9a-f]+\""));
    THttpReply Packed = GetWith(Server.Port(), Target, "Accept-Encoding: gzip\r\n");
    // From 1024 bytes on the packed form is required; for a smaller file either form passes.
    if (Expected.size() >= 1024u) {
      EXPECT_EQ(Packed.Header("content-encoding"), "gzip");
      EXPECT_EQ(GunzipForTest(Packed.Body), Expected);
    }
    // The tag comes from the answer to a gzip request, but this request does not accept gzip:
    // either form's tag must revalidate here too.
    EXPECT_EQ(
        GetWith(Server.Port(), Target, "If-None-Match: " + Packed.Header("etag") + "\r\n").Status,
        304);
    ++Served;
  }
  // Without this count an empty web folder would pass, since the loop would check nothing.
  EXPECT_GE(Served, 4); // host.js, the loader, the engine and its styles at least
  EXPECT_EQ(GetWith(Server.Port(), "/maps/README.md", "").Status, 404);
  EXPECT_EQ(GetWith(Server.Port(), "/maps/nothing.js", "").Status, 404);
  // The path has no file extension, yet the answer must still be typed as JavaScript for a browser
  // to run it as a script.
  EXPECT_THAT(GetWith(Server.Port(), "/maps/api/js", "").Header("content-type"),
              HasSubstr("javascript"));
}

} // namespace
} // namespace orvista::test
