// The HTTP dates of the static files' validators.
#include <gtest/gtest.h>

#include "platform/host/HttpDate.h"

namespace orvista::platform::host {
namespace {

// Converts seconds since the Unix epoch to the HTTP date text and back, comparing both directions
// with known dates and with each other, then feeds the parser near misses that must give an empty
// optional.
TEST(HttpDate, WritesAndReadsTheFixedForm) {
  EXPECT_EQ(FormatHttpDate(784111777), "Sun, 06 Nov 1994 08:49:37 GMT");
  EXPECT_EQ(FormatHttpDate(0), "Thu, 01 Jan 1970 00:00:00 GMT");
  EXPECT_EQ(FormatHttpDate(951782400), "Tue, 29 Feb 2000 00:00:00 GMT");
  EXPECT_EQ(ParseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
  // 951782399 is the last second of 28 Feb 2000, just before the leap day above; 4102444800 is the
  // start of 2100.
  for (int64_t Time : {int64_t{0}, int64_t{951782399}, int64_t{1798100748}, int64_t{4102444800}})
    EXPECT_EQ(ParseHttpDate(FormatHttpDate(Time)), Time);
}

TEST(HttpDate, OtherTextIsNoDate) {
  // "31 Feb" has the right form but is no calendar day, and the last text only adds a blank, so
  // the whole input has to match.
  for (const char* Text : {"", "Sunday, 06-Nov-94 08:49:37 GMT", // RFC 850
                           "Sun Nov  6 08:49:37 1994",           // asctime
                           "Sun, 06 Nov 1994 08:49:37 UTC", "Sun, 06 Foo 1994 08:49:37 GMT",
                           "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Nov 1994 24:49:37 GMT",
                           "Sun, 0x Nov 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 GMT "})
    EXPECT_FALSE(ParseHttpDate(Text).has_value()) << '"' << Text << '"';
}

} // namespace
} // namespace orvista::platform::host
