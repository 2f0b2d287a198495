// The state record: the value of the map's state field, 20 fields joined by "^".
// The bridge functions write fields in the browser (setHI), SetValue reads them on
// the server, and the render writes the record's first value. Each position is
// named here once; the event table, the bridge builder, the dispatch and the
// initial record all use these names.
#pragma once

#include <cstdint>

namespace orvista::detail {

enum TStateField : uint8_t {
  sfLatitude,            // the pointer's or the marker's latitude
  sfLongitude,           // ... and longitude
  sfCenterLatitude,      // the map centre's latitude
  sfCenterLongitude,     // ... and longitude
  sfNorthEastLatitude,   // the map bounds' north-east corner
  sfNorthEastLongitude,  //
  sfSouthWestLatitude,   // ... and south-west corner
  sfSouthWestLongitude,  //
  sfErrorType,           // a TErrorType ordinal
  sfMarkerIndex,         //
  sfButton,              // the mouse button: 0 left, 1 right
  sfPolylineIndex,       //
  sfPolygonIndex,        //
  sfMarkerTitle,         // the one text field
  sfZoomLevel,           //
  sfStreetViewLatitude,  // the street view's position
  sfStreetViewLongitude, //
  sfPointerX,            // the pointer in pixels
  sfPointerY,            //
  sfMapType,             // 0 road map, 1 satellite, 2 hybrid, 3 terrain
  sfCount
};

} // namespace orvista::detail
