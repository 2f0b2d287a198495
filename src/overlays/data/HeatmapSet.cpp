// The heatmap pyramid. Points are kept as 32-bit Web Mercator positions, sorted by
// their cell of the deepest level, row by row. Each level lists its non-empty cells
// row by row with their summed weight; a level is made from the next deeper one in
// one merge of its row pairs. A viewport reads, for each of its rows, the run of
// cells between its west and east edges.
#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

#include "orvista/IWOrvistaHeatmap.h"
#include "overlays/points/WebMercator.h"

namespace orvista {

namespace {
// Keys is strictly ascending and Weights runs parallel to it. Ascending order is what lets Grid
// find a row's run by binary search and Build merge two rows in one pass.
struct TLevel {
  std::vector<uint64_t> Keys; // row << level | column
  std::vector<float> Weights;
  std::vector<uint32_t> Starts; // deepest level only: each cell's first point, and the end
};

// Scales 0..1 to the full 32 bits, so 0.5 becomes 2147483648. The clamp keeps 1.0, which would
// need a 33rd bit, in the last cell.
uint32_t Fixed(double UnitSquare) {
  return static_cast<uint32_t>(std::clamp(UnitSquare * 4294967296.0, 0.0, 4294967295.0));
}

// The grid's cells in the level's own columns and rows: Start is the first column
// (it may pass the world's width when the view crosses the antimeridian).
struct TGridFrame {
  int Level;
  int64_t Column, Row;
  int32_t Columns, Rows;
};

// Turns the view into whole cells and prepares Out for both grid methods. Every refusal is thrown
// before Out is touched.
TGridFrame Frame(double South, double West, double North, double East, int Zoom, int CellPixels,
                 int Padding, TMapHeatmapGrid& Out) {
  if (CellPixels < 1 || CellPixels > 256 || !std::has_single_bit(static_cast<unsigned>(CellPixels)))
    throw EAssertionFailed("TMapHeatmapSet: the cell size is not a power of two from 1 to 256");
  Zoom = std::clamp(Zoom, 0, TMapHeatmapSet::kMaxZoom);
  Padding = std::clamp(Padding, 0, 64);
  // A 256-pixel tile at Zoom is one cell of level Zoom, and each halving of the cell goes one
  // level deeper: zoom 10 with 4-pixel cells gives 10 + 8 - 2 = 16.
  int Level = Zoom + 8 - std::countr_zero(static_cast<unsigned>(CellPixels));
  double Cells = std::ldexp(1.0, Level);
  double Width = East - West;
  // An east edge below the west edge means the view crosses the antimeridian: west 170 and east
  // -170 give -340 + 360 = 20 degrees.
  if (Width < 0) Width += 360;
  Width = std::min(Width, 720.0);
  TGridFrame F{Level, 0, 0, 0, 0};
  F.Column = static_cast<int64_t>(std::floor(detail::MercatorX(West) * Cells)) - Padding;
  // Measured from the west edge plus the width, not from East, so the column runs on past the
  // world's width. At level 2, west 170 and a width of 20 degrees give columns 3 up to 5, and
  // column 4 is column 0 of the next copy.
  int64_t EastColumn =
      static_cast<int64_t>(std::ceil((detail::MercatorX(West) + Width / 360) * Cells)) + Padding;
  // Rows are cut off at the world's edges because the map repeats only sideways; columns are left
  // unclamped.
  F.Row = std::max<int64_t>(0, static_cast<int64_t>(std::floor(detail::MercatorY(North) * Cells)) -
                                   Padding);
  int64_t SouthRow = std::min<int64_t>(
      static_cast<int64_t>(Cells),
      static_cast<int64_t>(std::ceil(detail::MercatorY(South) * Cells)) + Padding);
  // Both sides are tested against INT32_MAX first, so their product cannot overflow 64 bits.
  if (EastColumn - F.Column > INT32_MAX || SouthRow - F.Row > INT32_MAX ||
      (EastColumn - F.Column) * std::max<int64_t>(0, SouthRow - F.Row) >
          TMapHeatmapSet::kMaxGridCells)
    throw EAssertionFailed("TMapHeatmapSet: the grid is too large for its cell size");
  F.Columns = static_cast<int32_t>(EastColumn - F.Column);
  F.Rows = static_cast<int32_t>(std::max<int64_t>(0, SouthRow - F.Row));
  Out.Zoom = Zoom;
  Out.CellPixels = CellPixels;
  Out.Column = F.Column;
  Out.Row = F.Row;
  Out.Columns = F.Columns;
  Out.Rows = F.Rows;
  Out.Weights.assign(static_cast<size_t>(F.Columns) * static_cast<size_t>(F.Rows), 0.0f);
  Out.Max = 0;
  Out.CellsRead = 0;
  return F;
}

// Calls Visit(first world column, end column, grid column of the first) for each
// stretch of the grid's columns within one copy of the world.
template <class TVisit> void ForEachWorldCopy(const TGridFrame& F, int Level, TVisit&& Visit) {
  int Shift = F.Level - Level; // Level's cells hold 2^Shift grid columns
  int64_t World = int64_t{1} << Level;
  // The right shift rounds down for negative columns too. With Shift 2, grid columns 5 to 10 touch
  // cells 1 and 2, so First is 1 and End is 3.
  int64_t First = F.Column >> Shift, End = ((F.Column + F.Columns - 1) >> Shift) + 1;
  for (int64_t At = First; At < End;) {
    // Division rounded down, as plain division would put the columns west of the world into copy
    // 0. With a World of 4, column -1 gives copy -1 and column 3 within it.
    int64_t Copy = At >= 0 ? At / World : -((-At + World - 1) / World);
    int64_t InWorld = At - Copy * World;
    int64_t Length = std::min(End - At, World - InWorld);
    // The third argument is the copy's shift in grid columns; a visitor adds it to a world column
    // to reach the grid's own numbering.
    Visit(InWorld, InWorld + Length, Copy * (World << Shift));
    At += Length;
  }
}

// Added weights are above 0, so a Max of 0 means that nothing fell into the grid. Padding cells
// count towards Max as well.
void Finish(TMapHeatmapGrid& Out) {
  Out.Max = 0;
  for (float W : Out.Weights)
    Out.Max = std::max(Out.Max, W);
}
} // namespace

// X, Y and W are parallel arrays: in order of adding until Build, then in order of the deepest
// cells, which the Starts ranges rely on. Levels is indexed by level number.
struct TMapHeatmapSet::TImpl {
  bool Built = false;
  TMapHeatmapSetOptions Options;
  std::vector<uint32_t> X, Y;
  std::vector<float> W;
  std::vector<TLevel> Levels;

