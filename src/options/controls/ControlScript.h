// The scripts shared by the UI control settings. Each addresses the map variable
// of the control the settings belong to, which must be a TOrvista.
#pragma once

#include <string>
#include <string_view>

#include "options/OptionScript.h"
#include "orvista/IWOrvista.h"
#include "orvista/IWOrvistaControls.h"

namespace orvista::controls {

// The settings' control as a map control; EInvalidCast for any other (or none).
inline TOrvista* CheckedOrvista(TIWControl* Control) {
  auto* Orvista = dynamic_cast<TOrvista*>(Control);
  if (Orvista == nullptr) throw EInvalidCast("Invalid class typecast");
  return Orvista;
}

// H + "map.setOptions( {  " + OptionsKey + ": {    " + Member + Value + "  }} );"
// with the blanks the map script has always carried.
inline std::string NestedOptionScript(const TOrvista* Orvista, std::string_view OptionsKey,
                                      std::string_view Member, std::string_view Value) {
  std::string Script = options::MapScript(Orvista, ".setOptions( {  ");
  Script.append(OptionsKey).append(": {    ").append(Member).append(Value).append("  }} );");
  return Script;
}

// Sends the position of one UI control; a position outside the table sends
// nothing, as its script would not parse.
inline void SendPosition(TIWControl* Control, std::string_view OptionsKey,
                         TControlPosition Position) {
  TOrvista* Orvista = CheckedOrvista(Control);
  std::string_view Name = ControlPositionScriptName(Position);
  if (Name.empty()) return;
  Orvista->ExecJScript(
      NestedOptionScript(Orvista, OptionsKey, "position: google.maps.ControlPosition.", Name));
}

// Shows or hides one UI control: H + "map.setOptions( {" + Key + ":true} );".
inline void SendVisible(TIWControl* Control, std::string_view VisibilityKey, bool Visible) {
  TOrvista* Orvista = CheckedOrvista(Control);
  Orvista->ExecJScript(options::SetMapFlagScript(Orvista, VisibilityKey, Visible));
}

} // namespace orvista::controls
