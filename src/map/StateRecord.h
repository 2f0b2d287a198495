// The state record: the value of the map's state field, one text of fields joined
// by "^". Its layout (which position holds what) is named here once; the event
// table, the bridge builder and the tests address fields by these names.
// StateRecord.cpp holds its two writers (the initial record of a render and the
// page's setHI function) and its reader (TOrvista::SetValue).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orvista {
class TOrvista;
}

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

// The record a render puts into the state field for Map, valid until the calling
// thread writes the next one.
const std::string& InitialStateRecord(const TOrvista& Map);

// The page's writer of one field, setHI(pid, pvalue), for the state field of the
// control whose HTML name is H.
void AppendStateWriter(std::string& Out, std::string_view H);

} // namespace orvista::detail
