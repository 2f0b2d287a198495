#include <array>
#include <cstring>

#include "orvista/IWOrvistaCommonFunctions.h"

namespace orvista {

namespace {
// The bytes that may need an escape in either kind of string: backslash, CR, LF,
// "/" (after "<"), both quotes, every other control character and DEL, and the
// first byte of U+2028/U+2029 (E2 80 A8/A9) and of U+FFFE/U+FFFF (EF BF BE/BF),
// which XML cannot carry.
constexpr auto kSpecial = [] {
  std::array<bool, 256> Table{};
  for (unsigned char C : std::string_view("\\\r\n/\"'\x7F\xE2\xEF"))
    Table[C] = true;
  for (int C = 0; C < 0x20; ++C)
    Table[C] = true;
  return Table;
}();

constexpr char kHexDigits[] = "0123456789abcdef";

// "\u" and four hex digits: a character that must not appear raw in a script
// string (a line terminator to the script) nor in the XML answer that carries it.
char* WriteUnicodeEscape(char* Out, unsigned Code) {
  *Out++ = '\\';
  *Out++ = 'u';
  *Out++ = kHexDigits[(Code >> 12) & 0xF];
  *Out++ = kHexDigits[(Code >> 8) & 0xF];
  *Out++ = kHexDigits[(Code >> 4) & 0xF];
  *Out++ = kHexDigits[Code & 0xF];
  return Out;
}

// Writes the escape of the special byte at Text[I] and returns the end of what it
// wrote; Used is the number of bytes of Text it stood for.
char* WriteSpecial(char* Out, std::string_view Text, size_t I, char Quote, size_t& Used) {
  char C = Text[I];
  Used = 1;
  switch (C) {
  case '\\':
    *Out++ = '\\';
    *Out++ = '\\';
    return Out;
  case '\r':
    *Out++ = '\\';
    *Out++ = 'r';
    return Out;
  case '\n':
    *Out++ = '\\';
    *Out++ = 'n';
    return Out;
  case '/':
    if (I > 0 && Text[I - 1] == '<') *Out++ = '\\'; // "</" cannot close the script element
    *Out++ = '/';
    return Out;
  case '"':
  case '\'':
    if (C == Quote) *Out++ = '\\'; // a quote: escaped only when it is the string's own
    *Out++ = C;
    return Out;
  case '\xE2': // U+2028, U+2029
  case '\xEF': // U+FFFE, U+FFFF
    if (I + 2 < Text.size() && Text[I + 1] == (C == '\xE2' ? '\x80' : '\xBF')) {
      unsigned char Last = static_cast<unsigned char>(Text[I + 2]);
      if (C == '\xE2' ? (Last == 0xA8 || Last == 0xA9) : (Last == 0xBE || Last == 0xBF)) {
        Used = 3;
        return WriteUnicodeEscape(Out, (C == '\xE2' ? 0x2000u : 0xFFC0u) + (Last & 0x3F));
      }
    }
    *Out++ = C;
    return Out;
  default: // the other control characters and DEL
    return WriteUnicodeEscape(Out, static_cast<unsigned char>(C));
  }
}

// The one escaping routine of both kinds of string. Byte by byte: the texts are
// mostly short (titles, names), where a copy call per run costs more than it saves.
char* WriteEscaped(char* Out, std::string_view Text, char Quote) {
  const char* const Begin = Text.data();
  const char* const End = Begin + Text.size();
  for (const char* P = Begin; P != End;) {
    const char C = *P;
    if (!kSpecial[static_cast<unsigned char>(C)]) {
      *Out++ = C;
      ++P;
      continue;
    }
    size_t Used;
    Out = WriteSpecial(Out, Text, static_cast<size_t>(P - Begin), Quote, Used);
    P += Used;
  }
  return Out;
}

// The same into a growing text: runs are appended as they are, so a long text with
// few escapes costs one copy and no room made for the worst case.
void AppendEscaped(std::string& Out, std::string_view Text, char Quote) {
  Out.reserve(Out.size() + Text.size() + 8);
  size_t Run = 0;
  for (size_t I = 0; I < Text.size();) {
    if (!kSpecial[static_cast<unsigned char>(Text[I])]) {
      ++I;
      continue;
    }
    Out.append(Text.data() + Run, I - Run);
    char Escape[kScriptStringGrowth * 3];
    size_t Used;
    char* End = WriteSpecial(Escape, Text, I, Quote, Used);
    Out.append(Escape, End);
    I += Used;
    Run = I;
  }
  Out.append(Text.data() + Run, Text.size() - Run);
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
