/*
 * Implements object copying, component ownership, collections of owned items and lists of strings.
 * Components form a tree in which an owner deletes what is still in its list, while a collection
 * holds its items through unique_ptr and keeps each item's FIndex equal to its place in FItems.
 * Changes to a collection end in Update, which is held back while FUpdateCount is above zero.
 * Items may be deferred, so code that reaches into FItems by index or walks it calls MakeItems
 * first.
 */
#include "orvista/platform/Classes.h"

#include <algorithm>

namespace orvista::platform {

namespace {
std::string ListIndexMessage(int Index) {
  return "List index out of bounds (" + std::to_string(Index) + ")";
}
} // namespace

// ---- TPersistent ----

void TPersistent::Assign(const TPersistent* Source) {
  // An override of Assign copies the sources it knows and passes the others here. The source is
  // then asked to write itself into this object through AssignTo, whose default throws, so an
  // unsupported pair ends in EAssignError, as does a null source.
  if (Source != nullptr) {
    Source->AssignTo(this);
    return;
  }
  throw EAssignError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  throw EAssignError("Cannot assign a " + ClassName() + " to a " + Dest->ClassName());
}

// ---- TComponent ----

TComponent::TComponent(TComponent* AOwner) {
  // From here on the owner deletes this component unless it is destroyed first, so it must come
  // from new if it is to outlive that moment.
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  FDestroying = true;
  // Owned components go last first, as they were created on top of each other.
  while (!FComponents.empty()) {
    TComponent* Last = FComponents.back();
    // The child leaves the list and loses its owner before the delete, so its destructor skips
    // RemoveComponent and the loop never meets a deleted pointer.
    FComponents.pop_back();
    Last->FOwner = nullptr;
    delete Last;
  }
  // A component destroyed before its owner takes itself off the list; otherwise the owner would
  // delete it a second time.
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int Index) const {
  if (Index < 0 || Index >= ComponentCount()) throw EListError(ListIndexMessage(Index));
  return FComponents[static_cast<size_t>(Index)];
}

void TComponent::InsertComponent(TComponent* Component) {
  FComponents.push_back(Component);
  Component->FOwner = this;
}

void TComponent::RemoveComponent(TComponent* Component) {
  if (FDestroying) return;
  auto It = std::find(FComponents.begin(), FComponents.end(), Component);
  if (It != FComponents.end()) FComponents.erase(It);
  Component->FOwner = nullptr;
}

// ---- TCollectionItem ----

void TCollectionItem::SetIndex(int Value) {
  int Current = Index();
  // ExtractItem leaves an item's FIndex at -1; a negative index means there is no list to move in,
  // and the call does nothing.
  if (Current >= 0 && Current != Value) {
    FCollection->MoveItem(Current, Value);
    Changed(true);
  }
}

TPersistent* TCollectionItem::GetOwner() const {
  return FCollection;
}

void TCollectionItem::Changed(bool AllItems) {
  // A null argument tells Update that the whole collection changed, a pointer that one item did.
  if (FCollection != nullptr && FCollection->FUpdateCount == 0)
    FCollection->Update(AllItems ? nullptr : this);
}

// ---- TCollection ----

TCollection::~TCollection() {
  // Items leave without hooks: the collection's owner is being destroyed.
  FItems.clear();
}

void TCollection::MakeItemsNow() {
  // The count goes first: the items made are counted as made, not twice.
  FDeferredCount = 0;
  MakeDeferredItems();
}

void TCollection::AdoptMadeItem(std::unique_ptr<TCollectionItem> Item) {
  // Unlike InsertItem, this runs neither Notify nor Changed: the item gets its owner, ID and place
  // silently.
  Item->FCollection = this;
  Item->FID = FNextID++;
  Item->FIndex = static_cast<int>(FItems.size());
  FItems.push_back(std::move(Item));
}

TCollectionItem* TCollection::Add() {
  MakeItems();
  InsertItem(CreateItem());
  return FItems.back().get();
}

TCollectionItem* TCollection::Insert(int Index) {
  // The item is appended first and moved afterwards, so the cnAdded hook sees it at the end of the
  // list.
  TCollectionItem* Item = Add();
  Item->SetIndex(Index);
  return Item;
}

void TCollection::InsertItem(std::unique_ptr<TCollectionItem> Item) {
  TCollectionItem* Raw = Item.get();
  Raw->FCollection = this;
  Raw->FID = FNextID++;
  Raw->FIndex = Count();
  FItems.push_back(std::move(Item));
  Notify(Raw, cnAdded);
  Changed();
}

void TCollection::MoveItem(int From, int To) {
  MakeItems();
  int Last = Count() - 1;
  // Checked before anything is moved out, so a bad target leaves the list untouched.
  if (To < 0 || To > Last) throw EListError(ListIndexMessage(To));
  auto Item = std::move(FItems[static_cast<size_t>(From)]);
  FItems.erase(FItems.begin() + From);
  FItems.insert(FItems.begin() + To, std::move(Item));
  // Places before the lower of the two indexes keep their items: a move from 4 to 1 renumbers from
  // 1 on.
  Renumber(static_cast<size_t>(std::min(From, To)));
}

void TCollection::Renumber(size_t First) {
  for (size_t I = First; I < FItems.size(); ++I)
    FItems[I]->FIndex = static_cast<int>(I);
}

std::unique_ptr<TCollectionItem> TCollection::ExtractItem(int Index) {
  TCollectionItem* Raw = FItems[static_cast<size_t>(Index)].get();
  Notify(Raw, cnExtracting);
  // The hook may have changed the list; find the item again (where it was, in
  // the common case, so that clearing a large collection stays linear).
  size_t At = static_cast<size_t>(Raw->FCollection == this ? Raw->FIndex : -1);
  // An item that no longer belongs here gives -1, which as size_t lies beyond any list and leads
  // to the search. A null result means that the hook has already taken the item out.
  if (At >= FItems.size() || FItems[At].get() != Raw) {
    auto It = std::find_if(FItems.begin(), FItems.end(),
                           [Raw](const auto& Owned) { return Owned.get() == Raw; });
    if (It == FItems.end()) return nullptr;
    At = static_cast<size_t>(It - FItems.begin());
  }
  std::unique_ptr<TCollectionItem> Owned = std::move(FItems[At]);
  FItems.erase(FItems.begin() + static_cast<std::ptrdiff_t>(At));
  Renumber(At);
  Owned->FCollection = nullptr;
  Owned->FIndex = -1;
  return Owned;
}

void TCollection::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(ListIndexMessage(Index));
  MakeItems();
  Notify(FItems[static_cast<size_t>(Index)].get(), cnDeleting);
  auto Owned = ExtractItem(Index);
  Owned.reset();
  Changed();
}

