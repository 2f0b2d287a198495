#include <array>

#include "orvista/IWOrvistaCommonFunctions.h"

namespace orvista {

namespace {
// The characters that may need an escape in either kind of string.
constexpr auto kSpecial = [] {
  std::array<bool, 256> Table{};
  for (unsigned char C : std::string_view("\\\r\n/\"'"))
    Table[C] = true;
  return Table;
}();

// The one escaping routine of both kinds of string. Out has room for twice
// Text's length: every character becomes at most two.
char* WriteEscaped(char* Out, std::string_view Text, char Quote) {
  char Previous = '\0';
  for (char C : Text) {
    char Before = Previous;
    Previous = C;
    if (!kSpecial[static_cast<unsigned char>(C)]) {
      *Out++ = C;
      continue;
    }
    switch (C) {
    case '\\':
      *Out++ = '\\';
      *Out++ = C;
      break;
    case '\r':
      *Out++ = '\\';
      *Out++ = 'r';
      break;
    case '\n':
      *Out++ = '\\';
      *Out++ = 'n';
      break;
    case '/':
      if (Before == '<') *Out++ = '\\'; // "</" cannot close the script element
      *Out++ = '/';
      break;
    default: // a quote: escaped only when it is the string's own
      if (C == Quote) *Out++ = '\\';
      *Out++ = C;
    }
  }
  return Out;
}

void AppendEscaped(std::string& Out, std::string_view Text, char Quote) {
  size_t Start = Out.size();
  Out.resize(Start + 2 * Text.size());
  char* End = WriteEscaped(Out.data() + Start, Text, Quote);
  Out.resize(static_cast<size_t>(End - Out.data()));
}
} // namespace

char* WriteScriptString(char* Out, std::string_view Text) {
  return WriteEscaped(Out, Text, '"');
}

void AppendScriptString(std::string& Out, std::string_view Text) {
  AppendEscaped(Out, Text, '"');
}

std::string ScriptString(std::string_view Text) {
  std::string Result;
  AppendEscaped(Result, Text, '"');
  return Result;
}

std::string SingleQuotedScriptString(std::string_view Text) {
  std::string Result;
  AppendEscaped(Result, Text, '\'');
  return Result;
}

} // namespace orvista
