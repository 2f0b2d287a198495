// The polyline model: defaults, numbering, the collection's Add overloads, copying.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "orvista/IWOrvistaPolylines.h"

namespace orvista {
namespace {

// Tests polylines, symbols and paths as plain objects, with no map control and no scripts. The
// fixture sets the process-wide counter to 0 before each of its tests and holds one collection
// without an owner, so the expected numbers depend on that reset. Two further tests need no
// numbering and look at path points alone: how their storage passes between threads, and how
// decoded values turn into items on demand.
class PolylineModel : public ::testing::Test {
protected:
  // What a new map control does to the counter.
  void SetUp() override { TPolylineCount = 0; }
  // The framework builds a new fixture object for each test, so no lines are left over from an
  // earlier one.
  TPolylines Lines{nullptr};
};

TEST_F(PolylineModel, ConstructionValuesAndNumbering) {
  TPolyline* First = Lines.Add()->Polyline();
  TPolyline* Second = Lines.Add()->Polyline();
  EXPECT_EQ(First->ItemIndex(), 1);
  EXPECT_EQ(First->Zindex(), 1);
  EXPECT_EQ(Second->ItemIndex(), 2);
  EXPECT_EQ(Second->Zindex(), 2);
  EXPECT_TRUE(First->Clickable());
  EXPECT_FALSE(First->Editable());
  EXPECT_FALSE(First->Geodesic());
  EXPECT_EQ(First->Color(), 16711680);
  EXPECT_EQ(First->Opacity(), 100);
  EXPECT_EQ(First->Width(), 4);
  EXPECT_TRUE(First->Visible());
  EXPECT_EQ(First->Tag(), 0);
  EXPECT_EQ(First->Icons()->Count(), 0);
  EXPECT_EQ(First->Path()->Count(), 0);
  // Owners: the collection owns the polyline, the polyline its path and symbols.
  EXPECT_EQ(First->GetOwner(), &Lines);
  EXPECT_EQ(First->Path()->GetOwner(), First);
  EXPECT_EQ(First->Icons()->GetOwner(), First);

  // Deleting an item leaves the counter alone.
  Lines.Delete(0);
  EXPECT_EQ(TPolylineCount, 2);
  // The third construction gets 3, not the 2 that a count of the remaining items would give. Only
  // the map's delete commands lower the counter.
  EXPECT_EQ(Lines.Add()->Polyline()->ItemIndex(), 3);
}

TEST_F(PolylineModel, FullAddStoresTheArgumentsAndCopiesPathAndIcons) {
  TPath Path;
  Path.Add(52.5, 13.4);
  Path.Add(48.1, 11.6);
  TSymbols Icons;
  // One symbol with three values that differ from its construction values is enough to tell a real
  // copy from a newly made default symbol.
  TSymbol* Arrow = Icons.Add();
  Arrow->SetSymbolType(stForwardOpenArrow);
  Arrow->SetRepeatType(dtPixels);
  Arrow->SetRepeatValue(20);

  TPolyline* Line =
      Lines.Add(false, true, true, &Icons, &Path, 0x00FF00, 255, 7, false, 9)->Polyline();
  EXPECT_FALSE(Line->Clickable());
  EXPECT_TRUE(Line->Editable());
  EXPECT_TRUE(Line->Geodesic());
  EXPECT_EQ(Line->Color(), 0x00FF00);
  EXPECT_EQ(Line->Opacity(), 255);
  EXPECT_EQ(Line->Width(), 7);
  EXPECT_FALSE(Line->Visible());
  EXPECT_EQ(Line->Zindex(), 9);
  EXPECT_EQ(Line->ItemIndex(), 1);
  EXPECT_EQ(Line->Tag(), 0);
  // Stops the test if the points are missing, because the next line reads the second one.
  ASSERT_EQ(Line->Path()->Count(), 2);
  EXPECT_EQ(Line->Path()->GetItem(1)->Latitude(), 48.1);
  ASSERT_EQ(Line->Icons()->Count(), 1);
  EXPECT_EQ(Line->Icons()->GetItem(0)->SymbolType(), stForwardOpenArrow);
  EXPECT_EQ(Line->Icons()->GetItem(0)->RepeatValue(), 20);

  // The polyline has its own copies: the caller's objects stay the caller's.
  Path.Clear();
  Icons.Clear();
  EXPECT_EQ(Line->Path()->Count(), 2);
  EXPECT_EQ(Line->Icons()->Count(), 1);

  // Without icons the polyline keeps its own empty list.
  EXPECT_EQ(
      Lines.Add(true, false, false, nullptr, &Path, 0, 1, 1, true, 0)->Polyline()->Icons()->Count(),
      0);
}

TEST_F(PolylineModel, OneArgumentAddUsesItsOwnWidthAndZindex) {
  TPath Path;
  Path.Add(1, 2);
  TPolyline* Line = Lines.Add(&Path)->Polyline();
  EXPECT_EQ(Line->Width(), 1);
  EXPECT_EQ(Line->Zindex(), 0);
  EXPECT_EQ(Line->Opacity(), 100);
  EXPECT_EQ(Line->Color(), 16711680);
  EXPECT_TRUE(Line->Clickable());
  EXPECT_TRUE(Line->Visible());
  // The line built last carries the current counter value, so this holds as long as no other
  // polyline is constructed in between.
  EXPECT_EQ(Line->ItemIndex(), TPolylineCount);
  EXPECT_EQ(Line->Path()->Count(), 1);
}

TEST_F(PolylineModel, SymbolConstructionValues) {
  TSymbol* Symbol = Lines.Add()->Polyline()->Icons()->Add();
  EXPECT_EQ(Symbol->SymbolType(), stCircle);
  EXPECT_EQ(Symbol->Offset(), 0);
  // Both units start as percentages, which is why an untouched symbol appears in the script with
  // "0%" twice.
  EXPECT_EQ(Symbol->OffsetType(), dtPercentage);
  EXPECT_EQ(Symbol->RepeatValue(), 0);
  EXPECT_EQ(Symbol->RepeatType(), dtPercentage);
  EXPECT_FALSE(Symbol->FixedRotation());
}

TEST_F(PolylineModel, AssignCopiesSettingsAndItemIndexButNotPointsOrSymbols) {
  TPolyline* Source = Lines.Add()->Polyline();
  Source->SetColor(0x123456);
  Source->SetWidth(9);
  Source->SetTag(77);
  Source->SetGeodesic(true);
  // The source gets a point and a symbol so that the zero counts checked below prove that they
  // were not copied. This differs from polygons, whose Assign does copy the path.
  Source->Path()->Add(1, 2);
  Source->Icons()->Add();
  TPolyline* Target = Lines.Add()->Polyline();
  Target->Assign(Source);
  // The target was built as number 2 and takes over the source's 1, so two lines now have the same
  // number.
  EXPECT_EQ(Target->ItemIndex(), Source->ItemIndex());
  EXPECT_EQ(Target->Zindex(), Source->Zindex());
  EXPECT_EQ(Target->Color(), 0x123456);
  EXPECT_EQ(Target->Width(), 9);
  EXPECT_EQ(Target->Tag(), 77);
  EXPECT_TRUE(Target->Geodesic());
  EXPECT_EQ(Target->Path()->Count(), 0);
  EXPECT_EQ(Target->Icons()->Count(), 0);

  TPath NotAPolyline;
  // Unlike the points and symbols in the next test, a polyline refuses a source of another class
  // with an exception.
  EXPECT_THROW(Target->Assign(&NotAPolyline), EAssignError);
  // Items of the collection cannot be copied at all.
  EXPECT_THROW(Lines.SetItem(1, Lines.GetItem(0)), EAssignError);
}

TEST_F(PolylineModel, PointAndSymbolAssignIgnoreOtherSources) {
  TPath Path;
  TPathItem* Point = Path.Add(5, 6);
  TSymbols Icons;
  TSymbol* Symbol = Icons.Add();
  Symbol->SetOffset(3);
  // A source of another class is ignored in both directions: no exception is thrown and the values
  // stay as they were.
  Point->Assign(Symbol);
  Symbol->Assign(Point);
  EXPECT_EQ(Point->Latitude(), 5);
  EXPECT_EQ(Symbol->Offset(), 3);

  // The argument is evaluated first, so the path already has a second point (7, 8) when the first
  // one is overwritten with its values. Item 0 changes from 5 to 7.
  Path.SetItem(0, Path.Add(7, 8));
  EXPECT_EQ(Path.GetItem(0)->Latitude(), 7);
  EXPECT_EQ(Path.Add()->Longitude(), 0);
}

TEST_F(PolylineModel, PolylinesBuiltOnManyThreadsNeverShareANumber) {
  constexpr int Threads = 8, Each = 2000;
  // The outer vector has its full size before the threads start and each thread appends only to
  // its own inner vector, so no lock is needed.
  std::vector<std::vector<int32_t>> Seen(Threads);
  std::vector<std::thread> Workers;
  for (int T = 0; T < Threads; ++T)
    Workers.emplace_back([&Seen, T] {
      for (int I = 0; I < Each; ++I)
        Seen[T].push_back(TPolyline(nullptr).ItemIndex());
    });
  for (auto& W : Workers)
    W.join();
  std::vector<int32_t> All;
  for (auto& S : Seen)
    All.insert(All.end(), S.begin(), S.end());
  std::sort(All.begin(), All.end());
  // After sorting, equal numbers would stand next to each other, so finding no equal neighbours
  // means that there are no duplicates.
  EXPECT_EQ(std::adjacent_find(All.begin(), All.end()), All.end());
  // 8 * 2000 = 16000 different numbers with 16000 as the greatest also show that none was skipped.
  // This relies on the counter starting at 0.
  EXPECT_EQ(All.back(), Threads * Each);
}

} // namespace
} // namespace orvista

