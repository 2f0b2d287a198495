// Outside text in log lines: escaped so that it cannot forge lines or steer a
// terminal, and cut to a bounded length.
#include <gtest/gtest.h>

#include <string>

#include "platform/log/LogText.h"
#include "services/providers/ServiceLog.h"

namespace {

using orvista::platform::LogText;

TEST(LogText, EscapesWhatCouldForgeALineOrSteerATerminal) {
  struct TCase {
    std::string Text, Written;
  };
  // The backslash is doubled so that a literal "\n" in the text differs from an escaped line feed.
  // Valid but harmful characters such as U+009B or U+202E are written by code point, while bytes
  // that are not valid UTF-8, here also the encoded surrogate ED A0 80, are written one by one.
  const TCase Cases[] = {
      {"plain text 1.5", "plain text 1.5"},
      {"a\\b", "a\\\\b"},
      {"x\r\n2026 orvista host: forged\ty", "x\\r\\n2026 orvista host: forged\\ty"},
      {"\x1B[2J\x1B]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {std::string("nul\0del\x7F", 8), "nul\\x00del\\x7f"},
      {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"\xC2\x9B"
       "31m \xE2\x80\xA8 \xE2\x80\xAE",
       "\\u009b31m \\u2028 \\u202e"},
      {"bad \xFF\xC3 \xED\xA0\x80", "bad \\xff\\xc3 \\xed\\xa0\\x80"},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(LogText(Case.Text), Case.Written) << Case.Written;
}

TEST(LogText, CutsLongTextsWithTheirSize) {
  // Exactly 200 bytes still fit; the cut starts with the next one.
  EXPECT_EQ(LogText(std::string(200, 'a')), std::string(200, 'a'));
  EXPECT_EQ(LogText(std::string(100000, 'a')),
            std::string(200, 'a') + "\xE2\x80\xA6(100000 bytes)");
  // Never inside an escape or a character: 199 letters and then "\n" (two bytes).
  EXPECT_EQ(LogText(std::string(199, 'a') + "\n" + "b"),
            std::string(199, 'a') + "\xE2\x80\xA6(201 bytes)");
  // With a limit of 3 the second two-byte character would end at byte 4, so one remains; the note
  // gives the size of the whole input.
  EXPECT_EQ(LogText("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9\xE2\x80\xA6(4 bytes)");
}

TEST(LogText, ServiceLogLinesAreEscapedAndBounded) {
  std::string Logged;
  const std::string Line =
      "no answer (http://127.0.0.1/q=a%0A\nforged: " + std::string(5000, 'x') + ")";
  orvista::services::SetServiceLogSink([&](const std::string& Text) { Logged = Text; });
  orvista::services::LogServiceLine(Line);
  // The sink refers to the local Logged, so it is replaced before the test returns.
  orvista::services::SetServiceLogSink(nullptr);
  EXPECT_EQ(Logged.find('\n'), std::string::npos);
  EXPECT_TRUE(Logged.starts_with("orvista: no answer (http://127.0.0.1/q=a%0A\\nforged: xxx"));
  // The size in the note is that of the raw line, before escaping and without the prefix.
  EXPECT_TRUE(Logged.ends_with("\xE2\x80\xA6(" + std::to_string(Line.size()) + " bytes)"));
  EXPECT_LT(Logged.size(), 1100u);
}

} // namespace
