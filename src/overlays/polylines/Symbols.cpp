// Symbols along a polyline.
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

// A null Source or one of another type fails the cast and leaves this symbol as it was, without an
// error.
void TSymbol::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TSymbol*>(Source)) {
    FSymbolType = Other->FSymbolType;
    FOffset = Other->FOffset;
    FOffsetType = Other->FOffsetType;
    FRepeatValue = Other->FRepeatValue;
    FRepeatType = Other->FRepeatType;
    FFixedRotation = Other->FFixedRotation;
  }
}

TSymbols::TSymbols(TPolyline* APolyline) : TOwnedCollection(APolyline) {}

} // namespace orvista
