#include "platform/host/ScriptNonces.h"

#include <cctype>

namespace orvista::platform::host {

namespace {

char Lower(char C) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
}

bool IsTagNameEnd(char C) {
  return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '/' || C == '>';
}

// Whether Text at At holds Name (lower case, compared without letter case)
// followed by the end of a tag name.
bool NameAt(std::string_view Text, std::size_t At, std::string_view Name) {
  if (At + Name.size() >= Text.size()) return false;
  for (std::size_t I = 0; I < Name.size(); ++I)
    if (Lower(Text[At + I]) != Name[I]) return false;
  return IsTagNameEnd(Text[At + Name.size()]);
}

// The position just past the '>' that ends the tag whose name starts at At:
// attribute values in quotes may hold '>'.
std::size_t TagEnd(std::string_view Text, std::size_t At) {
  char Quote = 0;
  for (std::size_t I = At; I < Text.size(); ++I) {
    char C = Text[I];
    if (Quote != 0) {
      if (C == Quote) Quote = 0;
    } else if (C == '"' || C == '\'') {
      // A quote opens a value only after '=' (blanks between allowed).
      std::size_t J = I;
      while (J > At && (Text[J - 1] == ' ' || Text[J - 1] == '\t' || Text[J - 1] == '\n' ||
                        Text[J - 1] == '\r' || Text[J - 1] == '\f'))
        --J;
      if (J > At && Text[J - 1] == '=') Quote = C;
    } else if (C == '>') {
      return I + 1;
    }
  }
  return Text.size();
}

// The position of the "</name" that ends a raw-text element whose contents start
// at At, or the end of the text.
std::size_t RawTextEnd(std::string_view Text, std::size_t At, std::string_view Name) {
  for (std::size_t I = Text.find("</", At); I != std::string_view::npos; I = Text.find("</", I + 1))
    if (NameAt(Text, I + 2, Name)) return I;
  return Text.size();
}

// The same for a script's contents, which follow the HTML parser's escape rules:
// after "<!--", a "<script" makes the next "</script" part of the text, until
// "-->" ends the escape.
std::size_t ScriptTextEnd(std::string_view Text, std::size_t At) {
  bool Escaped = false;
  bool DoubleEscaped = false;
  for (std::size_t I = At; I < Text.size(); ++I) {
    if (Text.compare(I, 4, "<!--") == 0 && !Escaped) {
      Escaped = true;
      I += 3;
    } else if (Escaped && Text.compare(I, 3, "-->") == 0) {
      Escaped = DoubleEscaped = false;
      I += 2;
    } else if (Text[I] == '<' && I + 1 < Text.size() && Text[I + 1] == '/' &&
               NameAt(Text, I + 2, "script")) {
      if (!DoubleEscaped) return I;
      DoubleEscaped = false;
    } else if (Escaped && Text[I] == '<' && NameAt(Text, I + 1, "script")) {
      DoubleEscaped = true;
    }
  }
  return Text.size();
}

constexpr std::string_view kRawTextElements[] = {"style",  "textarea", "title",    "xmp",
                                                 "iframe", "noembed",  "noframes", "noscript"};

} // namespace

void AppendWithScriptNonces(std::string& Out, std::string_view AMarkup, std::string_view ANonce) {
  std::size_t Copied = 0;
  std::size_t I = AMarkup.find('<');
  while (I != std::string_view::npos && I + 1 < AMarkup.size()) {
    std::size_t Next;
    if (AMarkup.compare(I, 4, "<!--") == 0) {
      std::size_t Close = AMarkup.find("-->", I + 4);
      Next = Close == std::string_view::npos ? AMarkup.size() : Close + 3;
    } else if (AMarkup[I + 1] == '!' || AMarkup[I + 1] == '?' || AMarkup[I + 1] == '/') {
      Next = TagEnd(AMarkup, I + 2); // doctype, bogus comment or end tag
    } else if (std::isalpha(static_cast<unsigned char>(AMarkup[I + 1]))) {
      std::size_t End = TagEnd(AMarkup, I + 1);
      Next = End;
      if (NameAt(AMarkup, I + 1, "script")) {
        std::size_t NameEnd = I + 1 + 6;
        Out.append(AMarkup.substr(Copied, NameEnd - Copied));
        Out.append(" nonce=\"").append(ANonce).append("\"");
        Copied = NameEnd;
        // "<script/>" is no empty element in HTML: the contents follow all the same.
        Next = ScriptTextEnd(AMarkup, End);
      } else {
        for (std::string_view Raw : kRawTextElements)
          if (NameAt(AMarkup, I + 1, Raw)) {
            Next = RawTextEnd(AMarkup, End, Raw);
            break;
          }
      }
    } else {
      Next = I + 1; // a '<' that starts no tag is text
    }
    I = Next >= AMarkup.size() ? std::string_view::npos : AMarkup.find('<', Next);
  }
  Out.append(AMarkup.substr(Copied));
}

} // namespace orvista::platform::host
