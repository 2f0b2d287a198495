/// @file
/// The component object model: persistent objects, components with owners,
/// collections with change hooks, and text lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvista/platform/SysUtils.h"

namespace orvista::platform {

/// The root of the object model: every object reports its class name.
class TObject {
public:
  virtual ~TObject() = default;
  /// The class name as the object model reports it (used in error messages).
  virtual std::string ClassName() const { return "TObject"; }
};

/// An object whose settings can be copied from another with Assign.
class TPersistent : public TObject {
public:
  std::string ClassName() const override { return "TPersistent"; }
  /// Copies the settings of Source. The base form asks Source to assign itself
  /// to this object and fails with EAssignError when neither side knows how.
  virtual void Assign(const TPersistent* Source);
  /// The object that owns this one in the object model, if any.
  virtual TPersistent* GetOwner() const { return nullptr; }

protected:
  /// Copies this object's settings into Dest, for an Assign whose target does not know this class;
  /// the base form fails with EAssignError.
  virtual void AssignTo(TPersistent* Dest) const;
};

/// A named object that may own other components: an owner destroys what it owns.
class TComponent : public TPersistent {
public:
  /// A component owned by AOwner (may be null: then the creator destroys it); the owner destroys
  /// what it owns, last first.
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  std::string ClassName() const override { return "TComponent"; }
  /// The component that owns this one, or null.
  TComponent* Owner() const { return FOwner; }
  TPersistent* GetOwner() const override { return FOwner; }

  /// The component's name (the page's element id of a control).
  const std::string& Name() const { return FName; }
  /// Sets the name; set it before the component is first rendered.
  virtual void SetName(const std::string& Value) { FName = Value; }
  /// Free for the application.
  intptr_t Tag() const { return FTag; }
  /// Sets the application's value.
  void SetTag(intptr_t Value) { FTag = Value; }

  /// The number of components this one owns.
  int ComponentCount() const { return static_cast<int>(FComponents.size()); }
  /// The owned component at Index, in creation order (outside 0 to ComponentCount() - 1:
  /// EListError).
  TComponent* Components(int Index) const;

private:
  void InsertComponent(TComponent* Component);
  void RemoveComponent(TComponent* Component);

  TComponent* FOwner = nullptr;
  std::string FName;
  intptr_t FTag = 0;
  std::vector<TComponent*> FComponents;
  bool FDestroying = false;
};

class TCollection;

/// What the Notify hook of a collection hears: an item was added, is being taken out, is being
/// deleted.
enum TCollectionNotification : uint8_t { cnAdded, cnExtracting, cnDeleting };

/// One entry of a collection. Its index is its current position.
class TCollectionItem : public TPersistent {
public:
  /// An item for Collection; the collection inserts it (items are made by Add or Insert).
  explicit TCollectionItem(TCollection* Collection) : FCollection(Collection) {}
  ~TCollectionItem() override = default;
  std::string ClassName() const override { return "TCollectionItem"; }

  /// The collection holding the item, or null.
  TCollection* Collection() const { return FCollection; }
  /// The item's position, kept up to date by its collection (-1 outside one).
  int Index() const { return FCollection != nullptr ? FIndex : -1; }
  /// Moves the item to position Value and reports the change of the whole collection.
  virtual void SetIndex(int Value);
  /// A number unique within the collection, given when the item was added, that never changes.
  int ID() const { return FID; }
  TPersistent* GetOwner() const override;

protected:
  /// Reports a change of this item (or of all items) to the collection's Update hook,
  /// unless the collection is inside an update block.
  void Changed(bool AllItems);

private:
  friend class TCollection;
  TCollection* FCollection;
  int FID = 0;
  int FIndex = -1;
};

/// An ordered list of items that owns them and tells itself of every change.
class TCollection : public TPersistent {
public:
  TCollection() = default;
  ~TCollection() override;
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;
  std::string ClassName() const override { return "TCollection"; }

  /// The number of items.
  int Count() const { return static_cast<int>(FItems.size()) + FDeferredCount; }
  /// A new item at the end, made by CreateItem; the Notify hook hears cnAdded.
  TCollectionItem* Add();
  /// A new item at position Index.
  TCollectionItem* Insert(int Index);
  /// Deletes one item: the Notify hook hears cnDeleting, then cnExtracting while the
  /// item is still in the list, then the item is removed and destroyed.
  void Delete(int Index);
  /// Removes every item, last first; each one is extracted while still in the list.
  void Clear();
  /// Starts an update block: changes reported inside it reach the Update hook once, as a change of
  /// the whole collection, when the outermost block ends.
  void BeginUpdate();
  /// Ends an update block.
  void EndUpdate();
  /// Makes room for Count items in all, so that adding them moves no item.
  void ReserveItems(int Count) {
    if (Count > 0) FItems.reserve(static_cast<size_t>(Count));
  }
  /// How many update blocks are open.
  int UpdateCount() const { return FUpdateCount; }
  /// The item at Index (outside 0 to Count() - 1: EListError).
  TCollectionItem* Items(int Index) const;
  /// Copies the items of another collection of the same kind, item by item.
  void Assign(const TPersistent* Source) override;

protected:
  /// Builds a new item of the collection's item class (not yet inserted).
  virtual std::unique_ptr<TCollectionItem> CreateItem() = 0;
  /// An item reported a change of itself; null for the whole collection.
  virtual void Update(TCollectionItem* Item) { (void)Item; }
  /// An item was added, is being extracted or deleted.
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action) {
    (void)Item;
    (void)Action;
  }
  /// Reports a change of the whole collection to the Update hook, unless inside an update block.
  void Changed();

