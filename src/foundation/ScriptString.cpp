#include "orvista/IWOrvistaCommonFunctions.h"

namespace orvista {

namespace {
void AppendEscaped(std::string& Out, std::string_view Text, char Quote) {
  Out.reserve(Out.size() + Text.size() + 8);
  for (size_t I = 0; I < Text.size(); ++I) {
    char C = Text[I];
    switch (C) {
    case '\\': Out += "\\\\"; break;
    case '\r': Out += "\\r"; break;
    case '\n': Out += "\\n"; break;
    case '/':
      if (I > 0 && Text[I - 1] == '<') Out += "\\/";
      else Out += '/';
      break;
    default:
      if (C == Quote) Out += '\\';
      Out += C;
    }
  }
}
} // namespace

void AppendScriptString(std::string& Out, std::string_view Text) { AppendEscaped(Out, Text, '"'); }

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
