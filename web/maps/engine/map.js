/*
 * Orvista local maps engine: google.maps.Map on a Leaflet map: view, events, base layer, interaction, UI controls.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var nextId = engine.nextId, bool = engine.bool, num = engine.num, inherits = engine.inherits,
    later = engine.later, cancelLater = engine.cancelLater, privateStore = engine.privateStore,
    HOOK = engine.HOOK, TRIGGER_HOOK = engine.TRIGGER_HOOK, mvcState = engine.mvcState,
    MVCObject = engine.MVCObject, mirrorSet = engine.mirrorSet, isMirroring = engine.isMirroring,
    MVCArray = engine.MVCArray, wrapLng = engine.wrapLng, LatLng = engine.LatLng, toLatLng = engine.toLatLng,
    LatLngBounds = engine.LatLngBounds, toBounds = engine.toBounds, Point = engine.Point,
    ensureLeaflet = engine.ensureLeaflet, hasView = engine.hasView,
    watchView = engine.watchView, toL = engine.toL, fromL = engine.fromL, tileSetting = engine.tileSetting,
    tileAttribution = engine.tileAttribution, basemapLayer = engine.basemapLayer,
    basemapAttribution = engine.basemapAttribution, tileSourceLayer = engine.tileSourceLayer;

  var mapOf = privateStore();
  var allMaps = [];

  // Google's panes, bottom to top, and their stacking order among Leaflet's own
  // (tiles 200, vectors 400, markers 600, popups 700).
  var PANES = [
    ['mapPane', 250, false], ['overlayLayer', 410, false], ['overlayShadow', 500, false],
    ['markerLayer', 605, true], ['overlayImage', 610, false], ['floatShadow', 620, false],
    ['overlayMouseTarget', 630, true], ['floatPane', 710, true]
  ];

  var CONTROLS = {
    zoomControl: { on: true, position: 'TOP_LEFT', styles: true },
    mapTypeControl: { on: true, position: 'TOP_RIGHT', styles: true },
    streetViewControl: { on: true, position: 'TOP_LEFT' },
    panControl: { on: false, position: 'TOP_LEFT' },
    scaleControl: { on: false, position: 'BOTTOM_LEFT' },
    overviewMapControl: { on: false, position: null },
    rotateControl: { on: false, position: 'TOP_LEFT' },
    fullscreenControl: { on: false, position: 'TOP_RIGHT' },
    navigationControl: { on: false, position: 'TOP_LEFT', styles: true }
  };

  var CORNER = {
    TOP_LEFT: 'topleft', LEFT_TOP: 'topleft', LEFT: 'topleft', BLOCK_START_INLINE_START: 'topleft', INLINE_START_BLOCK_START: 'topleft',
    TOP_CENTER: 'topcenter', TOP: 'topcenter', BLOCK_START_INLINE_CENTER: 'topcenter',
    TOP_RIGHT: 'topright', RIGHT_TOP: 'topright', RIGHT: 'topright', BLOCK_START_INLINE_END: 'topright', INLINE_END_BLOCK_START: 'topright',
    LEFT_CENTER: 'leftcenter', INLINE_START_BLOCK_CENTER: 'leftcenter', CENTER: 'leftcenter',
    RIGHT_CENTER: 'rightcenter', INLINE_END_BLOCK_CENTER: 'rightcenter',
    BOTTOM_LEFT: 'bottomleft', LEFT_BOTTOM: 'bottomleft', BLOCK_END_INLINE_START: 'bottomleft', INLINE_START_BLOCK_END: 'bottomleft',
    BOTTOM_CENTER: 'bottomcenter', BOTTOM: 'bottomcenter', BLOCK_END_INLINE_CENTER: 'bottomcenter',
    BOTTOM_RIGHT: 'bottomright', RIGHT_BOTTOM: 'bottomright', BLOCK_END_INLINE_END: 'bottomright', INLINE_END_BLOCK_END: 'bottomright'
  };

  var MAP_TYPE_LABELS = { roadmap: 'Map', satellite: 'Satellite', hybrid: 'Hybrid', terrain: 'Terrain' };
  var MAP_TYPE_ORDER = ['roadmap', 'satellite', 'hybrid', 'terrain'];

  function GMap(div, opts) {
    if (!div || div.nodeType !== 1) throw new Error('google.maps.Map: the container is not an element');
    ensureLeaflet();
    opts = opts || {};
    var self = this;
    var st = mapOf(this);
    st.id = nextId();
    st.div = div;
    // A landmark for screen readers, unless the page named the map itself.
    if (!div.hasAttribute('role')) div.setAttribute('role', 'region');
    if (!div.hasAttribute('aria-label') && !div.hasAttribute('aria-labelledby')) div.setAttribute('aria-label', 'Map');
    st.applying = 0;
    st.overlays = [];      // markers, shapes, directions renderers on this map
    st.views = [];         // OverlayViews on this map
    st.layers = [];        // traffic, weather... layers on this map
    st.infoWindows = [];   // open info windows
    st.tilesLoaded = 0;
    st.baseLayers = {};
    st.controls = [];
    st.lastPointer = null;

    var values = mvcState(this).values;
    for (var k in opts) values[k] = opts[k];
    values.center = toLatLng(opts.center) || undefined;
    values.zoom = opts.zoom === undefined ? undefined : num(opts.zoom, undefined);
    values.mapTypeId = opts.mapTypeId || maps.MapTypeId.ROADMAP;

    div.classList.add('orvista-map');
    var lmap = st.leaflet = L.map(div, {
      zoomControl: false,
      attributionControl: false,
      zoomAnimation: false,
      fadeAnimation: false,
      markerZoomAnimation: false,
      boxZoom: false,
      minZoom: num(opts.minZoom, 0),
      maxZoom: num(opts.maxZoom, 21),
      doubleClickZoom: !bool(opts.disableDoubleClickZoom, false),
      scrollWheelZoom: bool(opts.scrollwheel, true),
      dragging: bool(opts.draggable, true),
      keyboard: bool(opts.keyboardShortcuts, true)
    });
    lmap.__orvistaMap = this;
    watchView(lmap);

    PANES.forEach(function (p) {
      var pane = lmap.createPane('gm-' + p[0]);
      pane.style.zIndex = String(p[1]);
      pane.classList.add('orvista-pane-' + p[0]);
      if (!p[2]) pane.style.pointerEvents = 'none';
    });
    // Google's positions include the middle of each side, Leaflet's only the corners.
    var controlBox = div.querySelector('.leaflet-control-container');
    st.corners = {};
    ['top left', 'top right', 'bottom left', 'bottom right'].forEach(function (sides) {
      st.corners[sides.replace(' ', '')] = controlBox.querySelector('.leaflet-' + sides.replace(' ', '.leaflet-'));
    });
    ['topcenter', 'bottomcenter', 'leftcenter', 'rightcenter'].forEach(function (name) {
      var corner = document.createElement('div');
      corner.className = 'orvista-corner orvista-corner-' + name;
      controlBox.appendChild(corner);
      st.corners[name] = corner;
      // Private: Leaflet has no public way to add a position; L.Control.addTo looks it up here.
      lmap._controlCorners[name] = corner;
    });

    this.controls = {};
    Object.keys(maps.ControlPosition).forEach(function (pos) {
      var list = self.controls[pos] = new MVCArray();
      event.addListener(list, 'insert_at', function () { renderCustomControls(self); });
      event.addListener(list, 'remove_at', function () { renderCustomControls(self); });
      event.addListener(list, 'set_at', function () { renderCustomControls(self); });
    });

    wireLeafletEvents(this);
    values.streetView = new engine.StreetViewPanorama(null, { __map: this });
    applyInteraction(this);
    updateBaseLayer(this);
    updateControls(this);
    if (values.backgroundColor) div.style.backgroundColor = values.backgroundColor;
    allMaps.push(this);
    applyView(this);
  }
  inherits(GMap, MVCObject);
  maps.Map = GMap;

  function wireLeafletEvents(map) {
    var st = mapOf(map), lmap = st.leaflet, div = st.div;
    var remember = function (e) { st.lastPointer = e.touches && e.touches[0] ? e.touches[0] : e; };
    ['mousedown', 'mousemove', 'mouseup', 'touchstart', 'touchmove'].forEach(function (n) {
      div.addEventListener(n, remember, { capture: true, passive: true });
    });

    lmap.on('zoom', function () {
      if (st.applying) return;
      var z = lmap.getZoom();
      if (z !== map.get('zoom')) mirrorSet(map, 'zoom', z);
    });
    lmap.on('move', function () {
      scheduleBoundsChanged(map);
      if (st.applying) return;
      var c = fromL(lmap.getCenter());
      var old = map.get('center');
      if (!old || !c.equals(old)) mirrorSet(map, 'center', c);
    });
    lmap.on('moveend', function () { scheduleIdle(map); engine.viewsMoved(map); });
    lmap.on('resize', function () { scheduleBoundsChanged(map); engine.redrawViews(map); });
    lmap.on('viewreset zoomend', function () { engine.redrawViews(map); });
    lmap.on('load', function () { engine.attachPendingViews(map); });

    var MOUSE = { click: 'click', dblclick: 'dblclick', contextmenu: 'rightclick', mousemove: 'mousemove',
      mouseover: 'mouseover', mouseout: 'mouseout', mousedown: 'mousedown', mouseup: 'mouseup' };
    Object.keys(MOUSE).forEach(function (lname) {
      lmap.on(lname, function (e) { event.trigger(map, MOUSE[lname], mouseEventFromLeaflet(e)); });
    });
    // Map drags carry the pointer as well, so that listeners reading clientX and
    // clientY of their argument get the place where the drag started or ended.
    ['dragstart', 'drag', 'dragend'].forEach(function (name) {
      lmap.on(name, function () { event.trigger(map, name, pointerEvent(map)); });
    });
  }

  function makeMouseEvent(latLng, pixel, dom) {
    dom = dom || {};
    return {
      latLng: latLng,
      pixel: pixel,
      domEvent: dom,
      clientX: dom.clientX, clientY: dom.clientY,
      pageX: dom.pageX, pageY: dom.pageY,
      screenX: dom.screenX, screenY: dom.screenY,
      button: dom.button,
      stop: function () { if (dom.stopPropagation) dom.stopPropagation(); }
    };
  }

  function mouseEventFromLeaflet(e) {
    var cp = e.containerPoint;
    return makeMouseEvent(e.latlng ? fromL(e.latlng) : null, cp ? new Point(cp.x, cp.y) : null, e.originalEvent);
  }

  function pointerEvent(map) {
    var st = mapOf(map), dom = st.lastPointer;
    if (!dom || !hasView(st.leaflet)) return makeMouseEvent(null, null, dom);
    var cp = st.leaflet.mouseEventToContainerPoint(dom);
    return makeMouseEvent(fromL(st.leaflet.containerPointToLatLng(cp)), new Point(cp.x, cp.y), dom);
  }

  function scheduleBoundsChanged(map) {
    var st = mapOf(map);
    if (st.boundsPending) return;
    st.boundsPending = true;
    Promise.resolve().then(function () {
      st.boundsPending = false;
      event.trigger(map, 'bounds_changed');
    });
  }

  function scheduleIdle(map) {
    var st = mapOf(map);
    cancelLater(st.idleTimer);
    st.idleTimer = later(function () { st.idleTimer = null; event.trigger(map, 'idle'); }, 0);
  }

  function fireTilesLoaded(map) {
    var st = mapOf(map);
    st.tilesLoaded++;
    cancelLater(st.tilesFallback);
    st.tilesFallback = null;
    event.trigger(map, 'tilesloaded');
  }

  function applyView(map) {
    var st = mapOf(map), lmap = st.leaflet;
    var center = map.get('center'), zoom = map.get('zoom');
    if (!center || zoom === undefined || zoom === null) return;
    var first = !hasView(lmap);
    st.applying++;
    try {
      lmap.setView(toL(center), zoom, { animate: false });
    } finally {
      st.applying--;
    }
    if (first) {
      scheduleIdle(map);
      // The first "tilesloaded" comes as soon as the view is ready when the map draws
      // its own background, and when the tile server has answered otherwise (with a
      // fallback in case it never does).
      if (st.usesTiles) st.tilesFallback = later(function () { if (!st.tilesLoaded) fireTilesLoaded(map); }, 8000);
      else later(function () { fireTilesLoaded(map); }, 0);
    }
  }

  function updateBaseLayer(map) {
    var st = mapOf(map), lmap = st.leaflet;
    var type = map.get('mapTypeId') || 'roadmap';
    st.div.setAttribute('data-orvista-maptype', type);
    var url = tileSetting(type);
    var key = (url ? 'tiles:' + url : 'basemap:') + type;
    if (st.baseKey === key) return;
    if (st.base) lmap.removeLayer(st.base);
    var layer = st.baseLayers[key];
    if (!layer) {
      if (url) {
        layer = tileSourceLayer(url);
      } else {
        layer = basemapLayer({ mapTypeId: type, maxZoom: 21 });
      }
      layer.__first = true;
      layer.on('load', function () {
        // The basemap's first drawing is covered by the "tilesloaded" of applyView.
        var skip = !url && layer.__first && !st.switchedBase;
        layer.__first = false;
        if (!skip && lmap.hasLayer(layer)) fireTilesLoaded(map);
      });
      st.baseLayers[key] = layer;
    }
    st.switchedBase = !!st.base;
    st.usesTiles = !!url;
    st.base = layer;
    st.baseKey = key;
    layer.addTo(lmap);
    updateBaseNote(map);
  }

  // The line that goes with the base layer, in the bottom-right corner whatever the
  // UI options say: the tiles' attribution, or the offline basemap's source.
  function updateBaseNote(map) {
    var st = mapOf(map), lmap = st.leaflet;
    var attribution = st.usesTiles ? tileAttribution() : basemapAttribution;
    if (st.baseNoteKey === attribution) return;
    st.baseNoteKey = attribution;
    if (st.baseNote) lmap.removeControl(st.baseNote);
    st.baseNote = null;
    if (attribution) {
      st.baseNote = L.control.attribution({ position: 'bottomright', prefix: false }).addAttribution(attribution);
      st.baseNote.addTo(lmap);
    }
  }

  function applyInteraction(map) {
    var st = mapOf(map), lmap = st.leaflet;
    var gesture = map.get('gestureHandling');
    var none = gesture === 'none';
    var toggle = function (handler, on) { if (handler) { if (on) handler.enable(); else handler.disable(); } };
    toggle(lmap.dragging, !none && bool(map.get('draggable'), true));
    toggle(lmap.scrollWheelZoom, !none && gesture !== 'cooperative' && bool(map.get('scrollwheel'), true));
    toggle(lmap.doubleClickZoom, !none && !bool(map.get('disableDoubleClickZoom'), false));
    toggle(lmap.keyboard, bool(map.get('keyboardShortcuts'), true));
    toggle(lmap.touchZoom, !none);
    var cursor = map.get('draggableCursor');
    st.div.style.cursor = cursor || '';
  }

  function controlsState(map) {
    var disableUI = bool(map.get('disableDefaultUI'), false);
    var out = {};
    Object.keys(CONTROLS).forEach(function (name) {
      var def = CONTROLS[name];
      var explicit = map.get(name);
      var options = map.get(name + 'Options') || {};
      var entry = {
        visible: explicit === undefined || explicit === null ? (def.on && !disableUI) : bool(explicit, false)
      };
      if (def.position) entry.position = options.position || def.position;
      if (def.styles) entry.style = options.style || 'DEFAULT';
      if (name === 'overviewMapControl') entry.opened = bool(options.opened, false);
      if (name === 'mapTypeControl') entry.mapTypeIds = options.mapTypeIds || MAP_TYPE_ORDER.slice();
      out[name] = entry;
    });
    return out;
  }

  function updateControls(map) {
    var st = mapOf(map), lmap = st.leaflet;
    st.controls.forEach(function (c) { lmap.removeControl(c); });
    st.controls = [];
    var state = controlsState(map);
    var add = function (control) { control.addTo(lmap); st.controls.push(control); };
    var corner = function (pos) { return CORNER[pos] || 'topleft'; };
    if (state.zoomControl.visible) {
      var zoom = L.control.zoom({ position: corner(state.zoomControl.position) });
      add(zoom);
      pressWithSpace(zoom.getContainer());
    }
    if (state.scaleControl.visible) add(L.control.scale({ position: corner(state.scaleControl.position) }));
    if (state.mapTypeControl.visible) add(mapTypeControl(map, state.mapTypeControl));
    if (state.panControl.visible) add(panControl(map, state.panControl));
  }

  // Leaflet's zoom buttons are links with the button role: Space presses them too,
  // as it presses a button.
  function pressWithSpace(box) {
    box.addEventListener('keydown', function (e) {
      if ((e.key === ' ' || e.key === 'Spacebar') && e.target.getAttribute('role') === 'button') {
        e.preventDefault();
        e.target.click();
      }
    });
  }

  function mapTypeControl(map, state) {
    var Control = L.Control.extend({
      onAdd: function () {
        var box = L.DomUtil.create('div', 'orvista-control orvista-maptype-control leaflet-bar');
        box.setAttribute('role', 'group');
        box.setAttribute('aria-label', 'Map type');
        L.DomEvent.disableClickPropagation(box);
        var current = map.getMapTypeId();
        var ids = state.mapTypeIds;
        if (state.style === 'DROPDOWN_MENU') {
          var select = L.DomUtil.create('select', '', box);
          select.setAttribute('aria-label', 'Map type');
          ids.forEach(function (id) {
            var o = L.DomUtil.create('option', '', select);
            o.value = id;
            o.textContent = MAP_TYPE_LABELS[id] || id;
            if (id === current) o.selected = true;
          });
          select.addEventListener('change', function () { map.setMapTypeId(select.value); });
        } else {
          ids.forEach(function (id) {
            var b = L.DomUtil.create('button', id === current ? 'orvista-active' : '', box);
            b.type = 'button';
            b.textContent = MAP_TYPE_LABELS[id] || id;
            b.setAttribute('data-maptype', id);
            b.setAttribute('aria-pressed', id === current ? 'true' : 'false');
            b.addEventListener('click', function () { map.setMapTypeId(id); });
          });
        }
        return box;
      }
    });
    return new Control({ position: CORNER[state.position] || 'topright' });
  }

  function panControl(map, state) {
    var Control = L.Control.extend({
      onAdd: function () {
        var box = L.DomUtil.create('div', 'orvista-control orvista-pan-control leaflet-bar');
        L.DomEvent.disableClickPropagation(box);
        box.setAttribute('role', 'group');
        box.setAttribute('aria-label', 'Pan');
        [['\u25B2', 0, -100, 'Pan up'], ['\u25C0', -100, 0, 'Pan left'], ['\u25B6', 100, 0, 'Pan right'],
          ['\u25BC', 0, 100, 'Pan down']].forEach(function (d) {
          var b = L.DomUtil.create('button', '', box);
          b.type = 'button';
          b.textContent = d[0];
          b.setAttribute('aria-label', d[3]);
          b.title = d[3];
          b.addEventListener('click', function () { map.panBy(d[1], d[2]); });
        });
        return box;
      }
    });
    return new Control({ position: CORNER[state.position] || 'topleft' });
  }

  function renderCustomControls(map) {
    var st = mapOf(map);
    (st.customControls || []).forEach(function (el) { if (el.parentNode) el.parentNode.removeChild(el); });
    st.customControls = [];
    Object.keys(map.controls).forEach(function (pos) {
      var corner = st.corners[CORNER[pos] || 'topleft'];
      map.controls[pos].forEach(function (el) {
        if (!el || !el.nodeType) return;
        el.classList.add('leaflet-control', 'orvista-custom-control');
        L.DomEvent.disableClickPropagation(el);
        corner.appendChild(el);
        st.customControls.push(el);
      });
    });
  }

  var INTERACTION_KEYS = { draggable: 1, scrollwheel: 1, disableDoubleClickZoom: 1, keyboardShortcuts: 1,
    gestureHandling: 1, draggableCursor: 1 };

  GMap.prototype[HOOK] = function (key) {
    var st = mapOf(this);
    if (!st.leaflet || isMirroring(this, key)) return;
    if (key === 'center' || key === 'zoom') applyView(this);
    else if (key === 'mapTypeId') { updateBaseLayer(this); updateControls(this); }
    else if (INTERACTION_KEYS[key]) applyInteraction(this);
    else if (key === 'minZoom') st.leaflet.setMinZoom(num(this.get('minZoom'), 0));
    else if (key === 'maxZoom') st.leaflet.setMaxZoom(num(this.get('maxZoom'), 21));
    else if (key === 'backgroundColor') st.div.style.backgroundColor = this.get('backgroundColor') || '';
    else if (key === 'orvistaMarkerClusters') engine.markerClustersChanged(this);
    else if (key === 'disableDefaultUI' || CONTROLS[key] || CONTROLS[key.replace(/Options$/, '')]) updateControls(this);
  };
  GMap.prototype[TRIGGER_HOOK] = function (eventName) {
    if (eventName === 'resize') mapOf(this).leaflet.invalidateSize(false);
  };

  GMap.prototype.getDiv = function () { return mapOf(this).div; };
  GMap.prototype.getCenter = function () { return this.get('center'); };
  GMap.prototype.setCenter = function (c) {
    var ll = toLatLng(c);
    if (!ll) throw new Error('google.maps.Map.setCenter: not a LatLng or LatLngLiteral');
    this.set('center', ll);
  };
  GMap.prototype.getZoom = function () { return this.get('zoom'); };
  GMap.prototype.setZoom = function (z) {
    var n = num(z, NaN);
    if (!isFinite(n)) throw new Error('google.maps.Map.setZoom: not a number: ' + z);
    var lmap = mapOf(this).leaflet;
    n = Math.max(lmap.getMinZoom(), Math.min(lmap.getMaxZoom(), n));
    if (n === this.get('zoom')) return;
    this.set('zoom', n);
  };
  GMap.prototype.getMapTypeId = function () { return this.get('mapTypeId'); };
  GMap.prototype.setMapTypeId = function (id) { if (id !== this.get('mapTypeId')) this.set('mapTypeId', id); };
  GMap.prototype.getHeading = function () { return this.get('heading') || 0; };
  GMap.prototype.setHeading = function (h) { this.set('heading', num(h, 0)); };
  GMap.prototype.getTilt = function () { return this.get('tilt') || 0; };
  GMap.prototype.setTilt = function (t) { this.set('tilt', num(t, 0)); };
  GMap.prototype.getStreetView = function () { return this.get('streetView'); };
  GMap.prototype.setStreetView = function (p) { this.set('streetView', p); };
  GMap.prototype.getBounds = function () {
    var lmap = mapOf(this).leaflet;
    if (!hasView(lmap)) return undefined;
    var b = lmap.getBounds();
    var west = b.getWest(), east = b.getEast();
    if (east - west >= 360) { west = -180; east = 180; } else { west = wrapLng(west); east = wrapLng(east); if (east === -180) east = 180; }
    return new LatLngBounds(new LatLng(b.getSouth(), west), new LatLng(b.getNorth(), east));
  };
  GMap.prototype.panTo = function (c) {
    var ll = toLatLng(c);
    if (!ll) throw new Error('google.maps.Map.panTo: not a LatLng or LatLngLiteral');
    var lmap = mapOf(this).leaflet;
    if (!hasView(lmap)) { this.setCenter(ll); return; }
    lmap.panTo(toL(ll));
  };
  GMap.prototype.panBy = function (x, y) {
    var lmap = mapOf(this).leaflet;
    if (hasView(lmap)) lmap.panBy([num(x, 0), num(y, 0)]);
  };
  GMap.prototype.fitBounds = function (bounds, padding) {
    var b = toBounds(bounds);
    if (!b || b.isEmpty()) return;
    var lmap = mapOf(this).leaflet;
    var pad = typeof padding === 'number' ? padding : 0;
    var sw = b.getSouthWest(), ne = b.getNorthEast();
    var east = ne.lng() < sw.lng() ? ne.lng() + 360 : ne.lng();
    var lb = L.latLngBounds([sw.lat(), sw.lng()], [ne.lat(), east]);
    if (!hasView(lmap)) {
      // No view yet: take the centre and zoom that the bounds need.
      var zoom = lmap.getBoundsZoom(lb, false, L.point(pad, pad));
      this.set('zoom', isFinite(zoom) ? zoom : 0);
      this.set('center', fromL(lb.getCenter()));
      return;
    }
    lmap.fitBounds(lb, { padding: [pad, pad], animate: false });
  };
  GMap.prototype.panToBounds = function (bounds) {
    var b = toBounds(bounds);
    if (b && !b.isEmpty()) this.panTo(b.getCenter());
  };
  GMap.prototype.getProjection = function () { return worldProjection; };

  // Web Mercator world coordinates on a 256 x 256 square.
  var worldProjection = {
    fromLatLngToPoint: function (ll) {
      ll = toLatLng(ll);
      var siny = Math.min(Math.max(Math.sin(ll.lat() * Math.PI / 180), -0.9999), 0.9999);
      return new Point(256 * (0.5 + ll.lng() / 360), 256 * (0.5 - Math.log((1 + siny) / (1 - siny)) / (4 * Math.PI)));
    },
    fromPointToLatLng: function (p, noWrap) {
      var lng = (p.x / 256 - 0.5) * 360;
      var n = Math.PI - 2 * Math.PI * p.y / 256;
      var lat = 180 / Math.PI * Math.atan(0.5 * (Math.exp(n) - Math.exp(-n)));
      return new LatLng(lat, lng, noWrap);
    }
  };

  engine.mapOf = mapOf;
  engine.allMaps = allMaps;
  engine.PANES = PANES;
  engine.CONTROLS = CONTROLS;
  engine.GMap = GMap;
  engine.makeMouseEvent = makeMouseEvent;
  engine.controlsState = controlsState;
})(window.google.maps.__modules);
