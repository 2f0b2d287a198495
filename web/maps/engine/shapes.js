/*
 * Orvista local maps engine: Polyline, Polygon, Circle and Rectangle.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var bool = engine.bool, num = engine.num, inherits = engine.inherits, HOOK = engine.HOOK,
    mvcState = engine.mvcState, MVCObject = engine.MVCObject, MVCArray = engine.MVCArray,
    LatLng = engine.LatLng, toLatLng = engine.toLatLng, LatLngBounds = engine.LatLngBounds,
    toBounds = engine.toBounds, toL = engine.toL, fromL = engine.fromL, mapOf = engine.mapOf,
    overlayOf = engine.overlayOf, initOverlay = engine.initOverlay, trackMap = engine.trackMap,
    leafletOf = engine.leafletOf, overlayMouseEvent = engine.overlayMouseEvent,
    LEAFLET_MOUSE = engine.LEAFLET_MOUSE, drawLineSymbols = engine.drawLineSymbols;

  function toPath(p) {
    if (p instanceof MVCArray) return p;
    if (!p) return new MVCArray([]);
    return new MVCArray(Array.prototype.map.call(p, toLatLng).filter(Boolean));
  }

  function isPathLike(p) {
    return p instanceof MVCArray || Array.isArray(p);
  }

  function toPaths(p) {
    if (!p) return new MVCArray([]);
    var first = p instanceof MVCArray ? p.getAt(0) : p[0];
    if (first !== undefined && isPathLike(first)) {
      var list = p instanceof MVCArray ? p.getArray() : p;
      return new MVCArray(list.map(toPath));
    }
    return new MVCArray([toPath(p)]);
  }

  function pathLatLngs(path) {
    return (path ? path.getArray() : []).map(toLatLng).filter(Boolean);
  }

  // Points as Leaflet draws them: each longitude unwrapped towards the previous one,
  // so that an edge takes the shorter way round, and great-circle points inserted
  // along each edge of a geodesic shape.
  function drawnLatLngs(points, geodesic) {
    var out = [];
    var prev = null;
    points.forEach(function (p) {
      var lat = p.lat(), lng = p.lng();
      if (prev) {
        while (lng - prev.lng > 180) lng -= 360;
        while (lng - prev.lng < -180) lng += 360;
        if (geodesic) greatCircle(prev, { lat: lat, lng: lng }).forEach(function (q) { out.push(q); });
      }
      prev = { lat: lat, lng: lng };
      out.push(L.latLng(lat, lng));
    });
    return out;
  }

  function greatCircle(a, b) {
    var rad = Math.PI / 180;
    var lat1 = a.lat * rad, lng1 = a.lng * rad, lat2 = b.lat * rad, lng2 = b.lng * rad;
    var d = 2 * Math.asin(Math.sqrt(Math.pow(Math.sin((lat2 - lat1) / 2), 2) +
      Math.cos(lat1) * Math.cos(lat2) * Math.pow(Math.sin((lng2 - lng1) / 2), 2)));
    var steps = Math.min(100, Math.floor(d / rad));
    var out = [];
    if (steps < 2 || !isFinite(d) || d === 0) return out;
    for (var i = 1; i < steps; i++) {
      var f = i / steps;
      var A = Math.sin((1 - f) * d) / Math.sin(d), B = Math.sin(f * d) / Math.sin(d);
      var x = A * Math.cos(lat1) * Math.cos(lng1) + B * Math.cos(lat2) * Math.cos(lng2);
      var y = A * Math.cos(lat1) * Math.sin(lng1) + B * Math.cos(lat2) * Math.sin(lng2);
      var z = A * Math.sin(lat1) + B * Math.sin(lat2);
      var lat = Math.atan2(z, Math.sqrt(x * x + y * y)) / rad;
      var lng = Math.atan2(y, x) / rad;
      while (lng - a.lng > 180) lng -= 360;
      while (lng - a.lng < -180) lng += 360;
      out.push(L.latLng(lat, lng));
    }
    return out;
  }

  function shapeStyle(shape, filled) {
    var style = {
      color: shape.get('strokeColor') || '#000000',
      opacity: num(shape.get('strokeOpacity'), 1),
      weight: num(shape.get('strokeWeight'), 3),
      fill: filled,
      interactive: bool(shape.get('clickable'), true),
      bubblingMouseEvents: false
    };
    if (filled) {
      style.fillColor = shape.get('fillColor') || '#000000';
      style.fillOpacity = num(shape.get('fillOpacity'), 0.3);
    }
    return style;
  }

  // Leaflet stacks paths in the order they were added; restack by zIndex only when
  // a shape does not belong on top (shapes usually arrive in zIndex order).
  function sortShapes(map, added) {
    if (!map) return;
    if (added) {
      var z = num(added.get('zIndex'), 0);
      var above = mapOf(map).overlays.some(function (o) {
        return o !== added && overlayOf(o).lshape && num(o.get('zIndex'), 0) > z;
      });
      if (!above) return;
    }
    mapOf(map).overlays
      .filter(function (o) { return overlayOf(o).lshape; })
      .map(function (o, i) { return { o: o, z: num(o.get('zIndex'), 0), i: i }; })
      .sort(function (a, b) { return a.z - b.z || a.i - b.i; })
      .forEach(function (e) { overlayOf(e.o).lshape.bringToFront(); });
  }

  // Vertex handles of an editable shape: small draggable squares.
  function clearHandles(st) {
    (st.handles || []).forEach(function (h) { h.remove(); });
    st.handles = [];
  }
  function addHandle(st, lmap, latlng, onDrag) {
    var h = L.marker(latlng, {
      draggable: true, keyboard: false, zIndexOffset: 3000000,
      icon: L.divIcon({ className: 'orvista-vertex', iconSize: [10, 10] })
    });
    h.on('dragstart', function () { st.handleDragging = true; });
    h.on('drag', function () { onDrag(h.getLatLng()); });
    h.on('dragend', function () { st.handleDragging = false; onDrag(h.getLatLng()); });
    h.addTo(lmap);
    h.getElement().setAttribute('data-orvista-handle', String(st.id));
    st.handles.push(h);
  }

  function watchPaths(shape) {
    var st = overlayOf(shape);
    (st.pathListeners || []).forEach(function (l) { l.remove(); });
    st.pathListeners = [];
    var redraw = function () { renderShape(shape, false); };
    var watch = function (a) {
      ['insert_at', 'remove_at', 'set_at'].forEach(function (n) { st.pathListeners.push(event.addListener(a, n, redraw)); });
    };
    if (st.kind === 'polygon') {
      var paths = shape.get('paths');
      if (paths) { watch(paths); paths.forEach(watch); }
    } else if (st.kind === 'polyline') {
      var path = shape.get('path');
      if (path) watch(path);
    }
  }

  function shapeGeometry(shape) {
    var st = overlayOf(shape), geodesic = bool(shape.get('geodesic'), false);
    if (st.kind === 'polyline') return drawnLatLngs(pathLatLngs(shape.get('path')), geodesic);
    if (st.kind === 'polygon') {
      var paths = shape.get('paths');
      return (paths ? paths.getArray() : []).map(function (p) {
        var pts = pathLatLngs(p);
        if (geodesic && pts.length > 2) pts = pts.concat([pts[0]]);
        var ll = drawnLatLngs(pts, geodesic);
        if (geodesic && pts.length > 2) ll.pop();
        return ll;
      });
    }
    return null;
  }

  function renderShape(shape, rebuild) {
    var st = overlayOf(shape);
    var moved = trackMap(shape, 'overlays');
    var lmap = leafletOf(st.map);
    var kind = st.kind;
    var ready = !!lmap && bool(shape.get('visible'), true);
    if (kind === 'circle') ready = ready && !!shape.get('center');
    if (kind === 'rectangle') ready = ready && !!toBounds(shape.get('bounds'));
    if (st.lshape && (rebuild || !ready || st.lmap !== lmap)) {
      st.lmap.removeLayer(st.lshape);
      st.lshape = null;
    }
    if (!ready) {
      clearHandles(st);
      if (st.symbolBox && st.symbolBox.parentNode) st.symbolBox.parentNode.removeChild(st.symbolBox);
      return;
    }
    var style = shapeStyle(shape, kind !== 'polyline');
    var geometry = shapeGeometry(shape);
    if (!st.lshape) {
      if (kind === 'polyline') st.lshape = L.polyline(geometry, style);
      else if (kind === 'polygon') st.lshape = L.polygon(geometry, style);
      else if (kind === 'circle') st.lshape = L.circle(toL(shape.get('center')), L.extend({ radius: num(shape.get('radius'), 0) }, style));
      else st.lshape = L.rectangle(rectangleBounds(shape), style);
      st.lmap = lmap;
      Object.keys(LEAFLET_MOUSE).forEach(function (name) {
        st.lshape.on(name, function (e) { event.trigger(shape, LEAFLET_MOUSE[name], overlayMouseEvent(st.map, e)); });
      });
      st.lshape.addTo(lmap);
      var el = st.lshape.getElement && st.lshape.getElement();
      if (el) {
        el.setAttribute('data-orvista-id', String(st.id));
        el.classList.add('orvista-shape', 'orvista-' + kind);
      }
      moved = true;
    } else {
      st.lshape.setStyle(style);
      if (kind === 'polyline' || kind === 'polygon') st.lshape.setLatLngs(geometry);
      else if (kind === 'circle') { st.lshape.setLatLng(toL(shape.get('center'))); st.lshape.setRadius(num(shape.get('radius'), 0)); }
      else st.lshape.setBounds(rectangleBounds(shape));
    }
    if (moved || rebuild) sortShapes(st.map, shape);
    if (kind === 'polyline') drawLineSymbols(shape, lmap, geometry);
    if (!st.handleDragging) {
      clearHandles(st);
      if (bool(shape.get('editable'), false)) addShapeHandles(shape, lmap);
    }
  }

  function rectangleBounds(shape) {
    var b = toBounds(shape.get('bounds'));
    var sw = b.getSouthWest(), ne = b.getNorthEast();
    var east = ne.lng() < sw.lng() ? ne.lng() + 360 : ne.lng();
    return L.latLngBounds([sw.lat(), sw.lng()], [ne.lat(), east]);
  }

  function addShapeHandles(shape, lmap) {
    var st = overlayOf(shape);
    if (st.kind === 'polyline' || st.kind === 'polygon') {
      var paths = st.kind === 'polyline' ? [shape.get('path')] : (shape.get('paths') ? shape.get('paths').getArray() : []);
      paths.forEach(function (path) {
        if (!path) return;
        path.forEach(function (p, i) {
          var ll = toLatLng(p);
          if (ll) addHandle(st, lmap, toL(ll), function (moved) { path.setAt(i, fromL(moved)); });
        });
      });
    } else if (st.kind === 'circle') {
      var c = shape.get('center');
      addHandle(st, lmap, toL(c), function (moved) { shape.setCenter(fromL(moved)); });
      var edge = L.latLng(c.lat(), c.lng() + num(shape.get('radius'), 0) / (111320 * Math.max(0.01, Math.cos(c.lat() * Math.PI / 180))));
      addHandle(st, lmap, edge, function (moved) { shape.setRadius(lmap.distance(toL(shape.get('center')), moved)); });
    } else if (st.kind === 'rectangle') {
      var b = toBounds(shape.get('bounds'));
      addHandle(st, lmap, toL(b.getSouthWest()), function (moved) {
        shape.setBounds(new LatLngBounds(fromL(moved), toBounds(shape.get('bounds')).getNorthEast()));
      });
      addHandle(st, lmap, toL(b.getNorthEast()), function (moved) {
        shape.setBounds(new LatLngBounds(toBounds(shape.get('bounds')).getSouthWest(), fromL(moved)));
      });
    }
  }

  function shapeHook(key) {
    if (key === 'map' || key === 'visible') renderShape(this, false);
    else if (key === 'clickable') renderShape(this, true);
    else if (key === 'path' || key === 'paths') { watchPaths(this); renderShape(this, false); }
    else if (key === 'zIndex') { renderShape(this, false); sortShapes(overlayOf(this).map); }
    else renderShape(this, false);
  }

  function defineShape(name, kind, convert, methods) {
    function Shape(opts) {
      initOverlay(this, kind, opts, convert);
      var values = mvcState(this).values;
      if (kind === 'polyline' && !values.path) values.path = new MVCArray([]);
      if (kind === 'polygon') {
        if (values.path && !values.paths) values.paths = toPaths(values.path);
        delete values.path;
        if (!values.paths) values.paths = new MVCArray([]);
      }
      watchPaths(this);
      renderShape(this, false);
    }
    inherits(Shape, MVCObject);
    Shape.prototype[HOOK] = shapeHook;
    Shape.prototype.setMap = function (m) { this.set('map', m); };
    Shape.prototype.getMap = function () { return this.get('map'); };
    Shape.prototype.setVisible = function (v) { this.set('visible', bool(v, true)); };
    Shape.prototype.getVisible = function () { return bool(this.get('visible'), true); };
    Shape.prototype.setEditable = function (v) { this.set('editable', bool(v, false)); };
    Shape.prototype.getEditable = function () { return bool(this.get('editable'), false); };
    Shape.prototype.setDraggable = function (v) { this.set('draggable', bool(v, false)); };
    Shape.prototype.getDraggable = function () { return bool(this.get('draggable'), false); };
    Shape.prototype.setOptions = function (o) {
      if (!o) return;
      var copy = {};
      for (var k in o) copy[k] = convert && convert[k] ? convert[k](o[k]) : o[k];
      this.setValues(copy);
    };
    for (var m in methods) Shape.prototype[m] = methods[m];
    maps[name] = Shape;
    return Shape;
  }

  defineShape('Polyline', 'polyline', { path: toPath }, {
    setPath: function (p) { this.set('path', toPath(p)); },
    getPath: function () { return this.get('path'); }
  });
  defineShape('Polygon', 'polygon', { paths: toPaths, path: toPaths }, {
    setPaths: function (p) { this.set('paths', toPaths(p)); },
    getPaths: function () { return this.get('paths'); },
    setPath: function (p) { this.set('paths', toPaths(p)); },
    getPath: function () { return this.get('paths') ? this.get('paths').getAt(0) : undefined; }
  });
  defineShape('Circle', 'circle', { center: toLatLng, radius: function (r) { return num(r, 0); } }, {
    setCenter: function (c) { this.set('center', toLatLng(c)); },
    getCenter: function () { return this.get('center'); },
    setRadius: function (r) { this.set('radius', num(r, 0)); },
    getRadius: function () { return this.get('radius'); },
    getBounds: function () {
      var c = this.get('center');
      if (!c) return null;
      var r = num(this.get('radius'), 0);
      var dLat = r / 111320, dLng = r / (111320 * Math.max(0.01, Math.cos(c.lat() * Math.PI / 180)));
      return new LatLngBounds(new LatLng(c.lat() - dLat, c.lng() - dLng), new LatLng(c.lat() + dLat, c.lng() + dLng));
    }
  });
  defineShape('Rectangle', 'rectangle', { bounds: toBounds }, {
    setBounds: function (b) { this.set('bounds', toBounds(b)); },
    getBounds: function () { return this.get('bounds'); }
  });
  maps.Polygon.prototype.setOptions = (function (base) {
    return function (o) {
      if (o && o.path && !o.paths) { o = L.extend({}, o); o.paths = o.path; delete o.path; }
      base.call(this, o);
    };
  })(maps.Polygon.prototype.setOptions);

  engine.drawnLatLngs = drawnLatLngs;
  engine.shapeGeometry = shapeGeometry;
})(window.google.maps.__modules);
