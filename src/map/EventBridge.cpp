// The event bridge script: setHI, which writes one field of the state record, and
// one bridge function per client event, built from the handlers assigned now.
#include "map/EventTable.h"

namespace orvista {

namespace {
// Appends H as a double-quoted script string: "MAP1".
void AppendQuoted(std::string& Out, std::string_view Text) {
  Out += '"';
  AppendScriptString(Out, Text);
  Out += '"';
}

void AppendDecimal(std::string& Out, unsigned Value) {
  if (Value >= 10) Out += static_cast<char>('0' + Value / 10);
  Out += static_cast<char>('0' + Value % 10);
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
  // The error event's bridge function keeps its historical name.
  Out += E.Name == "OrvistaError" ? std::string_view("ZAverError") : E.Name;
  Out += '(';
  Out += E.Params;
  Out += ") {";
  AppendChangeNotice(Out, H);
  for (uint8_t I = 0; I < E.WriteCount; ++I) {
    Out += "setHI(";
    AppendDecimal(Out, E.Writes[I].Field);
    Out += ", ";
    Out += E.Writes[I].Param;
    Out += ");";
  }
  // A map click reports the left button: its listener gives none, and a button
  // left over from an earlier overlay or right click would be wrong.
  if (E.SetsSyncStarted && E.Name == "MapClick") Out += "setHI(10, 0);";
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
} // namespace

std::string TOrvista::GetJSEvents() const {
  const std::string& H = HTMLName();
  std::string ClientObject = HTMLControlImplementation()->GetIWCLName();
  std::string Out;
  Out.reserve(12000 + 38 * 4 * H.size());
  AppendSetHI(Out, H);
  for (const auto& Event : detail::kClientEvents) AppendBridgeFunction(Out, *this, Event, H, ClientObject);
  AppendRightClickFunction(Out, *this, H, ClientObject);
  return Out;
}

} // namespace orvista
