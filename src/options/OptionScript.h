// Small builders shared by the option setters: every script that addresses the
// map starts with the control's map variable, HTML name + "map".
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "orvista/platform/IWControl.h"

namespace orvista::options {

// HTML name + "map" + Rest.
inline std::string MapScript(const platform::TIWControl* Orvista, std::string_view Rest) {
  const std::string& Name = Orvista->HTMLName();
  std::string Script;
  Script.reserve(Name.size() + 3 + Rest.size());
  Script.append(Name).append("map").append(Rest);
  return Script;
}

// HTML name + "map.setOptions( {" + Key + ":true} );" (":false} );" for false).
inline std::string SetMapFlagScript(const platform::TIWControl* Orvista, std::string_view Key,
                                    bool Value) {
  std::string Script = MapScript(Orvista, ".setOptions( {");
  Script.append(Key).append(Value ? ":true} );" : ":false} );");
  return Script;
}

// The script name at Value's ordinal, or empty for a value outside the table.
template <std::size_t N>
std::string_view ScriptNameAt(const std::array<std::string_view, N>& Names, unsigned Value) {
  return Value < N ? Names[Value] : std::string_view();
}

} // namespace orvista::options
