/*
 * Orvista drawing and editing, for a map control whose page edits or draws.
 *
 * The page loads this file after the map's bridge script and calls
 * OVDrawing.attach(htmlName, {mode, toolbar, stroke, fill, width}), a later map
 * of the page with its namespace as ns (the prefix of its page script's names). It then
 *
 *  - reports every edit of an editable polyline or shape (a vertex moved, added or
 *    removed, a circle's centre or radius, a rectangle's bounds, a drag) to the
 *    server with the overlay's position and its whole new geometry, once the edit
 *    has come to rest. It listens to the Maps JavaScript API's own events of the
 *    overlay (path set_at/insert_at/remove_at, center_changed, radius_changed,
 *    bounds_changed, dragend), so it works on the local engine and on Google's API
 *    alike; changes that the server's own update commands make are not reported;
 *  - draws new shapes with Leaflet-Geoman on the local engine (loaded from
 *    maps/vendor/ by this file), with its toolbar when asked for: a finished
 *    shape is sent to the server and taken off the drawing layer, and the server
 *    draws it as a model overlay if it accepts it. Escape cancels a shape in
 *    progress, Enter finishes a polyline or polygon; with the map focused, the
 *    arrow keys move the map under its centre and Space puts a point there, so a
 *    shape can be drawn without a mouse.
 *
 * Everything it keeps for a map lives on that map object (map.orvistaDrawing); the
 * page's own functions and lists that it reads are named in pageNames() alone.
 */
