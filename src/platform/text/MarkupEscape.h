// Escaping text for HTML and XML markup, by tables: each byte is copied as it is or
// replaced by the text its table gives it. Every writer of markup escapes through
// here; the tables differ only in what their place in the markup demands.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orvista::platform {

// The replacement of each byte; null for bytes copied as they are.
using TEscapeTable = std::array<const char*, 256>;

struct TEscape {
  char Byte;
  const char* Replacement;
};

constexpr TEscapeTable WithEscapes(TEscapeTable Table, std::initializer_list<TEscape> Escapes) {
  for (TEscape E : Escapes)
    Table[static_cast<unsigned char>(E.Byte)] = E.Replacement;
  return Table;
}

// Control characters other than tab, LF and CR replaced (those three keep what the
// table gives them).
constexpr TEscapeTable WithControls(TEscapeTable Table, const char* Replacement) {
  for (int C = 0; C < 0x20; ++C)
    if (C != '\t' && C != '\n' && C != '\r') Table[C] = Replacement;
  return Table;
}

// & < > : what element contents need.
inline constexpr TEscapeTable MarkupSpecialsTable =
    WithEscapes({}, {{'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}});
// & < > " : text that may also stand in a double-quoted attribute.
inline constexpr TEscapeTable QuotedTextTable = WithEscapes(MarkupSpecialsTable, {{'"', "&quot;"}});
// " alone: a text shown as HTML whose other markup is meant.
inline constexpr TEscapeTable QuoteTable = WithEscapes({}, {{'"', "&quot;"}});

// The host's markup: attribute values also escape the apostrophe and the line
// characters. Control characters cannot be carried at all: HTML markup drops them,
// XML writes U+FFFD in their place, so a text from outside shows that something
// was there.
inline constexpr TEscapeTable AttributeEscapes = WithEscapes(
    QuotedTextTable, {{'\'', "&#39;"}, {'\t', "&#9;"}, {'\n', "&#10;"}, {'\r', "&#13;"}});
inline constexpr TEscapeTable AttributeTable = WithControls(AttributeEscapes, "");
inline constexpr TEscapeTable TextTable = WithControls(MarkupSpecialsTable, "");
inline constexpr TEscapeTable XmlAttributeTable = WithControls(AttributeEscapes, "\xEF\xBF\xBD");
inline constexpr TEscapeTable XmlTextTable = WithControls(MarkupSpecialsTable, "\xEF\xBF\xBD");

// Calls Piece with each run of bytes copied as they are and each replacement, in
// order (a run may be empty), for writers that treat the pieces further.
template <typename TPiece>
void ForEachEscapedPiece(std::string_view Value, const TEscapeTable& Table, TPiece&& Piece) {
  const char* Run = Value.data();
  const char* End = Value.data() + Value.size();
  for (const char* P = Run; P != End; ++P) {
    const char* Replacement = Table[static_cast<unsigned char>(*P)];
    if (Replacement == nullptr) continue;
    Piece(std::string_view(Run, static_cast<std::size_t>(P - Run)));
    Piece(std::string_view(Replacement));
    Run = P + 1;
  }
  Piece(std::string_view(Run, static_cast<std::size_t>(End - Run)));
}

// Value escaped by Table, appended to Out: runs of ordinary bytes in one piece.
inline void AppendEscaped(std::string& Out, std::string_view Value, const TEscapeTable& Table) {
  ForEachEscapedPiece(Value, Table, [&Out](std::string_view Piece) { Out.append(Piece); });
}

} // namespace orvista::platform
