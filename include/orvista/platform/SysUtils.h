/// @file
/// Exceptions, the process decimal separator and locale-free number text.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvista::platform {

/// Base of every error the library raises; carries the message text exactly.
class Exception : public std::runtime_error {
public:
  /// An error carrying message as its text.
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  /// The message text, as what().
  std::string Message() const { return what(); }
};

/// A failed assertion (a programming error such as a missing argument).
class EAssertionFailed : public Exception {
public:
  using Exception::Exception;
};
/// A text that is not a valid number or value of the wanted type.
class EConvertError : public Exception {
public:
  using Exception::Exception;
};
/// An index outside a list or collection.
class EListError : public Exception {
public:
  using Exception::Exception;
};
/// An object that is not of the class a conversion asked for.
class EInvalidCast : public Exception {
public:
  using Exception::Exception;
};
/// A persistent object assigned from a source it cannot copy.
class EAssignError : public Exception {
public:
  using Exception::Exception;
};

/// The process-wide decimal separator of the server's number settings (default ".").
/// Text written into scripts and URLs never uses it; it only matters where the
/// system reads numbers "as the server would".
char DecimalSeparator();
/// Sets the process-wide decimal separator; for tests and start-up, not while requests run.
void SetDecimalSeparator(char separator);

/// Locale-free number text. These never consult the C locale.
std::string IntToStr(int64_t value);
std::string FloatToStrShortest(double value); ///< shortest round-trip text, "." separator

/// Parses the whole text as a number with the given decimal separator. Leading
/// blanks are accepted (as the platform's parser does); anything else, or an
/// empty text, fails.
bool TryStrToFloat(std::string_view text, double& value, char decimalSeparator = '.');
/// Parses the whole text as a 32-bit whole number (leading blanks accepted); false when it is not
/// one.
bool TryStrToInt(std::string_view text, int32_t& value);
/// Parses the whole text as a 64-bit whole number (leading blanks accepted); false when it is not
/// one.
bool TryStrToInt64(std::string_view text, int64_t& value);

/// As the Try forms, but a failure raises EConvertError with the platform's message
/// ("'<text>' is not a valid floating point value" / "... integer value").
double StrToFloat(std::string_view text, char decimalSeparator = '.');
/// Parses the whole text as a 32-bit whole number; raises EConvertError when it is not one.
int32_t StrToInt(std::string_view text);

} // namespace orvista::platform
