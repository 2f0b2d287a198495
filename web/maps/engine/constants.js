/*
 * Orvista local maps engine: the API's constants (map types, control positions, statuses ...).
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;

  function names(list) {
    var o = {};
    list.forEach(function (n) { o[n] = n; });
    return o;
  }

  maps.MapTypeId = { ROADMAP: 'roadmap', SATELLITE: 'satellite', HYBRID: 'hybrid', TERRAIN: 'terrain' };
  maps.ControlPosition = names(['TOP_LEFT', 'TOP_CENTER', 'TOP_RIGHT', 'LEFT_TOP', 'LEFT_CENTER', 'LEFT_BOTTOM',
    'RIGHT_TOP', 'RIGHT_CENTER', 'RIGHT_BOTTOM', 'BOTTOM_LEFT', 'BOTTOM_CENTER', 'BOTTOM_RIGHT',
    'TOP', 'LEFT', 'RIGHT', 'BOTTOM', 'CENTER', 'BLOCK_START_INLINE_START', 'BLOCK_START_INLINE_CENTER',
    'BLOCK_START_INLINE_END', 'BLOCK_END_INLINE_START', 'BLOCK_END_INLINE_CENTER', 'BLOCK_END_INLINE_END',
    'INLINE_START_BLOCK_START', 'INLINE_START_BLOCK_CENTER', 'INLINE_START_BLOCK_END',
    'INLINE_END_BLOCK_START', 'INLINE_END_BLOCK_CENTER', 'INLINE_END_BLOCK_END']);
  maps.ZoomControlStyle = names(['DEFAULT', 'SMALL', 'LARGE']);
  maps.MapTypeControlStyle = names(['DEFAULT', 'DROPDOWN_MENU', 'HORIZONTAL_BAR']);
  maps.NavigationControlStyle = names(['DEFAULT', 'ANDROID', 'SMALL', 'ZOOM_PAN']);
  maps.ScaleControlStyle = names(['DEFAULT']);
  maps.StrokePosition = names(['CENTER', 'INSIDE', 'OUTSIDE']);
  // Numbers, so that a symbol's path can otherwise be SVG path text.
  maps.SymbolPath = { CIRCLE: 0, FORWARD_CLOSED_ARROW: 1, FORWARD_OPEN_ARROW: 2, BACKWARD_CLOSED_ARROW: 3, BACKWARD_OPEN_ARROW: 4 };
  var SYMBOL_NAMES = ['CIRCLE', 'FORWARD_CLOSED_ARROW', 'FORWARD_OPEN_ARROW', 'BACKWARD_CLOSED_ARROW', 'BACKWARD_OPEN_ARROW'];
  maps.Animation = names(['BOUNCE', 'DROP']);
  maps.TravelMode = names(['DRIVING', 'WALKING', 'BICYCLING', 'TRANSIT', 'TWO_WHEELER']);
  maps.UnitSystem = { METRIC: 0, IMPERIAL: 1 };
  maps.StreetViewStatus = names(['OK', 'UNKNOWN_ERROR', 'ZERO_RESULTS']);
  maps.StreetViewSource = names(['DEFAULT', 'OUTDOOR', 'GOOGLE']);
  maps.StreetViewPreference = names(['BEST', 'NEAREST']);
  maps.DirectionsStatus = names(['OK', 'NOT_FOUND', 'ZERO_RESULTS', 'MAX_WAYPOINTS_EXCEEDED', 'MAX_ROUTE_LENGTH_EXCEEDED',
    'INVALID_REQUEST', 'OVER_QUERY_LIMIT', 'REQUEST_DENIED', 'UNKNOWN_ERROR']);
  maps.GeocoderStatus = names(['OK', 'ZERO_RESULTS', 'OVER_QUERY_LIMIT', 'REQUEST_DENIED', 'INVALID_REQUEST', 'UNKNOWN_ERROR', 'ERROR']);
  maps.weather = maps.weather || {};
  maps.weather.TemperatureUnit = names(['CELSIUS', 'FAHRENHEIT']);
  maps.weather.LabelColor = names(['BLACK', 'WHITE']);
  maps.weather.WindSpeedUnit = names(['KILOMETERS_PER_HOUR', 'METERS_PER_SECOND', 'MILES_PER_HOUR']);
  maps.panoramio = maps.panoramio || {};
  maps.version = '3.orvista-local';

  engine.SYMBOL_NAMES = SYMBOL_NAMES;
})(window.google.maps.__modules);
