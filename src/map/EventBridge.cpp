// The event bridge script: setHI, which writes one field of the state record, and
// one bridge function per client event, built from the handlers assigned now.
#include "map/EventTable.h"
#include "map/MapNamespace.h"
#include "map/RenderCache.h"

#include <cstdint>

namespace orvista {

namespace {
// Appends H as a double-quoted script string: "MAP1".
void AppendQuoted(std::string& Out, std::string_view Text) {
  Out += '"';
  AppendScriptString(Out, Text);
  Out += '"';
}

void AppendChangeNotice(std::string& Out, std::string_view H) {
  Out += "  if (!containsName(";
  AppendQuoted(Out, H);
  Out += ")) {\r \t window.ChangedControls += \"";
  AppendScriptString(Out, H);
  Out += ",\";\r  }\r";
}

void AppendAsyncCall(std::string& Out, std::string_view EventName, std::string_view CallBack,
                     std::string_view H, std::string_view ClientObject) {
  Out += " processAjaxEvent('on";
  Out += EventName;
  Out += "', ";
  Out += ClientObject;
  Out += ",'";
  Out += H;
  Out += ".DoOnAsync";
  Out += CallBack;
  Out += "',true, null, true);";
}

// The submit's parameter: the event's name in lower case.
void AppendLowerCase(std::string& Out, std::string_view Name) {
  for (char C : Name)
    Out += static_cast<char>(C >= 'A' && C <= 'Z' ? C - 'A' + 'a' : C);
}

void AppendBridgeFunction(std::string& Out, const TOrvista& Map, const detail::TClientEvent& E,
                          std::string_view H, std::string_view ClientObject) {
  Out += "function ";
  Out += H;
  Out += "External";
  Out += E.Function;
  Out += '(';
  Out += E.Params;
  Out += ") {";
  AppendChangeNotice(Out, H);
  for (const detail::TFieldWrite& Write : E.Writes) {
    Out += "setHI(";
    AppendInteger(Out, Write.Field);
    Out += ", ";
    Out += Write.Param;
    Out += ");";
  }
  if (E.ScriptList != detail::kNoScriptList && Map.ClientEvents()->LineCount(E.ScriptList) > 0) {
    const TStrings* Script = Map.ClientEvents()->List(E.ScriptList);
    for (int I = 0; I < Script->Count(); ++I) {
      Out += Script->Strings(I);
      Out += "\r\n";
    }
  }
  bool AsyncCall = E.AsyncAssigned == nullptr || E.AsyncAssigned(Map);
  Out += E.MoveGuard;
  if (AsyncCall) AppendAsyncCall(Out, E.Name, E.CallBack, H, ClientObject);
  if (!E.MoveGuard.empty()) Out += '}';
  if (E.StartsSyncEvent) Out += "syncEventStarted = true;";
  if (E.SubmitAssigned != nullptr && !AsyncCall && E.SubmitAssigned(Map)) {
    Out += " return SubmitClick(";
    AppendQuoted(Out, H);
    Out += ", \"";
    AppendLowerCase(Out, E.Name);
    Out += "\", true, \"\");\r";
  }
  Out += '}';
}

// Builds the whole bridge script for the handlers and client scripts of now.
std::string BuildBridgeScript(const TOrvista& Map, std::string_view H,
                              std::string_view ClientObject) {
  std::string Out;
  Out.reserve(12000 + detail::kClientEventCount * 4 * H.size());
  detail::AppendStateWriter(Out, H);
  for (const auto& Event : detail::TClientEventTable::Rows)
    AppendBridgeFunction(Out, Map, Event, H, ClientObject);
  return Out;
}

// The key of everything the script is built from: the HTML name, the client object
// name, which handlers are assigned and the lines of every client script list.
void BridgeKey(std::string& Key, const TOrvista& Map, std::string_view H,
               std::string_view ClientObject) {
  detail::AppendKeyPiece(Key, H);
  detail::AppendKeyPiece(Key, ClientObject);
  char Bits[(2 * detail::kClientEventCount + 7) / 8] = {};
  size_t Bit = 0;
  auto Put = [&Bits, &Bit](bool Assigned) {
    if (Assigned) Bits[Bit / 8] = static_cast<char>(Bits[Bit / 8] | (1 << (Bit % 8)));
    ++Bit;
  };
  for (const auto& Event : detail::TClientEventTable::Rows) {
    Put(Event.AsyncAssigned != nullptr && Event.AsyncAssigned(Map));
    Put(Event.SubmitAssigned != nullptr && Event.SubmitAssigned(Map));
  }
  Key.append(Bits, sizeof Bits);
  // Every list's line count, then the lines of the lists that have any (most
  // maps have none).
  const TScriptEvents& Lists = *Map.ClientEvents();
  uint32_t Counts[kScriptEventCount];
  for (int I = 0; I < kScriptEventCount; ++I)
    Counts[I] = static_cast<uint32_t>(Lists.LineCount(static_cast<TScriptEvent>(I)));
  Key.append(reinterpret_cast<const char*>(Counts), sizeof Counts);
  for (int I = 0; I < kScriptEventCount; ++I) {
    if (Counts[I] == 0) continue;
    const TStrings& Lines = *Lists.List(static_cast<TScriptEvent>(I));
    for (int L = 0; L < Lines.Count(); ++L)
      detail::AppendKeyPiece(Key, Lines.Strings(L));
  }
}
} // namespace

std::shared_ptr<const std::string> TOrvista::EnclosedBridgeScript() const {
  const std::string& H = HTMLName();
  std::string ClientObject = HTMLControlImplementation()->GetIWCLName();
  thread_local std::string Key;
  Key.clear();
  BridgeKey(Key, *this, H, ClientObject);
  TRenderCache& Cache = *FRenderCache;
  if (!Cache.Namespace.empty()) detail::AppendKeyPiece(Key, Cache.Namespace);
  if (!Cache.Bridge || Cache.Bridge->Key != Key) {
    Cache.Bridge = detail::SharedBridges().Obtain(Key, [&] {
      std::string Script = BuildBridgeScript(*this, H, ClientObject);
      if (!Cache.Namespace.empty()) Script = detail::Namespaced(Script, Cache.Namespace);
      std::string Enclosed;
      Enclosed.reserve(Script.size() + 17);
      Enclosed.append("<script>").append(Script).append("</script>");
      return Enclosed;
    });
  }
  return {Cache.Bridge, &Cache.Bridge->Text};
}

std::string TOrvista::GetJSEvents() const {
  std::shared_ptr<const std::string> Enclosed = EnclosedBridgeScript();
  return Enclosed->substr(8, Enclosed->size() - 17);
}

} // namespace orvista
