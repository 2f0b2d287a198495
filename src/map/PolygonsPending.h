// Until the polygon model lands: a stand-in collection so that the control builds.
#pragma once
#if __has_include("orvista/IWOrvistaPolygons.h")
#include "orvista/IWOrvistaPolygons.h"
#define ORVISTA_HAVE_POLYGONS 1
#else
#include "orvista/IWOrvista.h"
namespace orvista {
class TPolygons : public TOwnedCollection {
public:
  explicit TPolygons(TPersistent* AOwner) : TOwnedCollection(AOwner) {}

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return nullptr; }
};
} // namespace orvista
#endif
