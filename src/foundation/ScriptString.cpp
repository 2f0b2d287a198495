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

// Copies the runs between characters that need escaping in one piece each.
void AppendEscaped(std::string& Out, std::string_view Text, char Quote) {
  size_t Run = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    char C = Text[I];
    if (!kSpecial[static_cast<unsigned char>(C)]) continue;
    const char* Escape;
    switch (C) {
    case '\\':
      Escape = "\\\\";
      break;
    case '\r':
      Escape = "\\r";
      break;
    case '\n':
      Escape = "\\n";
      break;
    case '/':
      if (I == 0 || Text[I - 1] != '<') continue;
      Escape = "\\/";
      break;
    default:
      if (C != Quote) continue;
      Escape = Quote == '"' ? "\\\"" : "\\'";
    }
    Out.append(Text, Run, I - Run);
    Out += Escape;
    Run = I + 1;
  }
  Out.append(Text, Run, Text.size() - Run);
}
} // namespace

char* WriteScriptString(char* Out, std::string_view Text) {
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
    case '"':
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
    default: // "'" needs no escape in a double-quoted string
      *Out++ = C;
    }
  }
  return Out;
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
