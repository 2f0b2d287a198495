// The event bridge script: setHI, which writes one field of the state record, and
// one bridge function per client event, built from the handlers assigned now.
#include "map/EventTable.h"
#include "map/RenderCache.h"

#include <bitset>

namespace orvista {

namespace {
// Appends H as a double-quoted script string: "MAP1".
void AppendQuoted(std::string& Out, std::string_view Text) {
  Out += '"';
  AppendScriptString(Out, Text);
  Out += '"';
}

// The state record's writer. Values go into the record as the browser writes
// them, except that "%" and "^" are escaped ("%25", "%5E"): a marker title may
// hold a "^", which would otherwise split its field and shift every field after it.
void AppendSetHI(std::string& Out, std::string_view H) {
  Out += "function setHI(pid,pvalue) {  newval = FindElem(";
  AppendQuoted(Out, H);
  Out += ").value;  ar = newval.split(\"^\");  ar[pid] = String(pvalue).replace(/%/g, \"%25\")"
         ".replace(/\\^/g, \"%5E\");  FindElem(";
  AppendQuoted(Out, H);
  Out += ").value = ar.join(\"^\");}";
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

void AppendBridgeFunction(std::string& Out, const TOrvista& Map, const detail::TClientEvent& E,
                          std::string_view H, std::string_view ClientObject) {
  Out += "function ";
  Out += H;
  Out += "External";
  Out += E.CallBack;
  Out += '(';
  Out += E.Params;
  Out += ") {";
  AppendChangeNotice(Out, H);
  for (uint8_t I = 0; I < E.WriteCount; ++I) {
    Out += "setHI(";
    AppendInteger(Out, E.Writes[I].Field);
    Out += ", ";
    Out += E.Writes[I].Param;
    Out += ");";
  }
  const TStrings* Script = Map.ClientEvents()->List(E.ScriptList);
  for (int I = 0; I < Script->Count(); ++I) {
    Out += Script->Strings(I);
    Out += "\r\n";
  }
  bool AsyncCall = E.AsyncAssigned == nullptr || E.AsyncAssigned(Map);
  if (E.Guard == detail::TMoveGuard::MouseMove) Out += "if (! syncEventStarted){";
  if (E.Guard == detail::TMoveGuard::Move) Out += "if (! syncEventStarted) {";
  if (AsyncCall) AppendAsyncCall(Out, E.Name, E.CallBack, H, ClientObject);
  if (E.Guard != detail::TMoveGuard::None) Out += '}';
  if (E.SetsSyncStarted) Out += "syncEventStarted = true;";
  if (E.SyncAssigned != nullptr && !AsyncCall && E.SyncAssigned(Map)) {
    Out += " return SubmitClick(";
    AppendQuoted(Out, H);
    Out += ", \"";
    Out += E.SubmitName;
    Out += "\", true, \"\");\r";
  }
  Out += '}';
}

// The map's right click: the page's listener calls this function with the
// position, the button (1) and the pointer. It raises the map click callback with
// the right button, so a right click is an ordinary map click to the server.
void AppendRightClickFunction(std::string& Out, const TOrvista& Map, std::string_view H,
                              std::string_view ClientObject) {
  Out += "function ";
  Out += H;
  Out += "ExternalMapMapClick(lat, lon, button, x, y) {";
  AppendChangeNotice(Out, H);
  Out += "setHI(0, lat);setHI(1, lon);setHI(10, button);setHI(17, x);setHI(18, y);";
  if (Map.OnAsyncMapClick) AppendAsyncCall(Out, "MapClick", "MapClick", H, ClientObject);
  Out += '}';
}

// Builds the whole bridge script for the handlers and client scripts of now.
std::string BuildBridgeScript(const TOrvista& Map, std::string_view H,
                              std::string_view ClientObject) {
  std::string Out;
  Out.reserve(12000 + 38 * 4 * H.size());
  AppendSetHI(Out, H);
  for (const auto& Event : detail::kClientEvents)
    AppendBridgeFunction(Out, Map, Event, H, ClientObject);
  AppendRightClickFunction(Out, Map, H, ClientObject);
  return Out;
}

// The handlers that decide the bridge's calls, one bit each.
std::bitset<96> AssignedHandlers(const TOrvista& Map) {
  std::bitset<96> Bits;
  size_t Bit = 0;
  for (const auto& Event : detail::kClientEvents) {
    Bits[Bit++] = Event.AsyncAssigned != nullptr && Event.AsyncAssigned(Map);
    Bits[Bit++] = Event.SyncAssigned != nullptr && Event.SyncAssigned(Map);
  }
  Bits[Bit] = static_cast<bool>(Map.OnAsyncMapClick);
  return Bits;
}

bool SameLines(const std::vector<std::string>& Cached, const TStrings& Lines) {
  if (static_cast<int>(Cached.size()) != Lines.Count()) return false;
  for (int I = 0; I < Lines.Count(); ++I)
    if (Cached[static_cast<size_t>(I)] != Lines.Strings(I)) return false;
  return true;
}
} // namespace

const std::shared_ptr<const std::string>& TOrvista::EnclosedBridgeScript() const {
  TRenderCache& Cache = *FRenderCache;
  const std::string& H = HTMLName();
  std::string ClientObject = HTMLControlImplementation()->GetIWCLName();
  std::bitset<96> Handlers = AssignedHandlers(*this);
  bool Valid = Cache.BridgeValid && Cache.BridgeName == H && Cache.BridgeObject == ClientObject &&
               Cache.BridgeHandlers == Handlers;
  for (int I = 0; Valid && I < kScriptEventCount; ++I)
    Valid = SameLines(Cache.BridgeScripts[static_cast<size_t>(I)],
                      *FClientEvents->List(static_cast<TScriptEvent>(I)));
  if (!Valid) {
    std::string Script = BuildBridgeScript(*this, H, ClientObject);
    auto Enclosed = std::make_shared<std::string>();
    Enclosed->reserve(Script.size() + 17);
    Enclosed->append("<script>").append(Script).append("</script>");
    Cache.Bridge = std::move(Enclosed); // a tag still holding the old text keeps it
    Cache.BridgeName = H;
    Cache.BridgeObject = std::move(ClientObject);
    Cache.BridgeHandlers = Handlers;
    for (int I = 0; I < kScriptEventCount; ++I) {
      const TStrings& Lines = *FClientEvents->List(static_cast<TScriptEvent>(I));
      auto& Cached = Cache.BridgeScripts[static_cast<size_t>(I)];
      Cached.assign(Lines.Count(), std::string());
      for (int L = 0; L < Lines.Count(); ++L)
        Cached[static_cast<size_t>(L)] = Lines.Strings(L);
    }
    Cache.BridgeValid = true;
  }
  return Cache.Bridge;
}

std::string TOrvista::GetJSEvents() const {
  const std::string& Enclosed = *EnclosedBridgeScript();
  return Enclosed.substr(8, Enclosed.size() - 17);
}

} // namespace orvista
