/*
 * Formats a double without an exponent: FormatGeneral handles zero and the middle magnitudes,
 * std::to_chars the very small and very large.
 */
#include "services/providers/PlainDecimal.h"

#include <charconv>
#include <cmath>

#include "orvista/IWOrvistaCommonFunctions.h"

namespace orvista::services {

std::string PlainDecimal(double Value) {
  if (!std::isfinite(Value)) return "0";
  const double Magnitude = std::fabs(Value);
  if (Magnitude == 0 || (Magnitude >= 1e-5 && Magnitude < 1e15)) return FormatGeneral(Value);
  // Up to 1e308 needs 309 integer digits.
  char Buffer[340];
  const int Decimals = Magnitude < 1 ? 12 : 0;
  auto [End, Ec] =
      std::to_chars(Buffer, Buffer + sizeof Buffer, Value, std::chars_format::fixed, Decimals);
  (void)Ec;
  std::string Text(Buffer, End);
  if (Decimals > 0) {
    // 1e-7 arrives as "0.000000100000" and leaves as "0.0000001".
    while (Text.back() == '0')
      Text.pop_back();
    if (Text.back() == '.') Text.pop_back();
  }
  // -1e-13 rounds to zero and is trimmed to "-0".
  return Text == "-0" ? "0" : Text;
}

} // namespace orvista::services
