// The 38 client events as one table: what each bridge function is called, which
// state-record fields it writes, which handlers decide whether it raises a
// callback or submits, and the server handler that its callback runs.
#pragma once

#include <array>
#include <cstdint>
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

// Whether the bridge function's asynchronous call needs a guard on syncEventStarted.
enum class TMoveGuard : uint8_t { None, MouseMove, Move };

using THandlerTest = bool (*)(const TOrvista&);

struct TClientEvent {
  std::string_view Name;   // E: "MapClick"
  TScriptEvent ScriptList; // the ClientEvents list whose lines run first
  std::string_view Params; // the bridge function's parameter list, ", "-separated
  std::array<TFieldWrite, 5> Writes;
  uint8_t WriteCount;
  THandlerTest AsyncAssigned;  // null: the callback is always raised
  THandlerTest SyncAssigned;   // null: the event never submits
  std::string_view SubmitName; // the submit parameter, E in lower case
  std::string_view CallBack;   // names the callback ("DoOnAsync" + it) and bridge ("External" + it)
  TMoveGuard Guard;
  bool SetsSyncStarted; // map click and double click
};

extern const std::array<TClientEvent, 38> kClientEvents;

// The 38 handlers in registration order, with their names.
struct TCallBackEntry {
  std::string_view Name;
  void (TOrvista::*Handler)(TStrings*);
};
extern const std::array<TCallBackEntry, 38> kCallBacks;

// The same 38 as one table that a page registers at once, under "NAME.".
const platform::TIWCallBackTable& MapCallBackTable();

} // namespace orvista::detail
