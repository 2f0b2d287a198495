// The callbacks registered on one page (browser tab), and the tables in which a
// control class names its callbacks once for all its instances.
//
// One rule decides which handler a name runs: the newest registration of a name
// wins. It takes the name from every earlier registration, which does not get it
// back when the newer one is removed. A registration is removed by the handle
// that its registering code keeps (TIWCallBackRegistration), so a control that
// keeps its handles can never leave a callback pointing at it once it is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "orvista/platform/Classes.h"
#include "orvista/platform/IWCallBackRegistration.h"
#include "platform/text/StringHash.h"

namespace orvista::platform {

/// The callbacks that every instance of one control class registers: their names,
/// indexed once when the table is built (a static object of the control's code),
/// and one function that runs the handler of a name, given the control and the
/// name's index. A page takes the whole table with one RegisterCallBacks call
/// instead of one RegisterCallBack per name.
class TIWCallBackTable {
public:
  using TDispatch = void (*)(TComponent* AControl, std::size_t AIndex, TStrings* AEventParams);
  static constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

  TIWCallBackTable(std::vector<std::string> ANames, TDispatch ADispatch);
  TIWCallBackTable(const TIWCallBackTable&) = delete;
  TIWCallBackTable& operator=(const TIWCallBackTable&) = delete;

  std::size_t Count() const { return FNames.size(); }
  const std::string& Name(std::size_t AIndex) const { return FNames[AIndex]; }
  // The index of AName in the table, or NotFound.
  std::size_t Find(std::string_view AName) const;
  void Run(TComponent* AControl, std::size_t AIndex, TStrings* AEventParams) const {
    FDispatch(AControl, AIndex, AEventParams);
  }

private:
  std::vector<std::string> FNames;
  std::unordered_map<std::string_view, std::size_t> FIndex; // views into FNames
  TDispatch FDispatch;
};

} // namespace orvista::platform

namespace orvista::platform::host {

class TCallBackRegistry {
public:
  using TId = uint64_t;

  // What a name runs: a single registration's handler, or a table's entry.
  struct THandler {
    TIWCallBackProc Proc; // a copy: the handler may replace its own registration
    const TIWCallBackTable* Table = nullptr;
    TComponent* Control = nullptr;
    std::size_t Index = 0;
    void Run(TStrings* AParams) const {
      if (Table != nullptr)
        Table->Run(Control, Index, AParams);
      else if (Proc)
        Proc(AParams);
    }
  };

  TId Add(std::string AName, TIWCallBackProc AProc);
  // Every name of ATable after APrefix, run on AControl.
  TId AddTable(std::string_view APrefix, const TIWCallBackTable& ATable, TComponent* AControl);
  // Removes what Add or AddTable registered under AId (what is left of it).
  void Remove(TId AId, std::string_view ASingleName);
  // Whether the registration AId is in place whole: none of its names taken.
  bool Holds(TId AId, std::string_view ASingleName) const;
  // Whether the registration AId still holds any of its names.
  bool Keeps(TId AId, std::string_view ASingleName) const;
  // The handler that AName runs; false when no registration holds the name.
  bool Resolve(std::string_view AName, THandler& AHandler) const;

private:
  struct TSingle {
    TId Id;
    TIWCallBackProc Proc;
  };
  struct TTableEntry {
    TId Id;
    std::string Prefix;
    const TIWCallBackTable* Table;
    TComponent* Control;
    std::vector<bool> Taken; // names that a later registration took (empty: none)
    std::size_t TakenCount = 0;
    std::size_t Find(std::string_view AName) const;
    void Take(std::size_t AIndex);
  };

  const TTableEntry* FindTable(TId AId) const;

  TId FNextId = 1;
  std::unordered_map<std::string, TSingle, TStringHash, std::equal_to<>> FSingles;
  std::vector<TTableEntry> FTables; // in registration order
};

} // namespace orvista::platform::host
