// The start of the call with which a layer module (point, data and heatmap layers)
// attaches itself to the page's map: Module.attach(<map>, "<name>", <client object>,
#pragma once

#include <string>
#include <string_view>

#include "orvista/IWOrvista.h"

namespace orvista::detail {

inline std::string LayerAttachHead(std::string_view Module, const TOrvista& Map) {
  const std::string& H = Map.HTMLName();
  std::string Out(Module);
  Out += ".attach(";
  Out += H;
  Out += "map,\"";
  AppendScriptString(Out, H);
  Out += "\",";
  Out += Map.HTMLControlImplementation()->GetIWCLName();
  Out += ',';
  return Out;
}

} // namespace orvista::detail