(function () {
  'use strict';

  var script = document.currentScript;
  var here = script && script.src ? script.src : document.baseURI;
  var nonce = script ? script.nonce || script.getAttribute('nonce') || '' : '';
  var maps = window.google && window.google.maps;
  var engine = maps && maps.__engine ? maps.__modules : null;
  var head = document.head || document.documentElement;

  // On the local engine Geoman draws; it needs Leaflet, which the engine's loader
  // has put in place before this file runs.
  if (engine && window.L && !window.L.PM) {
    var link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = new URL('vendor/leaflet-geoman.css', here).href;
    head.appendChild(link);
    var element = document.createElement('script');
    element.src = new URL('vendor/leaflet-geoman.min.js', here).href;
    element.async = false;
    if (nonce) element.nonce = nonce;
    head.appendChild(element);
  }

  // How long an edit must rest before it is reported: a drag reports once, at its end.
  var REST_MS = 120;
  var GEOMAN_SHAPES = { marker: 'Marker', polyline: 'Line', polygon: 'Polygon', circle: 'Circle', rectangle: 'Rectangle' };
  var KINDS = { Marker: 'marker', Line: 'polyline', Polygon: 'polygon', Circle: 'circle', Rectangle: 'rectangle' };

  // The page's names for a map control: its map variable, the overlay lists and the
  // functions that the server's commands call (a later map of the page has the
  // page-wide ones under its namespace, ns).
  function pageNames(htmlName, ns) {
    ns = ns || '';
    return {
      map: htmlName + 'map',
      initialise: htmlName + 'initializeZAver',
      polylines: ns + 'allpolylines',
      polygons: ns + 'allpolygons',
      createPolyline: ns + 'createMapPolyline',
      updatePolyline: ns + 'updateMapPolyline',
      createPolygon: ns + 'createMapPolygon',
      updatePolygon: ns + 'updateMapPolygon'
    };
  }

  function stateOf(htmlName) {
    var map = window[pageNames(htmlName).map];
    return map ? map.orvistaDrawing : null;
  }

  // Numbers as the server reads them; longitudes brought into -180..180 (Leaflet
  // lets them run on past the antimeridian).
  function lng(value) {
    var x = ((value + 180) % 360 + 360) % 360 - 180;
    return x === -180 && value > 0 ? 180 : x;
  }
  function position(p) { return p.lat() + ',' + lng(p.lng()); }
  function pathText(path) {
    var out = [];
    path.forEach(function (p) { out.push(position(p)); });
    return out.join(';');
  }
  function boundsText(b) {
    var sw = b.getSouthWest(), ne = b.getNorthEast();
    return sw.lat() + ',' + lng(sw.lng()) + ',' + ne.lat() + ',' + lng(ne.lng());
  }

  function send(state, callback, eventType, params) {
    window.processAjaxEvent(eventType, null, state.htmlName + '.' + callback, true, params, true);
  }

  // ---- Edits ----

  function kindOf(shape) {
    if (shape instanceof maps.Circle) return 'circle';
    if (shape instanceof maps.Rectangle) return 'rectangle';
    if (shape instanceof maps.Polygon) return 'polygon';
    return 'polyline';
  }

  function report(state, shape) {
    var names = state.names;
    var kind = kindOf(shape);
    var list = window[kind === 'polyline' ? names.polylines : names.polygons] || [];
    var index = list.indexOf(shape);
    if (index < 0) return;
    var params = { Index: String(index), Kind: kind };
    if (kind === 'circle') {
      params.Center = position(shape.getCenter());
      params.Radius = String(shape.getRadius());
    } else if (kind === 'rectangle') {
      params.Bounds = boundsText(shape.getBounds());
    } else {
      params.Path = pathText(shape.getPath());
    }
    if (kind === 'polyline') send(state, 'DoOnAsyncPolylineEdit', 'onPolylineEdit', params);
    else send(state, 'DoOnAsyncPolygonEdit', 'onPolygonEdit', params);
  }

  // The local engine moves a vertex handle's point at every step of its drag; the
  // report waits until the handle is let go.
  function dragging(shape) {
    return !!(engine && engine.overlayOf && engine.overlayOf(shape).handleDragging);
  }

  function changed(state, shape) {
    if (state.applying || !(shape.getEditable() || (shape.getDraggable && shape.getDraggable()))) return;
    var watch = shape.orvistaDrawingWatch;
    clearTimeout(watch.timer);
    watch.timer = setTimeout(function again() {
      if (dragging(shape)) { watch.timer = setTimeout(again, REST_MS); return; }
      report(state, shape);
    }, REST_MS);
  }

  // Listens to the shape's geometry, and again to each path that replaces its path.
  function watchShape(state, shape) {
    if (shape.orvistaDrawingWatch) return;
    var watch = shape.orvistaDrawingWatch = { timer: 0, paths: [] };
    var on = function () { changed(state, shape); };
    var watchPaths = function () {
      watch.paths.forEach(function (l) { l.remove(); });
      watch.paths = [];
      var kind = kindOf(shape);
      var paths = kind === 'polyline' ? [shape.getPath()] : kind === 'polygon' ? shape.getPaths().getArray() : [];
      paths.forEach(function (path) {
        if (!path) return;
        ['set_at', 'insert_at', 'remove_at'].forEach(function (name) {
          watch.paths.push(maps.event.addListener(path, name, on));
        });
      });
    };
    ['path_changed', 'paths_changed'].forEach(function (name) {
      maps.event.addListener(shape, name, function () { watchPaths(); on(); });
    });
    ['center_changed', 'radius_changed', 'bounds_changed', 'dragend'].forEach(function (name) {
      maps.event.addListener(shape, name, on);
    });
    watchPaths();
  }

  // Wraps the page's create and update functions: a created shape is watched, and
  // what an update changes is the server's, not the user's.
  function wrapPage(state) {
    var names = state.names;
    var wrapCreate = function (fn, list) {
      var create = window[fn];
      if (typeof create !== 'function') return;
      window[fn] = function () {
        var result = create.apply(this, arguments);
        var shapes = window[list] || [];
        if (shapes.length) watchShape(state, shapes[shapes.length - 1]);
        return result;
      };
    };
    var wrapUpdate = function (fn) {
      var update = window[fn];
      if (typeof update !== 'function') return;
      window[fn] = function () {
        state.applying = true;
        try { return update.apply(this, arguments); } finally { state.applying = false; }
      };
    };
    wrapCreate(names.createPolyline, names.polylines);
    wrapCreate(names.createPolygon, names.polygons);
    wrapUpdate(names.updatePolyline);
    wrapUpdate(names.updatePolygon);
    [names.polylines, names.polygons].forEach(function (list) {
      (window[list] || []).forEach(function (shape) { watchShape(state, shape); });
    });
  }

  // ---- Drawing (local engine) ----

  function leafletOf(state) {
    return engine && engine.leafletOf ? engine.leafletOf(state.map) : null;
  }

  function drawnParams(shape, layer) {
    var kind = KINDS[shape];
    var text = function (ll) { return ll.lat + ',' + lng(ll.lng); };
    var params = { Kind: kind };
    if (kind === 'marker') params.Position = text(layer.getLatLng());
    else if (kind === 'circle') {
      params.Center = text(layer.getLatLng());
      params.Radius = String(layer.getRadius());
    } else if (kind === 'rectangle') {
      var b = layer.getBounds();
      params.Bounds = text(b.getSouthWest()) + ',' + text(b.getNorthEast());
    } else {
      var points = layer.getLatLngs();
      if (kind === 'polygon') points = points[0];
      params.Path = points.map(text).join(';');
    }
    return params;
  }

  function startGeoman(state) {
    var lmap = leafletOf(state);
    if (!lmap || !lmap.pm) return false;
    if (state.lmap === lmap) return true;
    state.lmap = lmap;
    lmap.pm.setGlobalOptions({
      exitModeOnEscape: true, finishOnEnter: true, snappable: false,
      pathOptions: { color: state.options.stroke, fillColor: state.options.fill, weight: state.options.width }
    });
    lmap.on('pm:create', function (e) {
      var params = drawnParams(e.shape, e.layer);
      lmap.removeLayer(e.layer);
      state.mode = '';
      if (params.Kind) send(state, 'DoOnAsyncOverlayComplete', 'onOverlayComplete', params);
    });
    lmap.on('pm:drawend', function () { if (!lmap.pm.globalDrawModeEnabled()) state.mode = ''; });
    var container = lmap.getContainer();
    container.addEventListener('keydown', function (e) { keyboardDraw(state, e); });
    lmap.on('move', function () { if (state.mode && state.keyboard) pointAtCentre(state, 'mousemove'); });
    return true;
  }

  // A point at the map's centre, through the same map events that a pointer gives.
  function pointAtCentre(state, type) {
    var lmap = state.lmap;
    var latlng = lmap.getCenter();
    var containerPoint = lmap.latLngToContainerPoint(latlng);
    lmap.fire(type, { latlng: latlng, layerPoint: lmap.containerPointToLayerPoint(containerPoint), containerPoint: containerPoint });
  }

  function keyboardDraw(state, e) {
    if (!state.mode || e.key !== ' ') return;
    e.preventDefault();
    state.keyboard = true;
    pointAtCentre(state, 'mousemove');
    pointAtCentre(state, 'click');
  }

  function applyMode(state) {
    if (!startGeoman(state)) return;
    var pm = state.lmap.pm;
    if (pm.globalDrawModeEnabled()) pm.disableDraw();
    if (state.mode) pm.enableDraw(GEOMAN_SHAPES[state.mode], { continueDrawing: false });
  }

  function applyToolbar(state) {
    if (!startGeoman(state)) return;
    var pm = state.lmap.pm;
    if (state.toolbar) {
      pm.addControls({
        position: 'topleft', drawMarker: true, drawPolyline: true, drawPolygon: true, drawCircle: true,
        drawRectangle: true, drawCircleMarker: false, drawText: false, editMode: false, dragMode: false,
        cutPolygon: false, removalMode: false, rotateMode: false
      });
    } else if (pm.controlsVisible()) {
      pm.removeControls();
    }
  }

  window.OVDrawing = {
    attach: function (htmlName, options) {
      var names = pageNames(htmlName, options.ns);
      var initialise = window[names.initialise];
      if (typeof initialise !== 'function') return;
      window[names.initialise] = function () {
        var result = initialise.apply(this, arguments);
        var map = window[names.map];
        if (!map) return result;
        var state = map.orvistaDrawing = {
          htmlName: htmlName, names: names, map: map, options: options, applying: false,
          mode: options.mode, toolbar: options.toolbar, lmap: null, keyboard: false
        };
        wrapPage(state);
        if (state.toolbar) applyToolbar(state);
        if (state.mode) applyMode(state);
        return result;
      };
    },
    setMode: function (htmlName, mode) {
      var state = stateOf(htmlName);
      if (!state) return;
      state.mode = GEOMAN_SHAPES[mode] ? mode : '';
      state.keyboard = false;
      applyMode(state);
    },
    setToolbar: function (htmlName, on) {
      var state = stateOf(htmlName);
      if (!state) return;
      state.toolbar = !!on;
      applyToolbar(state);
    }
  };
})();