  /// Items that a collection keeps in a compact form of its own until one is asked
  /// for (the points of a path): they are counted from the moment they are added,
  /// always come after the items that exist, and are made, in order and with the
  /// identifiers they would have had, the first time anything needs the objects.
  /// Only a collection whose hooks do nothing may defer items: the hooks never hear
  /// of them.
  void AddDeferredItems(int Count) { FDeferredCount += Count; }
  /// The number of deferred items.
  int DeferredCount() const { return FDeferredCount; }
  /// The number of items that exist as objects.
  int MadeCount() const { return static_cast<int>(FItems.size()); }
  /// An item that exists (0 to MadeCount() - 1), reached without making the others.
  TCollectionItem* MadeItem(int Index) const { return FItems[static_cast<size_t>(Index)].get(); }
  /// Makes the deferred items, each through AdoptMadeItem.
  virtual void MakeDeferredItems() {}
  /// Forgets the deferred items (the collection is being cleared).
  virtual void DiscardDeferredItems() {}
  /// Appends one made item, taking the place of the first deferred one.
  void AdoptMadeItem(std::unique_ptr<TCollectionItem> Item);

private:
  friend class TCollectionItem;
  /// Makes the deferred items before anything that needs the item objects.
  void MakeItems() const {
    if (FDeferredCount != 0) const_cast<TCollection*>(this)->MakeItemsNow();
  }
  void MakeItemsNow();
  void InsertItem(std::unique_ptr<TCollectionItem> Item);
  void MoveItem(int From, int To);
  /// Gives the items from First on their current positions.
  void Renumber(size_t First);
  /// Extracts the item (hook first, item still listed) and gives back its ownership.
  std::unique_ptr<TCollectionItem> ExtractItem(int Index);

  std::vector<std::unique_ptr<TCollectionItem>> FItems;
  int FDeferredCount = 0;
  int FUpdateCount = 0;
  int FNextID = 0;
};

/// A collection that knows the object owning it.
class TOwnedCollection : public TCollection {
public:
  /// A collection owned by AOwner, which GetOwner reports.
  explicit TOwnedCollection(TPersistent* AOwner) : FOwner(AOwner) {}
  TPersistent* GetOwner() const override { return FOwner; }

private:
  TPersistent* FOwner;
};

/// An abstract list of text lines.
class TStrings : public TPersistent {
public:
  std::string ClassName() const override { return "TStrings"; }
  /// The number of lines.
  virtual int Count() const = 0;
  /// The line at Index (outside 0 to Count() - 1: EListError).
  virtual const std::string& Strings(int Index) const = 0;
  /// Replaces the line at Index (outside: EListError).
  virtual void SetStrings(int Index, const std::string& Value) = 0;
  /// The line at Index, as Strings.
  const std::string& operator[](int Index) const { return Strings(Index); }
  /// Appends a line and returns its index.
  virtual int Add(const std::string& S) = 0;
  /// Inserts a line at Index (0 to Count(); outside: EListError).
  virtual void Insert(int Index, const std::string& S) = 0;
  /// Removes the line at Index (outside: EListError).
  virtual void Delete(int Index) = 0;
  /// Removes every line.
  virtual void Clear() = 0;
  /// The index of the first line equal to S (case-sensitive), or -1.
  int IndexOf(std::string_view S) const;
  /// The lines, each followed by a carriage return and line feed.
  std::string Text() const;
  /// Replaces the lines by those of Value, cut at CR LF, LF or CR.
  void SetText(std::string_view Value);
  void Assign(const TPersistent* Source) override;
};

/// A list of text lines held in memory.
class TStringList : public TStrings {
public:
  TStringList() = default;
  /// A list holding Lines.
  TStringList(std::initializer_list<std::string> Lines) : FLines(Lines) {}
  std::string ClassName() const override { return "TStringList"; }
  /// The number of lines.
  int Count() const override { return static_cast<int>(FLines.size()); }
  /// The line at Index (outside 0 to Count() - 1: EListError).
  const std::string& Strings(int Index) const override;
  /// Replaces the line at Index (outside: EListError).
  void SetStrings(int Index, const std::string& Value) override;
  /// Appends a line and returns its index.
  int Add(const std::string& S) override;
  /// Inserts a line at Index (0 to Count(); outside: EListError).
  void Insert(int Index, const std::string& S) override;
  /// Removes the line at Index (outside: EListError).
  void Delete(int Index) override;
  /// Removes every line.
  void Clear() override { FLines.clear(); }
  /// The lines themselves.
  const std::vector<std::string>& Lines() const { return FLines; }

private:
  std::vector<std::string> FLines;
};

} // namespace orvista::platform
