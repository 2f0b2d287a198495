// The client events as one table, one row per event: its name, the script list
// whose lines run first, its bridge function's parameters and field writes, the
// tests that decide whether it raises a callback or submits, the handlers that run
// on the server, and its place in each of the three orders (the row order is the
// bridge script's; the script list's value is its place among the published lists;
// Registered is its place among the callbacks a render registers). The bridge
// builder, the dispatch and the callback registration all read this one table.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "map/StateRecord.h"
#include "orvista/IWOrvista.h"
#include "platform/host/CallBackRegistry.h"

namespace orvista::detail {

// One field write of a bridge function: setHI(Field, Param).
struct TFieldWrite {
  TStateField Field;
  std::string_view Param;
};

// The most fields that one bridge function writes.
inline constexpr size_t kMaxFieldWrites = 5;

struct TFieldWrites {
  constexpr TFieldWrites() = default;
  constexpr TFieldWrites(std::initializer_list<TFieldWrite> Writes) {
    for (const auto& Write : Writes)
      List[Count++] = Write;
  }
  constexpr const TFieldWrite* begin() const { return List.data(); }
  constexpr const TFieldWrite* end() const { return List.data() + Count; }

  std::array<TFieldWrite, kMaxFieldWrites> List{};
  size_t Count = 0;
};

using THandlerTest = bool (*)(const TOrvista&);
using TCallBackHandler = void (TOrvista::*)(TStrings*);

// Whether the event member named by Event is assigned.
template <auto Event> constexpr bool Assigned(const TOrvista& Map) {
  return static_cast<bool>(Map.*Event);
}

// A row without a script list of its own (its bridge function runs no user script).
inline constexpr TScriptEvent kNoScriptList = static_cast<TScriptEvent>(kScriptEventCount);
// A row whose callback is another row's, so it registers none.
inline constexpr int kNotRegistered = -1;

struct TClientEvent {
  std::string_view Name;     // E: "MapClick"; "on" + E names the browser event
  std::string_view Function; // the bridge function: H + "External" + it
  std::string_view CallBack; // the callback: H + ".DoOnAsync" + it
  std::string_view Params;   // the bridge function's parameters, ", "-separated
  TFieldWrites Writes;       // in the order written
  TScriptEvent ScriptList = kNoScriptList;
  THandlerTest AsyncAssigned = nullptr; // null: the callback is always raised
  TCallBackHandler Handler = nullptr;   // what the callback runs on the server
  int Registered = kNotRegistered;
  // The submit path, taken when SubmitAssigned and not AsyncAssigned: the bridge
  // submits E in lower case, and Submit runs RaiseSubmitted for it.
  THandlerTest SubmitAssigned = nullptr;
  void (*RaiseSubmitted)(TOrvista&) = nullptr;
  std::string_view MoveGuard;   // opens a guard around the callback, which "}" closes
  bool StartsSyncEvent = false; // sets syncEventStarted, whatever is assigned
};

// The events with a callback of their own: one script list and one registration each.
inline constexpr size_t kCallBackEventCount = kScriptEventCount;
// Every row: those and the map's right click, a map click with the button given.
inline constexpr size_t kClientEventCount = kCallBackEventCount + 1;

// Its rows reach the control's parsed fields to raise the synchronous events.
struct TClientEventTable {
  static const std::array<TClientEvent, kClientEventCount> Rows;
};

// The handlers that a page registers, in their order, under "NAME.DoOnAsync" +
// each row's CallBack, as one table.
const platform::TIWCallBackTable& MapCallBackTable();

} // namespace orvista::detail
