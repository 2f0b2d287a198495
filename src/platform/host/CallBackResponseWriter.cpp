#include "platform/host/CallBackResponseWriter.h"

#include "platform/host/XmlCharacters.h"

namespace orvista::platform::host {

namespace {
constexpr std::string_view CDataOpen = "<![CDATA[";
constexpr std::string_view CDataClose = "]]>";

void AppendCData(std::string& Out, std::string_view Script) {
  Out += CDataOpen;
  std::size_t Run = 0;
  for (std::size_t I = Script.find(CDataClose); I != std::string_view::npos;
       I = Script.find(CDataClose, I + 1)) {
    // "]]" ends this section, ">" starts the next one.
    AppendXmlText(Out, Script.substr(Run, I + 2 - Run));
    Out += CDataClose;
    Out += CDataOpen;
    Run = I + 2;
  }
  AppendXmlText(Out, Script.substr(Run));
  Out += CDataClose;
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
  if (AScript.size() >= CDataOpen.size() + CDataClose.size() && AScript.starts_with(CDataOpen) &&
      AScript.ends_with(CDataClose))
    return AScript.substr(CDataOpen.size(), AScript.size() - CDataOpen.size() - CDataClose.size());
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
  for (const std::string& Script : AScripts) {
    Out += "<execute>";
    AppendCData(Out, UnwrapCData(Script));
    Out += "</execute>\n";
  }
  if (!AError.empty()) {
    Out += "<error>";
    AppendEscapedText(Out, AError);
    Out += "</error>\n";
  }
  Out += "</response>\n";
  return Out;
}

} // namespace orvista::platform::host
