/*
 * Orvista local maps engine: google.maps.__engine for tests, importLibrary, the loader callback.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var loaderInfo = engine.loaderInfo;
  var bool = engine.bool, num = engine.num, pendingCount = engine.pendingCount, later = engine.later,
    mvcState = engine.mvcState, MVCObject = engine.MVCObject, MVCArray = engine.MVCArray,
    LatLng = engine.LatLng, LatLngBounds = engine.LatLngBounds, toBounds = engine.toBounds,
    Point = engine.Point, Size = engine.Size, SYMBOL_NAMES = engine.SYMBOL_NAMES,
    leafletBase = engine.leafletBase, tileSetting = engine.tileSetting, mapOf = engine.mapOf,
    allMaps = engine.allMaps, CONTROLS = engine.CONTROLS, GMap = engine.GMap,
    controlsState = engine.controlsState, overlayOf = engine.overlayOf,
    infoWindowPosition = engine.infoWindowPosition, viewOf = engine.viewOf, L_extend = engine.L_extend,
    requestLog = engine.requestLog;

  function refOf(v) {
    if (v instanceof GMap) return { ref: 'map', id: mapOf(v).id };
    var os = overlayOf(v);
    if (os.kind) return { ref: os.kind, id: os.id };
    var vs = viewOf(v);
    if (vs.id) return { ref: 'overlay', id: vs.id };
    return null;
  }

  // A JSON-friendly copy of a value: coordinates as {lat, lng}, engine objects as
  // references, DOM nodes as their outer HTML (cut at 2000 characters).
  function plain(v, depth) {
    if (v === null || v === undefined || typeof v === 'number' || typeof v === 'string' || typeof v === 'boolean') return v;
    if (typeof v === 'function') return undefined;
    if (v instanceof LatLng) return { lat: v.lat(), lng: v.lng() };
    if (v instanceof LatLngBounds) return v.isEmpty() ? null : v.toJSON();
    if (v instanceof Point) return { x: v.x, y: v.y };
    if (v instanceof Size) return { width: v.width, height: v.height };
    if (v instanceof MVCArray) return v.getArray().map(function (x) { return plain(x, depth + 1); });
    if (v.nodeType) return v.outerHTML !== undefined ? String(v.outerHTML).slice(0, 2000) : String(v.textContent || '');
    if (v instanceof MVCObject) return refOf(v) || {};
    if (depth > 5) return undefined;
    if (Array.isArray(v)) return v.map(function (x) { return plain(x, depth + 1); });
    var out = {};
    Object.keys(v).forEach(function (k) {
      var p = plain(v[k], depth + 1);
      if (p !== undefined) out[k] = p;
    });
    return out;
  }

  function valuesOf(obj, skip) {
    var s = mvcState(obj), out = {};
    var keys = Object.keys(s.values).concat(Object.keys(s.bindings));
    keys.forEach(function (k) {
      if (skip && skip[k]) return;
      var p = plain(obj.get(k), 0);
      if (p !== undefined) out[k] = p;
    });
    return out;
  }

  function symbolName(path) { return typeof path === 'number' ? SYMBOL_NAMES[path] : path; }

  function overlaySnapshot(o) {
    var st = overlayOf(o), kind = st.kind;
    var base = { kind: kind, id: st.id };
    var common = function () {
      base.visible = bool(o.get('visible'), true);
      base.clickable = bool(o.get('clickable'), true);
      base.zIndex = o.get('zIndex') === undefined ? null : o.get('zIndex');
    };
    if (kind === 'marker') {
      common();
      var icon = o.get('icon');
      L_extend(base, {
        position: plain(o.get('position'), 0), title: o.get('title') === undefined ? '' : o.get('title'),
        draggable: bool(o.get('draggable'), false), flat: bool(o.get('flat'), false),
        icon: icon && typeof icon === 'object' ? L_extend(plain(icon, 0), icon.path !== undefined ? { path: symbolName(icon.path) } : {}) : (icon || null),
        animation: o.get('animation') || null, opacity: num(o.get('opacity'), 1),
        label: plain(o.get('label'), 0) || null, drawn: !!st.lmarker || st.canvasIndex !== undefined
      });
    } else if (kind === 'directions') {
      var d = o.get('directions');
      L_extend(base, { routes: d && d.routes ? d.routes.length : 0, routeIndex: num(o.get('routeIndex'), 0),
        panel: !!o.get('panel'), drawn: (st.drawn || []).length > 0 });
    } else {
      common();
      L_extend(base, {
        strokeColor: o.get('strokeColor') || '#000000', strokeOpacity: num(o.get('strokeOpacity'), 1),
        strokeWeight: num(o.get('strokeWeight'), 3),
        editable: bool(o.get('editable'), false), drawn: !!st.lshape
      });
      if (kind !== 'polyline') {
        base.fillColor = o.get('fillColor') || '#000000';
        base.fillOpacity = num(o.get('fillOpacity'), 0.3);
      }
      if (kind === 'polyline') {
        base.path = plain(o.get('path'), 0);
        base.geodesic = bool(o.get('geodesic'), false);
        base.icons = (o.get('icons') || []).map(function (e) {
          var p = plain(e, 0) || {};
          if (e && e.icon) p.icon = L_extend(plain(e.icon, 0), { path: symbolName(e.icon.path) });
          return p;
        });
        base.symbolsDrawn = st.symbolBox && st.symbolBox.parentNode ? st.symbolBox.childNodes.length : 0;
      } else if (kind === 'polygon') {
        base.paths = plain(o.get('paths'), 0);
        base.geodesic = bool(o.get('geodesic'), false);
      } else if (kind === 'circle') {
        base.center = plain(o.get('center'), 0);
        base.radius = num(o.get('radius'), 0);
      } else if (kind === 'rectangle') {
        base.bounds = plain(toBounds(o.get('bounds')), 0);
      }
    }
    return base;
  }

  function viewSnapshot(v) {
    var st = viewOf(v);
    return { kind: 'overlay', id: st.id, added: !!st.added, draws: st.draws || 0, values: valuesOf(v, { map: 1 }) };
  }

  function mapSnapshot(map) {
    var st = mapOf(map);
    var sv = map.get('streetView');
    var OWN = { center: 1, zoom: 1, mapTypeId: 1, streetView: 1 };
    Object.keys(CONTROLS).forEach(function (k) { OWN[k] = 1; OWN[k + 'Options'] = 1; });
    return {
      id: st.id,
      container: st.div.id || null,
      center: plain(map.get('center'), 0) || null,
      zoom: map.get('zoom') === undefined ? null : map.get('zoom'),
      mapTypeId: map.get('mapTypeId'),
      bounds: plain(map.getBounds(), 0) || null,
      options: valuesOf(map, OWN),
      controls: controlsState(map),
      layers: st.layers.map(function (l) { return { kind: overlayOf(l).kind, id: overlayOf(l).id, options: valuesOf(l, { map: 1 }) }; }),
      streetView: sv ? {
        visible: sv.getVisible(), position: plain(sv.getPosition(), 0) || null, pov: plain(sv.getPov(), 0),
        zoom: sv.getZoom(), pano: sv.getPano() || null
      } : null,
      overlays: st.overlays.map(overlaySnapshot).concat(st.views.map(viewSnapshot)),
      infoWindows: st.infoWindows.map(function (iw) {
        var is = overlayOf(iw), content = iw.get('content');
        return {
          id: is.id, open: !!is.popup,
          content: content && content.nodeType ? plain(content, 0) : (content === undefined || content === null ? '' : String(content)),
          position: plain(infoWindowPosition(iw), 0) || null,
          anchor: is.anchor ? refOf(is.anchor) : null
        };
      }),
      tilesLoaded: st.tilesLoaded,
      tiles: st.usesTiles ? tileSetting(map.get('mapTypeId')) : null
    };
  }

  function findMap(which) {
    if (which instanceof GMap) return which;
    for (var i = 0; i < allMaps.length; i++) {
      var st = mapOf(allMaps[i]);
      if (st.id === which || st.div === which || (typeof which === 'string' && st.div.id === which)) return allMaps[i];
    }
    return null;
  }

  function liveMaps() {
    return allMaps.filter(function (m) { return document.documentElement.contains(mapOf(m).div); });
  }

  maps.__engine = Object.freeze({
    name: 'orvista-local-maps-engine',
    loader: Object.freeze({ url: loaderInfo.url, mapsBase: loaderInfo.mapsBase, leafletBase: leafletBase,
      params: Object.freeze(L_extend({}, loaderInfo.params)),
      libraries: (loaderInfo.params.libraries || '').split(',').filter(Boolean),
      language: loaderInfo.params.language || null }),
    // Live google.maps.Map objects whose container is in the document.
    maps: function () { return liveMaps(); },
    // JSON-friendly state of every live map (or of one: a Map, its container
    // element or id, or its engine id), plus the log of service requests.
    snapshot: function (which) {
      if (which !== undefined) { var m = findMap(which); return m ? mapSnapshot(m) : null; }
      return { maps: liveMaps().map(mapSnapshot), requests: requestLog.map(function (r) { return L_extend({}, r); }) };
    },
    requests: function () { return requestLog.map(function (r) { return L_extend({}, r); }); },
    // The engine object behind a DOM element that it drew (data-orvista-id).
    idOf: function (obj) { var r = obj && refOf(obj); return r ? r.id : null; },
    // Resolves once no engine work (overlay onAdd, service answers, tilesloaded,
    // idle) is waiting to run.
    flush: function () {
      return new Promise(function (resolve) {
        (function poll() {
          if (pendingCount() <= 0) resolve(); else setTimeout(poll, 5);
        })();
      });
    }
  });

  maps.importLibrary = function () { return Promise.resolve(maps); };

  if (loaderInfo.params.callback) {
    later(function () {
      var fn = loaderInfo.params.callback.split('.').reduce(function (o, k) { return o && o[k]; }, window);
      if (typeof fn === 'function') fn();
    }, 0);
  }

  engine.plain = plain;
})(window.google.maps.__modules);
