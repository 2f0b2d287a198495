/*
 * Orvista local maps engine: google.maps.InfoWindow as a Leaflet popup.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var bool = engine.bool, num = engine.num, inherits = engine.inherits, later = engine.later,
    HOOK = engine.HOOK, MVCObject = engine.MVCObject, toLatLng = engine.toLatLng, toL = engine.toL,
    mapOf = engine.mapOf, GMap = engine.GMap, StreetViewPanorama = engine.StreetViewPanorama,
    overlayOf = engine.overlayOf, initOverlay = engine.initOverlay, Marker = engine.Marker,
    markerIconHeight = engine.markerIconHeight;

  function InfoWindow(opts) {
    initOverlay(this, 'infowindow', opts, { position: toLatLng });
  }
  inherits(InfoWindow, MVCObject);
  maps.InfoWindow = InfoWindow;

  function infoWindowPosition(iw) {
    var st = overlayOf(iw);
    if (st.anchor && typeof st.anchor.get === 'function' && st.anchor.get('position')) return st.anchor.get('position');
    return iw.get('position');
  }

  function infoWindowOffset(iw) {
    var st = overlayOf(iw);
    var po = iw.get('pixelOffset') || { width: 0, height: 0 };
    var lift = st.anchor instanceof Marker ? markerIconHeight(st.anchor) - 4 : 0;
    return L.point(num(po.width, 0), 7 - lift + num(po.height, 0));
  }

  function setPopupContent(iw) {
    var st = overlayOf(iw);
    if (!st.popup) return;
    var c = iw.get('content');
    st.popup.setContent(c === undefined || c === null ? '' : (c.nodeType ? c : String(c)));
  }

  function removeInfoWindow(iw, byUser) {
    var st = overlayOf(iw);
    if (!st.popup) return;
    var popup = st.popup;
    st.popup = null;
    if (st.anchorListener) { st.anchorListener.remove(); st.anchorListener = null; }
    if (!byUser && st.lmap) st.lmap.removeLayer(popup);
    if (st.map) {
      var list = mapOf(st.map).infoWindows, i = list.indexOf(iw);
      if (i >= 0) list.splice(i, 1);
    }
    st.map = null;
    st.anchor = null;
    st.lmap = null;
    if (byUser) event.trigger(iw, 'closeclick');
    event.trigger(iw, 'close');
  }

  InfoWindow.prototype.open = function (mapOrOptions, anchor) {
    var map = mapOrOptions;
    if (mapOrOptions && !(mapOrOptions instanceof GMap) && !(mapOrOptions instanceof StreetViewPanorama) &&
        typeof mapOrOptions === 'object') {
      map = mapOrOptions.map;
      anchor = mapOrOptions.anchor;
    }
    if (!map && anchor && typeof anchor.get === 'function') map = anchor.get('map');
    if (!(map instanceof GMap)) return;
    var self = this;
    removeInfoWindow(this, false);
    var st = overlayOf(this);
    st.map = map;
    st.anchor = anchor || null;
    st.lmap = mapOf(map).leaflet;
    var pos = infoWindowPosition(this);
    if (!pos) { st.map = null; return; }
    var maxWidth = num(this.get('maxWidth'), 300);
    var popup = st.popup = L.popup({
      autoClose: false, closeOnClick: false, closeOnEscapeKey: false,
      autoPan: !bool(this.get('disableAutoPan'), false),
      maxWidth: maxWidth, minWidth: Math.min(num(this.get('minWidth'), 50), maxWidth),
      offset: infoWindowOffset(this),
      className: 'orvista-infowindow'
    });
    popup.setLatLng(toL(pos));
    setPopupContent(this);
    popup.on('remove', function () { if (st.popup === popup) removeInfoWindow(self, true); });
    if (st.anchor) {
      st.anchorListener = event.addListener(st.anchor, 'position_changed', function () {
        var p = infoWindowPosition(self);
        if (p && st.popup) st.popup.setLatLng(toL(p));
      });
    }
    mapOf(map).infoWindows.push(this);
    st.lmap.addLayer(popup);
    if (popup.getElement()) popup.getElement().setAttribute('data-orvista-id', String(st.id));
    later(function () { if (st.popup === popup) event.trigger(self, 'domready'); }, 0);
  };
  InfoWindow.prototype.close = function () { removeInfoWindow(this, false); };
  InfoWindow.prototype.getContent = function () { return this.get('content'); };
  InfoWindow.prototype.setContent = function (c) { this.set('content', c); };
  InfoWindow.prototype.getPosition = function () { return infoWindowPosition(this); };
  InfoWindow.prototype.setPosition = function (p) { this.set('position', toLatLng(p)); };
  InfoWindow.prototype.getZIndex = function () { return this.get('zIndex'); };
  InfoWindow.prototype.setZIndex = function (z) { this.set('zIndex', z); };
  InfoWindow.prototype.getMap = function () { return overlayOf(this).map; };
  InfoWindow.prototype.isOpen = function () { return !!overlayOf(this).popup; };
  InfoWindow.prototype.setOptions = function (o) { this.setValues(o); };
  InfoWindow.prototype[HOOK] = function (key) {
    var st = overlayOf(this);
    if (!st.popup) return;
    if (key === 'content') setPopupContent(this);
    else if (key === 'position' && !st.anchor && this.get('position')) st.popup.setLatLng(toL(this.get('position')));
    else if (key === 'zIndex' && st.popup.getElement()) st.popup.getElement().style.zIndex = String(num(this.get('zIndex'), 0));
  };

  engine.infoWindowPosition = infoWindowPosition;
})(window.google.maps.__modules);
