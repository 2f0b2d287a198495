// The event bridge script: setHI, which writes one field of the state record, and
// one bridge function per client event, built from the handlers assigned now.
#include "map/EventTable.h"
#include "map/RenderCache.h"

#include <cstdint>
#include <iterator>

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

void AppendFieldWrites(std::string& Out, const detail::TFieldWrite* Writes, size_t Count) {
  for (size_t I = 0; I < Count; ++I) {
    Out += "setHI(";
    AppendInteger(Out, Writes[I].Field);
    Out += ", ";
    Out += Writes[I].Param;
    Out += ");";
  }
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
  AppendFieldWrites(Out, E.Writes.data(), E.WriteCount);
  if (Map.ClientEvents()->LineCount(E.ScriptList) > 0) {
    const TStrings* Script = Map.ClientEvents()->List(E.ScriptList);
    for (int I = 0; I < Script->Count(); ++I) {
      Out += Script->Strings(I);
      Out += "\r\n";
    }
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
  using namespace detail;
  static constexpr TFieldWrite Writes[] = {{sfLatitude, "lat"},
                                           {sfLongitude, "lon"},
                                           {sfButton, "button"},
                                           {sfPointerX, "x"},
                                           {sfPointerY, "y"}};
  AppendFieldWrites(Out, Writes, std::size(Writes));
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

// The key of everything the script is built from: the HTML name, the client object
// name, which handlers are assigned and the lines of every client script list.
void BridgeKey(std::string& Key, const TOrvista& Map, std::string_view H,
               std::string_view ClientObject) {
  detail::AppendKeyPiece(Key, H);
  detail::AppendKeyPiece(Key, ClientObject);
  char Bits[(2 * 38 + 1 + 7) / 8] = {};
  size_t Bit = 0;
  auto Put = [&Bits, &Bit](bool Assigned) {
    if (Assigned) Bits[Bit / 8] = static_cast<char>(Bits[Bit / 8] | (1 << (Bit % 8)));
    ++Bit;
  };
  for (const auto& Event : detail::kClientEvents) {
    Put(Event.AsyncAssigned != nullptr && Event.AsyncAssigned(Map));
    Put(Event.SyncAssigned != nullptr && Event.SyncAssigned(Map));
  }
  Put(static_cast<bool>(Map.OnAsyncMapClick));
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
  if (!Cache.Bridge || Cache.Bridge->Key != Key) {
    Cache.Bridge = detail::SharedBridges().Obtain(Key, [&] {
      std::string Script = BuildBridgeScript(*this, H, ClientObject);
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