void TCollection::Clear() {
  if (FItems.empty() && FDeferredCount == 0) return;
  // The count is raised so that the whole clearing causes one Update, or none yet when a caller
  // has its own update open. The catch block lowers it again, as a count left raised would silence
  // later updates.
  BeginUpdate();
  try {
    if (FDeferredCount != 0) { // the last ones, never made: nothing to extract
      FDeferredCount = 0;
      DiscardDeferredItems();
    }
    // Taking the last item each time leaves nothing behind it to shift or renumber.
    while (!FItems.empty())
      ExtractItem(Count() - 1).reset();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TCollection::BeginUpdate() {
  ++FUpdateCount;
}

void TCollection::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, so the count cannot go below zero.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(ListIndexMessage(Index));
  MakeItems();
  return FItems[static_cast<size_t>(Index)].get();
}

void TCollection::Assign(const TPersistent* Source) {
  auto* Other = dynamic_cast<const TCollection*>(Source);
  // A null Source also fails the cast and reaches TPersistent::Assign, which throws. Assigning a
  // collection to itself must stop here, as Clear would destroy the items to be copied.
  if (Other == nullptr || Other == this) {
    if (Other == this) return;
    TPersistent::Assign(Source);
    return;
  }
  // The loop below reads the other collection's FItems directly, so its deferred items must exist
  // by then.
  Other->MakeItems();
  BeginUpdate();
  try {
    Clear();
    for (const auto& Item : Other->FItems)
      Add()->Assign(Item.get());
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---- TStrings ----

int TStrings::IndexOf(std::string_view S) const {
  for (int I = 0; I < Count(); ++I)
    if (Strings(I) == S) return I;
  return -1;
}

// The last line gets its line end too: "a" and "b" give "a\r\nb\r\n".
std::string TStrings::Text() const {
  std::string Result;
  for (int I = 0; I < Count(); ++I) {
    Result += Strings(I);
    Result += "\r\n";
  }
  return Result;
}

// CR, LF and CR LF each end one line. "a\r\n\r\nb" gives "a", "" and "b", while a break at the
// very end adds no empty line, so what Text returns for lines without breaks reads back as the
// same lines.
void TStrings::SetText(std::string_view Value) {
  Clear();
  size_t Start = 0;
  while (Start < Value.size()) {
    size_t End = Value.find_first_of("\r\n", Start);
    if (End == std::string_view::npos) {
      Add(std::string(Value.substr(Start)));
      return;
    }
    Add(std::string(Value.substr(Start, End - Start)));
    Start = End + 1;
    if (Value[End] == '\r' && Start < Value.size() && Value[Start] == '\n') ++Start;
  }
}

void TStrings::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TStrings*>(Source)) {
    // Clearing first would empty the source when both are the same list.
    if (Other == this) return;
    Clear();
    for (int I = 0; I < Other->Count(); ++I)
      Add(Other->Strings(I));
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TStringList ----

const std::string& TStringList::Strings(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(ListIndexMessage(Index));
  return FLines[static_cast<size_t>(Index)];
}

void TStringList::SetStrings(int Index, const std::string& Value) {
  if (Index < 0 || Index >= Count()) throw EListError(ListIndexMessage(Index));
  FLines[static_cast<size_t>(Index)] = Value;
}

int TStringList::Add(const std::string& S) {
  FLines.push_back(S);
  return Count() - 1;
}

void TStringList::Insert(int Index, const std::string& S) {
  // Index may equal Count here, which appends; the other index checks stop one lower.
  if (Index < 0 || Index > Count()) throw EListError(ListIndexMessage(Index));
  FLines.insert(FLines.begin() + Index, S);
}

void TStringList::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(ListIndexMessage(Index));
  FLines.erase(FLines.begin() + Index);
}

} // namespace orvista::platform
