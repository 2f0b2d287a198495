/*
 * Orvista local maps engine: what every overlay shares: ids, the map it is on, mouse events.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var nextId = engine.nextId, privateStore = engine.privateStore, mvcState = engine.mvcState,
    Point = engine.Point, hasView = engine.hasView, fromL = engine.fromL, mapOf = engine.mapOf, GMap = engine.GMap,
    makeMouseEvent = engine.makeMouseEvent;

  var overlayOf = privateStore();

  function initOverlay(obj, kind, opts, convert) {
    var st = overlayOf(obj);
    st.id = nextId();
    st.kind = kind;
    st.map = null;
    var values = mvcState(obj).values;
    opts = opts || {};
    for (var k in opts) values[k] = convert && convert[k] ? convert[k](opts[k]) : opts[k];
    return st;
  }

  // Keeps the map's list of overlays in step with the overlay's "map" property.
  function trackMap(obj, listName) {
    var st = overlayOf(obj);
    var map = obj.get('map');
    if (!(map instanceof GMap)) map = null;
    if (st.map === map) return false;
    if (st.map) {
      var list = mapOf(st.map)[listName];
      var i = list.indexOf(obj);
      if (i >= 0) list.splice(i, 1);
    }
    st.map = map;
    if (map) mapOf(map)[listName].push(obj);
    return true;
  }

  function leafletOf(map) { return map ? mapOf(map).leaflet : null; }

  function overlayMouseEvent(map, e, latLng) {
    var cp = e && e.containerPoint;
    var dom = (e && e.originalEvent) || (map && mapOf(map).lastPointer) || null;
    if (!cp && dom && map && hasView(mapOf(map).leaflet)) cp = mapOf(map).leaflet.mouseEventToContainerPoint(dom);
    var ll = latLng || (e && e.latlng ? fromL(e.latlng) : null);
    return makeMouseEvent(ll, cp ? new Point(cp.x, cp.y) : null, dom);
  }

  var LEAFLET_MOUSE = { click: 'click', dblclick: 'dblclick', contextmenu: 'rightclick', mousedown: 'mousedown',
    mouseup: 'mouseup', mouseover: 'mouseover', mouseout: 'mouseout' };

  engine.overlayOf = overlayOf;
  engine.initOverlay = initOverlay;
  engine.trackMap = trackMap;
  engine.leafletOf = leafletOf;
  engine.overlayMouseEvent = overlayMouseEvent;
  engine.LEAFLET_MOUSE = LEAFLET_MOUSE;
})(window.google.maps.__modules);
