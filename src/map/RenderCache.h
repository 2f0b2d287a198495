// What a full render reuses from the one before: the bridge script and the filled
// template, each with the inputs it was built from. Both are rebuilt as soon as
// any input differs, so a cached text is always the one a fresh build would give.
#pragma once

#include <array>
#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "map/PageTemplate.h"
#include "orvista/IWOrvista.h"

namespace orvista {

struct TOrvista::TRenderCache {
  // The session and name under which the 38 callbacks were last registered, and
  // the session's registration count just after.
  uint64_t CallBackSession = 0;
  std::string CallBackName;
  uint64_t CallBackRegistrations = 0;

  // The bridge script, enclosed in its script element.
  bool BridgeValid = false;
  std::string BridgeName;         // the HTML name
  std::string BridgeObject;       // the client object name
  std::bitset<96> BridgeHandlers; // which handlers were assigned
  std::array<std::vector<std::string>, kScriptEventCount> BridgeScripts;
  std::shared_ptr<const std::string> Bridge; // "<script>" + bridge + "</script>"

  // The filled template with the placeholder values it was filled with.
  bool TemplateValid = false;
  std::array<std::string, detail::phCount> TemplateValues;
  std::shared_ptr<const std::string> Template;
};

} // namespace orvista