namespace orvista {
namespace {

TEST(PathPoints, OutliveTheThreadThatMadeThemAndMoveBetweenThreads) {
  // Points are pooled per thread; a path built on one thread and freed on another,
  // after its maker ended, must keep its values and leave the storage reusable.
  for (int Round = 0; Round < 3; ++Round) {
    std::vector<std::unique_ptr<TPath>> Paths(4);
    std::vector<std::thread> Makers;
    for (size_t T = 0; T < Paths.size(); ++T)
      Makers.emplace_back([&Paths, T] {
        // Each maker fills only its own slot, and the thread number serves as latitude to show
        // later which thread a point came from.
        Paths[T] = std::make_unique<TPath>();
        for (int I = 0; I < 5000; ++I)
          Paths[T]->Add(static_cast<double>(T), I);
      });
    // The makers must have ended before anything is freed, as that is the situation under test.
    for (auto& M : Makers)
      M.join();
    std::thread Freer([&Paths] {
      // Frees paths 0 and 2 on a thread that made neither of them; paths 1 and 3 stay alive for
      // the checks.
      for (size_t T = 0; T < Paths.size(); T += 2)
        Paths[T].reset();
    });
    Freer.join();
    for (size_t T = 1; T < Paths.size(); T += 2) {
      ASSERT_EQ(Paths[T]->Count(), 5000);
      EXPECT_EQ(Paths[T]->GetItem(4999)->Latitude(), static_cast<double>(T));
      EXPECT_EQ(Paths[T]->GetItem(4999)->Longitude(), 4999);
    }
    TPath Fresh;
    // 20000 points are more than the 10000 just freed, so released storage can be used up and
    // further storage is needed too.
    for (int I = 0; I < 20000; ++I)
      Fresh.Add(-1, -I);
    EXPECT_EQ(Fresh.GetItem(19999)->Longitude(), -19999);
    // Reads the surviving paths once more after the new points were written. Storage handed out
    // twice would show a latitude of -1 here.
    for (size_t T = 1; T < Paths.size(); T += 2)
      EXPECT_EQ(Paths[T]->GetItem(0)->Latitude(), T);
  }
}

} // namespace
} // namespace orvista

