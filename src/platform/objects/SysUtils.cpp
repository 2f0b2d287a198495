/*
 * Converts integers and doubles to text and back through std::to_chars and std::from_chars, which
 * ignore the C locale. The Try functions report bad input by returning false and write their
 * output only on success; StrToFloat and StrToInt wrap them and throw EConvertError instead. The
 * process-wide decimal separator is only kept here: parsing uses the separator passed in by the
 * caller.
 */
#include "orvista/platform/SysUtils.h"

#include <atomic>
#include <charconv>

namespace orvista::platform {

namespace {
// Relaxed access is enough because the character stands alone: no other data is published along
// with it.
std::atomic<char> GDecimalSeparator{'.'};

// Skips spaces only. A leading tab or a trailing space stays in the text and makes the parsers
// below refuse it.
std::string_view SkipLeadingBlanks(std::string_view Text) {
  size_t I = 0;
  while (I < Text.size() && Text[I] == ' ')
    ++I;
  return Text.substr(I);
}
} // namespace

char DecimalSeparator() {
  return GDecimalSeparator.load(std::memory_order_relaxed);
}
void SetDecimalSeparator(char Separator) {
  GDecimalSeparator.store(Separator, std::memory_order_relaxed);
}

std::string IntToStr(int64_t Value) {
  // The longest value, "-9223372036854775808", takes 20 characters, so to_chars cannot run out of
  // room and Ec needs no check. No terminator is written; End gives the length.
  char Buffer[24];
  auto [End, Ec] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  (void)Ec;
  return std::string(Buffer, End);
}

// Gives the shortest text that reads back as the same double, with "." as its point.
std::string FloatToStrShortest(double Value) {
  char Buffer[32];
  auto [End, Ec] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  (void)Ec;
  return std::string(Buffer, End);
}

bool TryStrToFloat(std::string_view Text, double& Value, char Separator) {
  Text = SkipLeadingBlanks(Text);
  // from_chars accepts a leading minus but no plus, so the plus is dropped first.
  if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
  if (Text.empty()) return false;
  // Only digits, one separator, a sign and an exponent may appear; the separator
  // is mapped to "." so that from_chars can read it. Short texts (all real
  // numbers) are mapped on the stack, very long ones in a copy.
  char Stack[128];
  std::string Long;
  char* Buffer = Stack;
  if (Text.size() > sizeof Stack) {
    Long.resize(Text.size());
    Buffer = Long.data();
  }
  for (size_t I = 0; I < Text.size(); ++I) {
    char C = Text[I];
    if (C == Separator)
      C = '.';
    else if (C == '.' && Separator != '.')
      return false;
    else if (!((C >= '0' && C <= '9') || C == '-' || C == '+' || C == 'e' || C == 'E'))
      return false;
    Buffer[I] = C;
  }
  double Parsed = 0;
  auto [Ptr, Ec] = std::from_chars(Buffer, Buffer + Text.size(), Parsed);
  if (Ec == std::errc::result_out_of_range) {
    // Underflow (a negative exponent) reads as zero; overflow is not a value.
    std::string_view Read(Buffer, Text.size());
    size_t E = Read.find_first_of("eE");
    // "1e-400" therefore yields 0 and true, while "1e400" yields false.
    if (E != std::string_view::npos && E + 1 < Read.size() && Read[E + 1] == '-' &&
        Ptr == Buffer + Text.size()) {
      Value = 0;
      return true;
    }
    return false;
  }
  // The character filter lets through texts such as "1-2"; from_chars stops at the second sign,
  // and the end check refuses them.
  if (Ec != std::errc() || Ptr != Buffer + Text.size()) return false;
  Value = Parsed;
  return true;
}

bool TryStrToInt64(std::string_view Text, int64_t& Value) {
  Text = SkipLeadingBlanks(Text);
  if (!Text.empty() && Text.front() == '+') Text.remove_prefix(1);
  if (Text.empty()) return false;
  int64_t Parsed = 0;
  auto [Ptr, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Parsed);
  if (Ec != std::errc() || Ptr != Text.data() + Text.size()) return false;
  Value = Parsed;
  return true;
}

bool TryStrToInt(std::string_view Text, int32_t& Value) {
  int64_t Wide = 0;
  // Parsing in 64 bits first lets 2147483648 be read and then refused by range rather than
  // wrapped.
  if (!TryStrToInt64(Text, Wide) || Wide < INT32_MIN || Wide > INT32_MAX) return false;
  Value = static_cast<int32_t>(Wide);
  return true;
}

double StrToFloat(std::string_view Text, char Separator) {
  double Value = 0;
  if (!TryStrToFloat(Text, Value, Separator))
    throw EConvertError("'" + std::string(Text) + "' is not a valid floating point value");
  return Value;
}

int32_t StrToInt(std::string_view Text) {
  int32_t Value = 0;
  if (!TryStrToInt(Text, Value))
    throw EConvertError("'" + std::string(Text) + "' is not a valid integer value");
  return Value;
}

} // namespace orvista::platform
