/*
 * Keeps the name-to-handler map of a page and the move-only handles that undo registrations.
 * Single callbacks live in a hash map by full name, and tables in a list where a name is split
 * into a prefix and an indexed rest. Add and AddTable settle conflicts at registration time by
 * marking or erasing older claims, so Resolve only has to look for a name that is still free. A
 * handle reaches its registry through FRegistry and names its registration by id, plus the name
 * for a single one.
 */
#include "platform/host/CallBackRegistry.h"

#include <algorithm>

namespace orvista::platform {

TIWCallBackTable::TIWCallBackTable(std::vector<std::string> ANames, TDispatch ADispatch)
    : FNames(std::move(ANames)), FDispatch(ADispatch) {
  // The keys are views into FNames, so the names must be in their final place before this loop and
  // must not change afterwards. A repeated name keeps its first index, since emplace does not
  // overwrite.
  FIndex.reserve(FNames.size());
  for (std::size_t I = 0; I < FNames.size(); ++I)
    FIndex.emplace(FNames[I], I);
}

std::size_t TIWCallBackTable::Find(std::string_view AName) const {
  auto Found = FIndex.find(AName);
  return Found != FIndex.end() ? Found->second : NotFound;
}

TIWCallBackRegistration::TIWCallBackRegistration(TIWCallBackRegistration&& AOther) noexcept
    : FRegistry(std::move(AOther.FRegistry)), FId(AOther.FId),
      FSingleName(std::move(AOther.FSingleName)) {
  // Id 0 marks an empty handle (the registry counts from 1), so the source's later Reset removes
  // nothing.
  AOther.FId = 0;
}

TIWCallBackRegistration&
TIWCallBackRegistration::operator=(TIWCallBackRegistration&& AOther) noexcept {
  // Without this test, a self-move would remove the handle's own registration in Reset.
  if (this != &AOther) {
    Reset();
    FRegistry = std::move(AOther.FRegistry);
    FId = AOther.FId;
    FSingleName = std::move(AOther.FSingleName);
    AOther.FId = 0;
  }
  return *this;
}

void TIWCallBackRegistration::Reset() {
  if (FId == 0) return;
  // The registry may already be gone; then there is nothing to remove.
  if (auto Registry = FRegistry.lock()) Registry->Remove(FId, FSingleName);
  FRegistry.reset();
  FId = 0;
}

bool TIWCallBackRegistration::Active() const {
  auto Registry = FRegistry.lock();
  // Keeps rather than Holds: a table that lost some of its names is still active.
  return Registry && Registry->Keeps(FId, FSingleName);
}

} // namespace orvista::platform

namespace orvista::platform::host {

std::size_t TCallBackRegistry::TTableEntry::Find(std::string_view AName) const {
  if (!AName.starts_with(Prefix)) return TIWCallBackTable::NotFound;
  std::size_t Index = Table->Find(AName.substr(Prefix.size()));
  // A taken name looks like a missing one, which is what hides it from Resolve.
  bool Free = Index != TIWCallBackTable::NotFound && (Taken.empty() || !Taken[Index]);
  return Free ? Index : TIWCallBackTable::NotFound;
}

void TCallBackRegistry::TTableEntry::Take(std::size_t AIndex) {
  if (Taken.empty()) Taken.resize(Table->Count(), false);
  // Counting a name once keeps TakenCount comparable with the table's Count in Keeps.
  if (Taken[AIndex]) return;
  Taken[AIndex] = true;
  ++TakenCount;
}

TCallBackRegistry::TId TCallBackRegistry::Add(std::string AName, TIWCallBackProc AProc) {
  // The tables lose the name for good, otherwise removing this single registration would bring the
  // older handler back.
  for (TTableEntry& Entry : FTables)
    if (std::size_t Index = Entry.Find(AName); Index != TIWCallBackTable::NotFound)
      Entry.Take(Index);
  TId Id = FNextId++;
  FSingles.insert_or_assign(std::move(AName), TSingle{Id, std::move(AProc)});
  return Id;
}

TCallBackRegistry::TId TCallBackRegistry::AddTable(std::string_view APrefix,
                                                   const TIWCallBackTable& ATable,
                                                   TComponent* AControl) {
  // The same table under the same prefix takes every name of the earlier one.
  std::erase_if(FTables, [&](const TTableEntry& Entry) {
    return Entry.Table == &ATable && Entry.Prefix == APrefix;
  });
  if (!FSingles.empty())
    std::erase_if(FSingles, [&](const auto& Single) {
      std::string_view Name = Single.first;
      return Name.starts_with(APrefix) &&
             ATable.Find(Name.substr(APrefix.size())) != TIWCallBackTable::NotFound;
    });
  // Other tables rarely share a name with this one; where they do, it is taken.
  std::string Name(APrefix);
  // Full names are compared because different prefixes can spell the same one: "A" + "BC" equals
  // "AB" + "C". The new entry joins the list only afterwards, so it cannot take its own names.
  for (TTableEntry& Entry : FTables)
    for (std::size_t I = 0; I < ATable.Count(); ++I) {
      Name.resize(APrefix.size());
      Name.append(ATable.Name(I));
      if (std::size_t Index = Entry.Find(Name); Index != TIWCallBackTable::NotFound)
        Entry.Take(Index);
    }
  TId Id = FNextId++;
  FTables.push_back(
      {Id, std::string(APrefix), &ATable, AControl, std::vector<bool>(ATable.Count(), false), 0});
  return Id;
}

void TCallBackRegistry::Remove(TId AId, std::string_view ASingleName) {
  if (!ASingleName.empty()) {
    // The id must match too: after "X" is registered as 1 and again as 2, removing 1 leaves 2 in
    // place.
    if (auto Found = FSingles.find(ASingleName); Found != FSingles.end() && Found->second.Id == AId)
      FSingles.erase(Found);
    return;
  }
  std::erase_if(FTables, [AId](const TTableEntry& Entry) { return Entry.Id == AId; });
}

bool TCallBackRegistry::Holds(TId AId, std::string_view ASingleName) const {
  if (!ASingleName.empty()) return Keeps(AId, ASingleName);
  const TTableEntry* Entry = FindTable(AId);
  return Entry != nullptr && Entry->TakenCount == 0;
}

bool TCallBackRegistry::Keeps(TId AId, std::string_view ASingleName) const {
  if (!ASingleName.empty()) {
    auto Found = FSingles.find(ASingleName);
    return Found != FSingles.end() && Found->second.Id == AId;
  }
  const TTableEntry* Entry = FindTable(AId);
  // With three names, two taken still counts as kept; three taken does not.
  return Entry != nullptr && Entry->TakenCount < Entry->Table->Count();
}

const TCallBackRegistry::TTableEntry* TCallBackRegistry::FindTable(TId AId) const {
  for (const TTableEntry& Entry : FTables)
    if (Entry.Id == AId) return &Entry;
  return nullptr;
}

bool TCallBackRegistry::Resolve(std::string_view AName, THandler& AHandler) const {
  // A single registration present is the newest of its name: a later table
  // registration would have removed it.
  if (auto Found = FSingles.find(AName); Found != FSingles.end()) {
    // Table stays null here, which makes Run call Proc.
    AHandler = {Found->second.Proc};
    return true;
  }
  for (auto Entry = FTables.rbegin(); Entry != FTables.rend(); ++Entry)
    if (std::size_t Index = Entry->Find(AName); Index != TIWCallBackTable::NotFound) {
      AHandler = {{}, Entry->Table, Entry->Control, Index};
      return true;
    }
  return false;
}

} // namespace orvista::platform::host
