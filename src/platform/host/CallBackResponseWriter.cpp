#include "platform/host/CallBackResponseWriter.h"

#include <algorithm>
#include <charconv>

#include "platform/host/XmlCharacters.h"
#include "platform/text/CDataSection.h"

namespace orvista::platform::host {

namespace {
void AppendCData(std::string& Out, std::string_view Script) {
  Out += kCDataOpen;
  std::size_t Run = 0;
  for (std::size_t I = Script.find(kCDataClose); I != std::string_view::npos;
       I = Script.find(kCDataClose, I + 1)) {
    // "]]" ends this section, ">" starts the next one.
    AppendXmlText(Out, Script.substr(Run, I + 2 - Run));
    Out += kCDataClose;
    Out += kCDataOpen;
    Run = I + 2;
  }
  AppendXmlText(Out, Script.substr(Run));
  Out += kCDataClose;
}

// The length of XML text as the browser's reader hands it to script: UTF-16 units,
// with CR LF and a lone CR both read as one LF.
std::size_t ParsedLength(std::string_view XmlText) {
  std::size_t Length = 0;
  for (std::size_t I = 0; I < XmlText.size(); ++I) {
    unsigned char Byte = static_cast<unsigned char>(XmlText[I]);
    if ((Byte & 0xC0) == 0x80) continue; // continuation byte
    if (Byte == '\r' && I + 1 < XmlText.size() && XmlText[I + 1] == '\n') continue;
    Length += Byte >= 0xF0 ? 2 : 1; // four-byte sequences are surrogate pairs
  }
  return Length;
}

// Turns the line ends of Text from From on into what the XML reader makes of them
// (CR LF and a lone CR become LF). In a run of scripts a CR that ends one script
// would otherwise join an LF that starts the next into one line end, and the
// lengths would no longer fit.
void WriteLineEndsAsRead(std::string& Text, std::size_t From) {
  std::size_t Read = Text.find('\r', From);
  if (Read == std::string::npos) return;
  std::size_t Write = Read;
  for (; Read < Text.size(); ++Read) {
    if (Text[Read] != '\r') {
      Text[Write++] = Text[Read];
      continue;
    }
    Text[Write++] = '\n';
    if (Read + 1 < Text.size() && Text[Read + 1] == '\n') ++Read;
  }
  Text.resize(Write);
}

// A script as the XML reader hands it back: its XML text with its line ends as
// the reader makes them.
void AppendAsRead(std::string& Out, std::string_view Script) {
  std::size_t Start = Out.size();
  AppendXmlText(Out, Script);
  WriteLineEndsAsRead(Out, Start);
}

void AppendDecimal(std::string& Out, std::size_t Value) {
  char Digits[24];
  auto End = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
  Out.append(Digits, static_cast<std::size_t>(End - Digits));
}

// Scripts [AFirst, ALast) in one <execute> element with their lengths. A script of
// plain ASCII (as commands are) is its own XML text and length: it is read once
// for its length and written once, straight into Out; any other is converted on
// its own. The text is searched for a "]]>" only where a ']' or a converted script
// went into it.
void AppendScriptRun(std::string& Out, const std::vector<std::string>& AScripts, std::size_t AFirst,
                     std::size_t ALast) {
  // Each script as it goes into the text, and whether it is plain.
  std::vector<std::pair<std::string_view, bool>> Texts;
  Texts.reserve(ALast - AFirst);
  Out += "<execute lengths=\"";
  bool MaySplit = false;
  std::string Converted;
  for (std::size_t I = AFirst; I < ALast; ++I) {
    std::string_view Script = UnwrapCData(AScripts[I]);
    if (I > AFirst) Out += ',';
    bool HasBracket = false;
    const bool Plain = PlainAsciiPrefix(Script, HasBracket) == Script.size();
    Texts.emplace_back(Script, Plain);
    if (Plain) {
      MaySplit |= HasBracket;
      AppendDecimal(Out, Script.size());
      continue;
    }
    MaySplit = true;
    Converted.clear();
    AppendAsRead(Converted, Script);
    AppendDecimal(Out, ParsedLength(Converted));
  }
  Out += "\">";
  const std::size_t SectionStart = Out.size();
  Out += kCDataOpen;
  for (const auto& [Script, Plain] : Texts) {
    if (Plain)
      Out.append(Script);
    else
      AppendAsRead(Out, Script);
  }
  const std::size_t TextStart = SectionStart + kCDataOpen.size();
  if (MaySplit &&
      std::string_view(Out).substr(TextStart).find(kCDataClose) != std::string_view::npos) {
    std::string Text = Out.substr(TextStart);
    Out.resize(SectionStart);
    AppendCData(Out, Text);
  } else {
    Out += kCDataClose;
  }
  Out += "</execute>\n";
}

// A control's tag as written, with anything XML cannot hold replaced: its maker
// may have put raw text or ill-formed UTF-8 into it.
void AppendControlTag(std::string& Out, const TIWXMLTag& Tag) {
  std::size_t Start = Out.size();
  Tag.RenderTo(Out);
  std::string_view Written(Out.data() + Start, Out.size() - Start);
  if (IsXmlText(Written)) return;
  std::string Rendered(Written);
  Out.resize(Start);
  AppendXmlText(Out, Rendered);
}
} // namespace

std::string_view UnwrapCData(std::string_view AScript) {
  if (AScript.size() >= kCDataOpen.size() + kCDataClose.size() && AScript.starts_with(kCDataOpen) &&
      AScript.ends_with(kCDataClose))
    return AScript.substr(kCDataOpen.size(),
                          AScript.size() - kCDataOpen.size() - kCDataClose.size());
  return AScript;
}

std::string WriteCallBackResponse(const std::vector<std::unique_ptr<TIWXMLTag>>& AControlTags,
                                  const std::vector<std::string>& AScripts,
                                  std::string_view AError) {
  std::size_t Size = 64;
  for (const auto& Tag : AControlTags)
    Size += Tag->RenderedSize() + 1;
  for (const std::string& Script : AScripts)
    Size += Script.size() + 40;
  std::string Out;
  Out.reserve(Size);
  Out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<response>\n";
  for (const auto& Tag : AControlTags) {
    AppendControlTag(Out, *Tag);
    Out += '\n';
  }
  if (AScripts.size() > ScriptsPerElementFrom) {
    for (std::size_t First = 0; First < AScripts.size(); First += ScriptsPerElement)
      AppendScriptRun(Out, AScripts, First, std::min(AScripts.size(), First + ScriptsPerElement));
  } else {
    for (const std::string& Script : AScripts) {
      Out += "<execute>";
      AppendCData(Out, UnwrapCData(Script));
      Out += "</execute>\n";
    }
  }
  if (!AError.empty()) {
    // The message may quote what a client posted: ill-formed UTF-8 there is
    // replaced like everywhere else in the answer.
    std::string Escaped;
    AppendEscapedText(Escaped, AError);
    Out += "<error>";
    AppendXmlText(Out, Escaped);
    Out += "</error>\n";
  }
  Out += "</response>\n";
  return Out;
}

} // namespace orvista::platform::host
