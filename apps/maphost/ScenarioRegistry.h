// Lookup of the registered scenarios (for the host's main).
#pragma once

#include <string>
#include <vector>

#include "Scenario.h"

namespace maphost {
const TScenarioSetup* FindScenario(const std::string& Name);
std::vector<std::string> ScenarioNames();
} // namespace maphost
