/*
 * Orvista local maps engine: OverlayView: custom overlays with panes and a projection.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var nextId = engine.nextId, reportError = engine.reportError, inherits = engine.inherits,
    afterScript = engine.afterScript, privateStore = engine.privateStore, HOOK = engine.HOOK,
    MVCObject = engine.MVCObject, LatLng = engine.LatLng, toLatLng = engine.toLatLng, Point = engine.Point,
    hasView = engine.hasView, toL = engine.toL, fromL = engine.fromL, mapOf = engine.mapOf, PANES = engine.PANES,
    GMap = engine.GMap,
    overlayOf = engine.overlayOf, drawLineSymbols = engine.drawLineSymbols,
    shapeGeometry = engine.shapeGeometry;

  var viewOf = privateStore();

  // Page classes derive from it with Sub.prototype = new google.maps.OverlayView(),
  // often without calling this constructor per instance: keep it stateless.
  function OverlayView() {}
  inherits(OverlayView, MVCObject);
  maps.OverlayView = OverlayView;

  OverlayView.prototype.setMap = function (m) { this.set('map', m); };
  OverlayView.prototype.getMap = function () { return this.get('map'); };
  OverlayView.prototype.onAdd = function () {};
  OverlayView.prototype.draw = function () {};
  OverlayView.prototype.onRemove = function () {};
  OverlayView.prototype[HOOK] = function (key) {
    if (key === 'map') viewMapChanged(this);
    else if (key === 'text' || key === 'position') reconsiderView(this);
  };

  OverlayView.preventMapHitsFrom = function (el) {
    L.DomEvent.disableClickPropagation(el);
    el.addEventListener('contextmenu', function (e) { e.stopPropagation(); });
  };
  OverlayView.preventMapHitsAndGesturesFrom = function (el) {
    OverlayView.preventMapHitsFrom(el);
    L.DomEvent.disableScrollPropagation(el);
    el.addEventListener('mousedown', function (e) { e.stopPropagation(); });
    el.addEventListener('touchstart', function (e) { e.stopPropagation(); }, { passive: true });
  };

  function viewMapChanged(view) {
    var st = viewOf(view);
    if (!st.id) st.id = nextId();
    var map = view.get('map');
    if (!(map instanceof GMap)) map = null;
    if (st.map === map) return;
    if (st.map) {
      var list = mapOf(st.map).views, i = list.indexOf(view);
      if (i >= 0) list.splice(i, 1);
      if (st.added) {
        st.added = false;
        try { view.onRemove(); } catch (err) { reportError(err); }
      }
    }
    st.map = map;
    if (map) {
      mapOf(map).views.push(view);
      // onAdd runs once the constructor (and the rest of the running script) is done,
      // as with the real API: classes commonly set the map before building their DOM.
      afterScript(function () { st.settled = true; attachView(view); });
    }
  }

  // A view that tells where it is (a LatLng "position", as the page's marker labels
  // do) is added to the map and drawn only while that place is within the view or
  // half a view around it, and a view with a "text" only while that text is not
  // empty: labels of markers without label text, and those far off the view, cost
  // nothing. After a zoom, a view out of that reach is removed (onRemove) until it
  // comes back into it.
  function reachOf(map) {
    var lmap = mapOf(map).leaflet;
    return hasView(lmap) ? lmap.getBounds().pad(0.5) : null;
  }

  function wanted(view, reach) {
    if (view.get('text') === '') return false;
    var pos = view.get('position');
    return !(pos instanceof LatLng) || !reach || reach.contains(toL(pos));
  }

  // After its first attempt to be added, a change of a view's text or position may
  // bring it into reach.
  function reconsiderView(view) {
    var st = viewOf(view);
    if (st.settled && st.map && !st.added) attachView(view);
  }

  function attachView(view) {
    var st = viewOf(view);
    if (!st.map || st.added || !hasView(mapOf(st.map).leaflet)) return;
    if (!wanted(view, reachOf(st.map))) return;
    st.added = true;
    st.draws = 0;
    try { view.onAdd(); } catch (err) { reportError(err); }
    drawView(view);
  }

  function drawView(view) {
    var st = viewOf(view);
    if (!st.added) return;
    st.draws = (st.draws || 0) + 1;
    try { view.draw(); } catch (err) { reportError(err); }
  }

  function detachView(view) {
    var st = viewOf(view);
    st.added = false;
    try { view.onRemove(); } catch (err) { reportError(err); }
  }

  function attachPendingViews(map) { mapOf(map).views.slice().forEach(attachView); }

  // After a pan the views already drawn stay right: only those now in reach are added.
  function viewsMoved(map) { attachPendingViews(map); }

  function redrawViews(map) {
    var st = mapOf(map);
    var reach = reachOf(map);
    st.views.slice().forEach(function (view) {
      var added = viewOf(view).added;
      if (!wanted(view, reach)) { if (added) detachView(view); }
      else if (added) drawView(view);
      else attachView(view);
    });
    st.overlays.forEach(function (o) {
      var os = overlayOf(o);
      if (os.kind === 'polyline' && os.lshape) drawLineSymbols(o, st.leaflet, shapeGeometry(o));
    });
  }

  OverlayView.prototype.getPanes = function () {
    var st = viewOf(this);
    // Before onAdd as in the API; a view held back out of reach has them, as when added.
    if (!st.added && !st.settled) return null;
    if (!st.map || !hasView(mapOf(st.map).leaflet)) return null;
    var lmap = mapOf(st.map).leaflet;
    var panes = {};
    PANES.forEach(function (p) { panes[p[0]] = lmap.getPane('gm-' + p[0]); });
    return panes;
  };

  OverlayView.prototype.getProjection = function () {
    var st = viewOf(this);
    if (!st.map) return null;
    return canvasProjection(st.map);
  };

  function canvasProjection(map) {
    var lmap = mapOf(map).leaflet;
    var pt = function (p) { return new Point(p.x, p.y); };
    return {
      fromLatLngToDivPixel: function (ll) {
        ll = toLatLng(ll);
        return ll && hasView(lmap) ? pt(lmap.latLngToLayerPoint(toL(ll))) : null;
      },
      fromDivPixelToLatLng: function (p) {
        return p && hasView(lmap) ? fromL(lmap.layerPointToLatLng(L.point(p.x, p.y))) : null;
      },
      fromLatLngToContainerPixel: function (ll) {
        ll = toLatLng(ll);
        return ll && hasView(lmap) ? pt(lmap.latLngToContainerPoint(toL(ll))) : null;
      },
      fromContainerPixelToLatLng: function (p) {
        return p && hasView(lmap) ? fromL(lmap.containerPointToLatLng(L.point(p.x, p.y))) : null;
      },
      getWorldWidth: function () { return 256 * Math.pow(2, lmap.getZoom()); },
      getVisibleRegion: function () {
        var b = map.getBounds();
        if (!b) return null;
        var sw = b.getSouthWest(), ne = b.getNorthEast();
        return { latLngBounds: b, farLeft: new LatLng(ne.lat(), sw.lng()), farRight: ne,
          nearLeft: sw, nearRight: new LatLng(sw.lat(), ne.lng()) };
      }
    };
  }

  engine.viewOf = viewOf;
  engine.attachPendingViews = attachPendingViews;
  engine.redrawViews = redrawViews;
  engine.viewsMoved = viewsMoved;
})(window.google.maps.__modules);
