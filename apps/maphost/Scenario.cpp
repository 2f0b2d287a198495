/*
 * Keeps the table of named scenarios and writes their events as JSON lines. Registrars fill the
 * table and the host looks a setup up by name; the setup then logs through its context. Each line
 * is assembled privately, and GOutputMutex is held only to write it.
 */
#include "Scenario.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "ScenarioRegistry.h"

namespace maphost {

namespace {
std::mutex GOutputMutex;

void AppendJsonString(std::string& Out, std::string_view Text) {
  Out += '"';
  for (unsigned char C : Text) {
    switch (C) {
    case '"':
      Out += "\\\"";
      break;
    case '\\':
      Out += "\\\\";
      break;
    case '\n':
      Out += "\\n";
      break;
    case '\r':
      Out += "\\r";
      break;
    case '\t':
      Out += "\\t";
      break;
    default:
      if (C < 0x20) {
        char Buffer[8];
        std::snprintf(Buffer, sizeof Buffer, "\\u%04x", C);
        Out += Buffer;
      } else {
        // Bytes from 0x80 up pass through unchanged, so UTF-8 text stays intact.
        Out += static_cast<char>(C);
      }
    }
  }
  Out += '"';
}

void AppendValue(std::string& Out, const TLogValue& Value) {
  if (auto* Text = std::get_if<std::string>(&Value)) return AppendJsonString(Out, *Text);
  if (auto* Number = std::get_if<double>(&Value)) {
    char Buffer[32];
    // Seventeen significant digits let a reader recover the exact double: 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(Buffer, sizeof Buffer, "%.17g", *Number);
    Out += Buffer;
    return;
  }
  if (auto* Integer = std::get_if<int64_t>(&Value)) {
    Out += std::to_string(*Integer);
    return;
  }
  Out += std::get<bool>(Value) ? "true" : "false";
}

// A local static is built on first use, so registrars in other files can run during static
// initialization in any order.
std::map<std::string, TScenarioSetup>& Registry() {
  static std::map<std::string, TScenarioSetup> Scenarios;
  return Scenarios;
}
} // namespace

TScenarioRegistrar::TScenarioRegistrar(const char* Name, TScenarioSetup Setup) {
  // A repeated name replaces the earlier setup.
  Registry()[Name] = std::move(Setup);
}

// The pointer stays good as scenarios are added, since map nodes do not move.
const TScenarioSetup* FindScenario(const std::string& Name) {
  auto It = Registry().find(Name);
  return It == Registry().end() ? nullptr : &It->second;
}

std::vector<std::string> ScenarioNames() {
  std::vector<std::string> Names;
  for (const auto& [Name, Setup] : Registry())
    Names.push_back(Name);
  return Names;
}

void TScenarioContext::Log(
    std::string_view Event,
    std::initializer_list<std::pair<std::string_view, TLogValue>> Fields) const {
  std::string Line = "{\"event\":";
  AppendJsonString(Line, Event);
  for (const auto& [Name, Value] : Fields) {
    Line += ',';
    AppendJsonString(Line, Name);
    Line += ':';
    AppendValue(Line, Value);
  }
  Line += "}\n";
  std::lock_guard Lock(GOutputMutex);
  std::fwrite(Line.data(), 1, Line.size(), stdout);
  // Without the flush, a piped reader could wait for lines still sitting in the buffer.
  std::fflush(stdout);
}

void TScenarioContext::LogEveryEvent() {
  // The handlers keep this pointer, so the context must stay in place for as long as they can run.
  const TScenarioContext* Context = this;
  apps::TapEveryEvent(
      *Map, [Context](std::string_view Event, std::initializer_list<apps::TEventField> Fields) {
        Context->Log(Event, Fields);
      });
}

} // namespace maphost
