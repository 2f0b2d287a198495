/*
 * Exercises the base classes the components rest on: ownership, collections, assignment between
 * objects, string lists and number parsing. Small subclasses write each destructor or hook call to
 * a list of strings, so the tests can compare the exact order of events and not just the final
 * state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "orvista/platform/Classes.h"
#include "orvista/platform/Graphics.h"
#include "orvista/platform/SysUtils.h"

using namespace orvista::platform;

namespace {
// Writes its Id to Log when destroyed. Log is borrowed and must outlive every probe.
struct Probe : TComponent {
  Probe(TComponent* Owner, std::vector<std::string>* Log, std::string Id)
      : TComponent(Owner), Log(Log), Id(std::move(Id)) {}
  ~Probe() override { Log->push_back(Id); }
  std::vector<std::string>* Log;
  std::string Id;
};

struct Item : TCollectionItem {
  using TCollectionItem::TCollectionItem;
  int Value = 0;
  void Touch() { Changed(false); }
  // Copies only from another Item; any other source goes to the base class.
  void Assign(const TPersistent* Source) override {
    if (auto* Other = dynamic_cast<const Item*>(Source))
      Value = Other->Value;
    else
      TCollectionItem::Assign(Source);
  }
};

// Records each hook as text. "deleting 1/3" means the item at index 1 while the collection counts
// 3, which shows whether the item was still in the list.
struct Recorder : TCollection {
  std::vector<std::string> Events;
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<Item>(this); }
  // A null item means the whole collection changed, not one item.
  void Update(TCollectionItem* I) override {
    Events.push_back(I ? "update " + std::to_string(I->Index()) : "update all");
  }
  void Notify(TCollectionItem* I, TCollectionNotification Action) override {
    // Indexed by the notification's value, so the order must match the enum.
    static const char* Names[] = {"added", "extracting", "deleting"};
    Events.push_back(std::string(Names[Action]) + " " + std::to_string(I->Index()) + "/" +
                     std::to_string(Count()));
  }
};
} // namespace

TEST(Component, OwnerDestroysWhatItOwns) {
  std::vector<std::string> Log;
  {
    // Raw pointers are deliberate here: deleting Root must free the probes it still owns.
    auto* Root = new Probe(nullptr, &Log, "root");
    new Probe(Root, &Log, "a");
    auto* B = new Probe(Root, &Log, "b");
    new Probe(B, &Log, "b1");
    EXPECT_EQ(Root->ComponentCount(), 2);
    auto* C = new Probe(Root, &Log, "c");
    delete C; // leaves its owner's list
    EXPECT_EQ(Root->ComponentCount(), 2);
    delete Root;
  }
  // An owner's own destructor body runs first, then what it owns goes, last first.
  EXPECT_EQ(Log, (std::vector<std::string>{"c", "root", "b", "b1", "a"}));
}

TEST(Collection, HooksFollowEveryChange) {
  Recorder Coll;
  Coll.Add();
  Coll.Add();
  Coll.Add();
  EXPECT_EQ(Coll.Events, (std::vector<std::string>{"added 0/1", "update all", "added 1/2",
                                                   "update all", "added 2/3", "update all"}));
  Coll.Events.clear();
  static_cast<Item*>(Coll.Items(1))->Touch();
  // Both notifications arrive while the item is still in the list, hence 1/3 twice; the update
  // follows the removal.
  Coll.Delete(1);
  EXPECT_EQ(Coll.Events,
            (std::vector<std::string>{"update 1", "deleting 1/3", "extracting 1/3", "update all"}));
  Coll.Events.clear();
  Coll.Clear(); // last first, each still in the list, one update at the end
  EXPECT_EQ(Coll.Events,
            (std::vector<std::string>{"extracting 1/2", "extracting 0/1", "update all"}));
  EXPECT_THROW(Coll.Delete(0), EListError);
}

TEST(Collection, UpdateBlocksAndIndexes) {
  Recorder Coll;
  // Inside the block "added" is still reported at once, but the updates, including the one from
  // Touch, collapse into a single "update all".
  Coll.BeginUpdate();
  auto* First = static_cast<Item*>(Coll.Add());
  First->Value = 1;
  auto* Second = static_cast<Item*>(Coll.Add());
  Second->Value = 2;
  First->Touch();
  Coll.EndUpdate();
  EXPECT_EQ(Coll.Events, (std::vector<std::string>{"added 0/1", "added 1/2", "update all"}));
  Second->SetIndex(0);
  EXPECT_EQ(Second->Index(), 0);
  EXPECT_EQ(First->Index(), 1);
  // The order is now Second, Inserted, First, so the copy must hold three items and begin with the
  // value 2.
  auto* Inserted = Coll.Insert(1);
  EXPECT_EQ(Inserted->Index(), 1);
  Recorder Copy;
  Copy.Assign(&Coll);
  ASSERT_EQ(Copy.Count(), 3);
  EXPECT_EQ(static_cast<Item*>(Copy.Items(0))->Value, 2);
  // Assign makes new items instead of sharing the source's.
  EXPECT_NE(Copy.Items(0), Coll.Items(0));
}

TEST(Persistent, UnknownSourceFailsWithAssignError) {
  TFont Font;
  TStringList List;
  EXPECT_THROW(Font.Assign(&List), EAssignError);
  EXPECT_THROW(List.Assign(&Font), EAssignError);
  TFont Other;
  Other.SetName("Arial");
  Other.SetSize(12);
  Other.SetColor(clRed);
  Font.Assign(&Other);
  EXPECT_EQ(Font.Name(), "Arial");
  EXPECT_EQ(Font.Size(), 12);
  EXPECT_EQ(Font.Color(), clRed);
}

TEST(StringList, HoldsLines) {
  TStringList List{"a", "b"};
  EXPECT_EQ(List.Text(), "a\r\nb\r\n");
  // Both CRLF and a lone LF end a line, and the last line needs no ending.
  List.SetText("x\r\ny\nz");
  EXPECT_EQ(List.Count(), 3);
  EXPECT_EQ(List[2], "z");
  EXPECT_THROW(List.Strings(3), EListError);
  TStringList Copy;
  Copy.Assign(&List);
  EXPECT_EQ(Copy.Lines(), List.Lines());
}

// Leading spaces are accepted, trailing ones are not. Infinity, NaN and values too large for a
// double are refused.
TEST(NumberText, ParsesWithTheGivenSeparatorOnly) {
  double V = 0;
  EXPECT_TRUE(TryStrToFloat("48.5", V));
  EXPECT_EQ(V, 48.5);
  EXPECT_TRUE(TryStrToFloat("  -2,25", V, ','));
  EXPECT_EQ(V, -2.25);
  EXPECT_FALSE(TryStrToFloat("2.25", V, ','));
  EXPECT_FALSE(TryStrToFloat("", V));
  EXPECT_FALSE(TryStrToFloat("1.5 ", V));
  EXPECT_FALSE(TryStrToFloat("inf", V));
  EXPECT_FALSE(TryStrToFloat("nan", V));
  EXPECT_FALSE(TryStrToFloat("1e999", V));
  int32_t I = 0;
  EXPECT_TRUE(TryStrToInt("42", I));
  // This is 2 to the power 32, too large for int32_t; it must fail rather than wrap to 0.
  EXPECT_FALSE(TryStrToInt("4294967296", I));
  EXPECT_FALSE(TryStrToInt("4x", I));
  EXPECT_THROW(StrToInt("x"), EConvertError);
}