namespace orvista {
namespace {

// Decoded points wait in the path as plain values until an item is asked for; the
// path must still behave as one whose items were all made as they were added.
TEST(PathPoints, DecodedPointsActAsItems) {
  const char* Example = "_p~iF~ps|U_ulLnnqC_mqNvxq`@"; // (38.5, -120.2) (40.7, -120.95) ...
  // Each case gets its own freshly decoded path, applies Act once and lists the latitudes expected
  // in order afterwards.
  struct TCase {
    const char* What;
    std::function<void(TPath&)> Act;
    std::vector<double> Latitudes; // afterwards
  };
  const std::vector<TCase> Cases = {
      {"read", [](TPath&) {}, {38.5, 40.7, 43.252}},
      {"append an item", [](TPath& P) { P.Add(1, 2); }, {38.5, 40.7, 43.252, 1}},
      {"insert",
       [](TPath& P) { static_cast<TPathItem*>(P.Insert(0))->SetLatitude(7); },
       {7, 38.5, 40.7, 43.252}},
      {"delete", [](TPath& P) { P.Delete(1); }, {38.5, 43.252}},
      {"move", [](TPath& P) { P.GetItem(2)->SetIndex(0); }, {43.252, 38.5, 40.7}},
      {"clear", [](TPath& P) { P.Clear(); }, {}},
      {"copy",
       [](TPath& P) {
         TPath Other;
         // The points go to another path and back, so the copy must work from decoded values that
         // no one has yet asked for as items.
         Other.Assign(&P);
         P.Clear();
         P.Assign(&Other);
       },
       {38.5, 40.7, 43.252}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    TPolyline Line(nullptr, TPolyline::TUncounted{});
    Line.Path()->Add(0, 0);
    Line.Path()->Delete(0); // one item made and gone: identifiers go on from 1
    Line.DecodeValues(Example);
    TPath& Path = *Line.Path();
    ASSERT_EQ(Path.Count(), 3);
    // Reads a value by position before any GetItem call, so the action below still starts from a
    // path whose items have not been requested.
    EXPECT_EQ(Path.Point(1).Longitude, -120.95);
    Case.Act(Path);
    ASSERT_EQ(Path.Count(), static_cast<int>(Case.Latitudes.size()));
    for (int I = 0; I < Path.Count(); ++I) {
      EXPECT_EQ(Path.GetItem(I)->Latitude(), Case.Latitudes[static_cast<size_t>(I)]);
      // Index must match the position after an insertion, deletion or move as well, and Point must
      // agree with the item at that position.
      EXPECT_EQ(Path.GetItem(I)->Index(), I);
      EXPECT_EQ(Path.Point(I).Latitude, Case.Latitudes[static_cast<size_t>(I)]);
    }
  }
  // Items made later get the identifiers they would have had when added.
  TPath Path;
  Path.Add();
  // The reserved room is filled first and becomes part of the path with CommitPoints, which is
  // told how many points were written.
  TPolylinePoint* Room = Path.ReservePoints(2);
  Room[0] = {1, 1};
  Room[1] = {2, 2};
  Path.CommitPoints(2);
  // The item made by Add has identifier 0 and the two committed points stand for 1 and 2. Asking
  // for the last one first must not give it the 1.
  EXPECT_EQ(Path.GetItem(2)->ID(), 2);
  // The path holds three points, so position 3 is one past the end and throws.
  EXPECT_THROW(Path.Point(3), EListError);
}

} // namespace
} // namespace orvista
