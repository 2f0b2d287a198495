// Helpers shared by the unit tests.
#pragma once

#include "orvista/platform/SysUtils.h"

namespace orvista::test {

// Sets the process decimal separator for the life of the object.
class ScopedDecimalSeparator {
public:
  explicit ScopedDecimalSeparator(char Separator) : FSaved(platform::DecimalSeparator()) {
    platform::SetDecimalSeparator(Separator);
  }
  ~ScopedDecimalSeparator() { platform::SetDecimalSeparator(FSaved); }

private:
  char FSaved;
};

} // namespace orvista::test