  // Adds the point at fixed position (PX, PY) to the grid when it lies inside.
  void Bin(uint32_t PX, uint32_t PY, float Weight, const TGridFrame& F, int64_t Offset,
           TMapHeatmapGrid& Out) const {
    // The top F.Level bits of a position are its cell. At level 4, 0x90000000 is column 9; with
    // Offset -16 and a grid starting at column -8 it lands in grid column 1.
    int64_t C = (static_cast<int64_t>(PX) >> (32 - F.Level)) + Offset - F.Column;
    int64_t R = (static_cast<int64_t>(PY) >> (32 - F.Level)) - F.Row;
    if (C >= 0 && C < F.Columns && R >= 0 && R < F.Rows)
      Out.Weights[static_cast<size_t>(R * F.Columns + C)] += Weight;
  }
};

// The constructor, destructor and moves are defined here because they need TImpl to be complete.
TMapHeatmapSet::TMapHeatmapSet() : FImpl(std::make_unique<TImpl>()) {}
TMapHeatmapSet::~TMapHeatmapSet() = default;
TMapHeatmapSet::TMapHeatmapSet(TMapHeatmapSet&&) noexcept = default;
TMapHeatmapSet& TMapHeatmapSet::operator=(TMapHeatmapSet&&) noexcept = default;

void TMapHeatmapSet::Add(double Latitude, double Longitude, float Weight) {
  TImpl& I = *FImpl;
  if (I.Built) throw EAssertionFailed("TMapHeatmapSet: no point can be added after Build");
  // Written as negated ranges so that NaN, for which every comparison is false, is refused too.
  // All checks come before the first push_back, so a refused point leaves the three arrays equally
  // long.
  if (!(Latitude >= -90 && Latitude <= 90) || !(Longitude >= -180 && Longitude <= 180))
    throw EConvertError("TMapHeatmapSet: position outside -90..90, -180..180");
  if (!(Weight > 0 && std::isfinite(Weight)))
    throw EConvertError("TMapHeatmapSet: a weight is above 0");
  // Build stores point numbers, and the end mark in Starts, as 32-bit values.
  if (I.X.size() >= UINT32_MAX) throw EConvertError("TMapHeatmapSet: too many points");
  I.X.push_back(Fixed(detail::MercatorX(Longitude)));
  I.Y.push_back(Fixed(detail::MercatorY(Latitude)));
  I.W.push_back(Weight);
}

// Empty Weights give each point a weight of 1. A point that Add refuses ends the loop by its
// exception, with the points before it already kept.
void TMapHeatmapSet::AddPoints(const TMapPointSet& Points, const std::vector<float>& Weights) {
  if (!Weights.empty() && Weights.size() != Points.Count())
    throw EConvertError("TMapHeatmapSet: one weight per point");
  FImpl->X.reserve(FImpl->X.size() + Points.Count());
  FImpl->Y.reserve(FImpl->Y.size() + Points.Count());
  FImpl->W.reserve(FImpl->W.size() + Points.Count());
  for (uint32_t P = 0; P < Points.Count(); ++P)
    Add(Points.Latitude(P), Points.Longitude(P), Weights.empty() ? 1.0f : Weights[P]);
}

// Sorts the points by deepest cell, sums that level, then derives the others from it. It runs
// once, and its checks come before any change, so a refused call can be repeated with other
// options.
void TMapHeatmapSet::Build(const TMapHeatmapSetOptions& Options) {
  TImpl& I = *FImpl;
  if (I.Built) throw EAssertionFailed("TMapHeatmapSet: Build was called already");
  if (Options.DeepestLevel < 1 || Options.DeepestLevel > 24)
    throw EAssertionFailed("TMapHeatmapSet: the deepest level is from 1 to 24");
  I.Options = Options;
  const int Deepest = Options.DeepestLevel, Shift = 32 - Deepest;
  size_t N = I.X.size();
  std::vector<std::pair<uint64_t, uint32_t>> Order(N);
  // With a deepest level of 2, row 2 and column 3 give key 2 * 4 + 3 = 11. The point number breaks
  // ties, so points sharing a cell keep their order of adding.
  for (uint32_t P = 0; P < N; ++P)
    Order[P] = {(uint64_t{I.Y[P] >> Shift} << Deepest) | (I.X[P] >> Shift), P};
  std::sort(Order.begin(), Order.end());
  std::vector<uint32_t> X(N), Y(N);
  std::vector<float> W(N);
  I.Levels.assign(static_cast<size_t>(Deepest) + 1, {});
  TLevel& Top = I.Levels.back();
  for (size_t K = 0; K < N; ++K) {
    uint32_t P = Order[K].second;
    X[K] = I.X[P], Y[K] = I.Y[P], W[K] = I.W[P];
    // Sorted keys put a cell's points next to each other, so comparing with the last key is enough
    // to start a new cell.
    if (Top.Keys.empty() || Top.Keys.back() != Order[K].first) {
      Top.Keys.push_back(Order[K].first);
      Top.Weights.push_back(0);
      Top.Starts.push_back(static_cast<uint32_t>(K));
    }
    Top.Weights.back() += W[K];
  }
  // The closing entry lets Starts[K + 1] end the last cell's range without a special case. With no
  // points it is the only entry.
  Top.Starts.push_back(static_cast<uint32_t>(N));
  I.X.swap(X), I.Y.swap(Y), I.W.swap(W);
  // Level L from L + 1: rows 2r and 2r + 1 merge into row r, their columns halved.
  for (int L = Deepest - 1; L >= 0; --L) {
    const TLevel& Fine = I.Levels[static_cast<size_t>(L) + 1];
    TLevel& Coarse = I.Levels[static_cast<size_t>(L)];
    const uint64_t FineMask = (uint64_t{1} << (L + 1)) - 1;
    // From level 3 to 2, row 5 and column 6 (key 46) become row 2 and column 3 (key 11).
    auto CoarseKey = [&](size_t K) {
      uint64_t Row = Fine.Keys[K] >> (L + 1), Column = Fine.Keys[K] & FineMask;
      return (Row >> 1) << L | (Column >> 1);
    };
    // Sums into the last cell when the key repeats, which is correct only because the merge below
    // delivers coarse keys in ascending order.
    auto Emit = [&](size_t K) {
      uint64_t Key = CoarseKey(K);
      if (Coarse.Keys.empty() || Coarse.Keys.back() != Key) {
        Coarse.Keys.push_back(Key);
        Coarse.Weights.push_back(0);
      }
      Coarse.Weights.back() += Fine.Weights[K];
    };
    // The fine keys list the whole even row before the odd one, while the coarse row needs both
    // interleaved by column, hence two cursors. Every fine cell is passed a fixed number of times,
    // so a level takes linear time.
    size_t A = 0, Size = Fine.Keys.size();
    while (A < Size) {
      uint64_t Pair = (Fine.Keys[A] >> (L + 1)) >> 1;
      size_t B = A; // first cell of the odd row
      // B stays at A when the even row has no cells; likewise End equals B when the odd row has
      // none.
      while (B < Size && (Fine.Keys[B] >> (L + 1)) == Pair * 2)
        ++B;
      size_t End = B;
      while (End < Size && ((Fine.Keys[End] >> (L + 1)) >> 1) == Pair)
        ++End;
      size_t Even = A, Odd = B;
      while (Even < B || Odd < End) {
        // On equal keys the even row goes first; up to four fine cells then arrive one after
        // another and sum into one coarse cell.
        bool TakeEven = Odd == End || (Even < B && CoarseKey(Even) <= CoarseKey(Odd));
        Emit(TakeEven ? Even++ : Odd++);
      }
      A = End;
    }
    Coarse.Keys.shrink_to_fit();
    Coarse.Weights.shrink_to_fit();
  }
  I.Built = true;
}

bool TMapHeatmapSet::Built() const {
  return FImpl->Built;
}
size_t TMapHeatmapSet::Count() const {
  return FImpl->X.size();
}

// Reads the pyramid level that matches the grid. For a grid finer than the deepest level, the
// deepest cells serve as an index to the points, which are binned one by one.
void TMapHeatmapSet::Grid(double South, double West, double North, double East, int Zoom,
                          int CellPixels, int Padding, TMapHeatmapGrid& Out) const {
  const TImpl& I = *FImpl;
  if (!I.Built) throw EAssertionFailed("TMapHeatmapSet: the set is not built");
  TGridFrame F = Frame(South, West, North, East, Zoom, CellPixels, Padding, Out);
  const int Deepest = I.Options.DeepestLevel;
  const int Level = std::min(F.Level, Deepest);
  const TLevel& Cells = I.Levels[static_cast<size_t>(Level)];
  const int Shift = F.Level - Level;
  const int64_t FirstRow = F.Row >> Shift, EndRow = ((F.Row + F.Rows - 1) >> Shift) + 1;
  const uint64_t Mask = (uint64_t{1} << Level) - 1;
  // Frame has already left Out as a valid empty grid.
  if (F.Rows == 0) return;
  ForEachWorldCopy(F, Level, [&](int64_t From, int64_t To, int64_t Offset) {
    // Low rises with each row, so each search can start where the last one ended. The next world
    // copy begins again at FirstRow and so needs a fresh Begin.
    auto Begin = Cells.Keys.begin();
    for (int64_t Row = FirstRow; Row < EndRow; ++Row) {
      uint64_t Low = (static_cast<uint64_t>(Row) << Level) + static_cast<uint64_t>(From);
      // To may equal the world's width, which makes High the first key of the next row: at level
      // 2, row 1 with To 4 gives 8. The run excludes High, so no cell of that row is read.
      uint64_t High = (static_cast<uint64_t>(Row) << Level) + static_cast<uint64_t>(To);
      Begin = std::lower_bound(Begin, Cells.Keys.end(), Low);
      for (auto It = Begin; It != Cells.Keys.end() && *It < High; ++It) {
        auto K = static_cast<size_t>(It - Cells.Keys.begin());
        ++Out.CellsRead;
        if (Shift == 0) { // a pyramid cell is a grid cell
          int64_t C = static_cast<int64_t>(*It & Mask) + Offset - F.Column;
          if (C >= 0 && C < F.Columns && Row >= F.Row && Row < F.Row + F.Rows)
            Out.Weights[static_cast<size_t>((Row - F.Row) * F.Columns + C)] += Cells.Weights[K];
          continue;
        }
        // A deepest cell can reach beyond the grid's edges, so Bin tests each of its points.
        for (uint32_t P = Cells.Starts[K]; P < Cells.Starts[K + 1]; ++P)
          I.Bin(I.X[P], I.Y[P], I.W[P], F, Offset, Out);
        Out.CellsRead += Cells.Starts[K + 1] - Cells.Starts[K];
      }
    }
  });
  Finish(Out);
}

// Finds the same cells as Grid by testing each point against each world copy, without the pyramid,
// so it also works before Build. Sums may differ from Grid's in float rounding, as the weights are
// added in another order.
void TMapHeatmapSet::GridByScan(double South, double West, double North, double East, int Zoom,
                                int CellPixels, int Padding, TMapHeatmapGrid& Out) const {
  const TImpl& I = *FImpl;
  TGridFrame F = Frame(South, West, North, East, Zoom, CellPixels, Padding, Out);
  const int64_t World = int64_t{1} << F.Level;
  // Every copy of the world that the grid's columns reach.
  for (int64_t Copy = F.Column >= 0 ? F.Column / World : -((-F.Column + World - 1) / World);
       Copy * World < F.Column + F.Columns; ++Copy)
    for (size_t P = 0; P < I.X.size(); ++P)
      I.Bin(I.X[P], I.Y[P], I.W[P], F, Copy * World, Out);
  Out.CellsRead = I.X.size();
  Finish(Out);
}

// Counts capacity rather than size, since reserved room takes memory too.
size_t TMapHeatmapSet::MemoryBytes() const {
  const TImpl& I = *FImpl;
  size_t Bytes = sizeof(TImpl) + I.X.capacity() * 4 + I.Y.capacity() * 4 + I.W.capacity() * 4;
  for (const TLevel& L : I.Levels)
    Bytes += sizeof(L) + L.Keys.capacity() * 8 + L.Weights.capacity() * 4 + L.Starts.capacity() * 4;
  return Bytes;
}

} // namespace orvista
