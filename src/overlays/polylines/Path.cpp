// Points of a path.
#include "orvista/IWOrvistaPolylines.h"

namespace orvista {

void TPathItem::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TPathItem*>(Source)) {
    FLatitude = Other->FLatitude;
    FLongitude = Other->FLongitude;
  }
}

TPathItem* TPath::Add(double Latitude, double Longitude) {
  TPathItem* Item = Add();
  Item->SetLatitude(Latitude);
  Item->SetLongitude(Longitude);
  return Item;
}

} // namespace orvista
