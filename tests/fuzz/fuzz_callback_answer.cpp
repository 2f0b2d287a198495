// The XML answer of a callback as a round trip: any scripts and any attribute text
// in, a well-formed document out, which an XML parser reads back as the same texts,
// with U+FFFD exactly where the input held something XML cannot carry. A free text
// written as a script string comes back whole, control characters included.
#include <fuzzer/FuzzedDataProvider.h>
#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "orvista/IWOrvistaCommonFunctions.h"
#include "orvista/platform/IWHTMLTag.h"
#include "platform/host/CallBackResponseWriter.h"

namespace {
const std::string kReplacement = "\xEF\xBF\xBD";

// The code point of a well-formed UTF-8 sequence of exactly Length bytes at S, or -1.
long Decode(const unsigned char* S, size_t Length) {
  static constexpr long Min[] = {0, 0, 0x80, 0x800, 0x10000};
  static constexpr unsigned char Mask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  static constexpr unsigned char Mark[] = {0, 0x00, 0xC0, 0xE0, 0xF0};
  if ((S[0] & ~Mask[Length] & 0xFF) != Mark[Length]) return -1;
  long Code = S[0] & Mask[Length];
  for (size_t I = 1; I < Length; ++I) {
    if ((S[I] & 0xC0) != 0x80) return -1;
    Code = (Code << 6) | (S[I] & 0x3F);
  }
  if (Code < Min[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return -1;
  return Code;
}

bool IsXmlChar(long Code) {
  return Code == 0x9 || Code == 0xA || Code == 0xD || (Code >= 0x20 && Code <= 0xD7FF) ||
         (Code >= 0xE000 && Code <= 0xFFFD) || (Code >= 0x10000 && Code <= 0x10FFFF);
}

// What a reader must see for Text, worked out independently of the writer: each
// well-formed character kept (when AnyChar, or when XML allows it), anything else
// one U+FFFD per maximal invalid subpart (the longest start of a well-formed
// sequence), and with ParsedLineEnds line ends as an XML parser reports raw ones
// (CR LF and CR become LF).
std::string Expected(std::string_view Text, bool AnyChar, bool ParsedLineEnds) {
  const auto* S = reinterpret_cast<const unsigned char*>(Text.data());
  std::string Out;
  for (size_t Pos = 0; Pos < Text.size();) {
    size_t Length = 0;
    long Code = -1;
    for (size_t L = 1; L <= 4 && Pos + L <= Text.size() && Code < 0; ++L)
      if ((Code = Decode(S + Pos, L)) >= 0) Length = L;
    if (Code >= 0 && (AnyChar || IsXmlChar(Code))) {
      if (Code == '\r' && ParsedLineEnds) {
        Out += '\n';
        if (Pos + 1 < Text.size() && Text[Pos + 1] == '\n') ++Length;
      } else {
        Out.append(Text.substr(Pos, Length));
      }
      Pos += Length;
      continue;
    }
    Out += kReplacement;
    if (Code >= 0) { // well-formed, but not an XML character
      Pos += Length;
      continue;
    }
    // The longest prefix that some continuation bytes could still complete.
    size_t Subpart = 1;
    for (size_t K = 2; K <= 3 && Pos + K <= Text.size(); ++K) {
      unsigned char Padded[4] = {0x80, 0x80, 0x80, 0x80};
      for (size_t I = 0; I < K; ++I)
        Padded[I] = S[Pos + I];
      bool Completes = false;
      for (size_t L = K + 1; L <= 4 && !Completes; ++L)
        Completes = Decode(Padded, L) >= 0;
      if (!Completes) break;
      Subpart = K;
    }
    Pos += Subpart;
  }
  return Out;
}

// The text of a double-quoted script string's inside, escapes resolved.
bool Unescape(std::string_view Script, std::string& Out) {
  for (size_t I = 0; I < Script.size(); ++I) {
    char C = Script[I];
    if (C == '"' || static_cast<unsigned char>(C) < 0x20 || C == 0x7F)
      return false; // must be escaped
    for (std::string_view Raw : {"\xE2\x80\xA8", "\xE2\x80\xA9", "\xEF\xBF\xBE", "\xEF\xBF\xBF"})
      if (Script.substr(I, 3) == Raw) return false;
    if (C != '\\') {
      Out += C;
      continue;
    }
    if (++I == Script.size()) return false;
    switch (Script[I]) {
    case 'r':
      Out += '\r';
      break;
    case 'n':
      Out += '\n';
      break;
    case '\\':
      Out += '\\';
      break;
    case '"':
      Out += '"';
      break;
    case '/':
      Out += '/';
      break;
    case 'u': {
      if (I + 4 >= Script.size()) return false;
      unsigned long Code = std::stoul(std::string(Script.substr(I + 1, 4)), nullptr, 16);
      I += 4;
      if (Code < 0x80) {
        Out += static_cast<char>(Code);
      } else if (Code == 0x2028 || Code == 0x2029 || Code == 0xFFFE || Code == 0xFFFF) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
      } else {
        return false; // nothing else is written as an escape
      }
      break;
    }
    default:
      return false;
    }
  }
  return true;
}

// Text cut into pieces of the given lengths in UTF-16 units, as the host client
// library cuts a run of scripts; false when the lengths do not fit the text.
bool CutByLengths(std::string_view Text, std::string_view Lengths,
                  std::vector<std::string>& Pieces) {
  size_t Pos = 0;
  while (!Lengths.empty()) {
    size_t Comma = Lengths.find(',');
    std::string_view Number = Lengths.substr(0, Comma);
    Lengths = Comma == std::string_view::npos ? std::string_view() : Lengths.substr(Comma + 1);
    size_t Units = std::stoul(std::string(Number)), Start = Pos;
    while (Units > 0) {
      if (Pos >= Text.size()) return false;
      auto Lead = static_cast<unsigned char>(Text[Pos]);
      size_t Length = Lead < 0x80 ? 1 : Lead < 0xE0 ? 2 : Lead < 0xF0 ? 3 : 4;
      size_t Taken = Length == 4 ? 2 : 1;
      if (Taken > Units) return false; // a length may not split a surrogate pair
      Units -= Taken;
      Pos += Length;
    }
    Pieces.emplace_back(Text.substr(Start, Pos - Start));
  }
  return Pos == Text.size();
}

std::string NodeText(pugi::xml_node Node) {
  std::string Text;
  for (pugi::xml_node Part : Node.children())
    Text += Part.value();
  return Text;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzedDataProvider Input(Data, Size);
  const std::string Attribute = Input.ConsumeRandomLengthString(64);
  const std::string FreeText = Input.ConsumeRandomLengthString(256);
  std::vector<std::string> Scripts;
  Scripts.push_back("f(\"" + orvista::ScriptString(FreeText) + "\");");
  // Up to 40 scripts: more than 16 go in runs, several to an element.
  const size_t Count = Input.ConsumeIntegralInRange<size_t>(1, 40);
  const std::string Error = Input.ConsumeRandomLengthString(64);
  while (Input.remaining_bytes() > 0 && Scripts.size() < Count)
    Scripts.push_back(Input.ConsumeRandomLengthString(512));

  std::vector<std::unique_ptr<orvista::platform::TIWXMLTag>> Tags;
  Tags.push_back(orvista::platform::TIWXMLTag::CreateTag("control"));
  Tags.back()->AddStringParam("id", "MAP1");
  Tags.back()->AddStringParam("hint", Attribute);
  const std::string Xml = orvista::platform::host::WriteCallBackResponse(Tags, Scripts, Error);

  pugi::xml_document Document;
  if (!Document.load_buffer(Xml.data(), Xml.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                            pugi::encoding_utf8))
    std::abort();
  pugi::xml_node Response = Document.child("response");
  // Attribute values keep tab, CR and LF as references.
  if (Response.child("control").attribute("hint").value() != Expected(Attribute, false, false))
    std::abort();
  std::vector<std::string> Read;
  for (pugi::xml_node Execute : Response.children("execute")) {
    if (pugi::xml_attribute Lengths = Execute.attribute("lengths")) {
      if (!CutByLengths(NodeText(Execute), Lengths.value(), Read)) std::abort();
    } else {
      Read.push_back(NodeText(Execute));
    }
  }
  if (Read.size() != Scripts.size()) std::abort();
  for (size_t I = 0; I < Scripts.size(); ++I)
    if (Read[I] != Expected(orvista::platform::host::UnwrapCData(Scripts[I]), false, true))
      std::abort();
  // The error text is element content: HTML-style escaping drops its control
  // characters, and what is left must read back.
  std::string ErrorRead = Response.child("error").text().get(), ErrorKept;
  for (char C : Error)
    if (static_cast<unsigned char>(C) >= 0x20 || C == '\t' || C == '\n' || C == '\r')
      ErrorKept += C;
  if (ErrorRead != Expected(ErrorKept, false, true)) std::abort();

  // The free text itself: every character intact, control characters included;
  // only ill-formed UTF-8 is replaced.
  const std::string& Script = Read[0];
  std::string Text;
  if (!Unescape(std::string_view(Script).substr(3, Script.size() - 6), Text)) std::abort();
  if (Text != Expected(FreeText, true, false)) std::abort();
  return 0;
}
