/*
 * Orvista local maps engine.
 *
 * A stand-in for the part of the Maps JavaScript API (version 3) that Orvista pages
 * use, drawn with Leaflet. It keeps the API's object model (MVC objects with
 * get/set/bindTo/notify and <key>_changed events, google.maps.event), draws markers,
 * info windows, polylines (with symbols), polygons, circles, rectangles and custom
 * OverlayView content for real, keeps layers, UI controls and street view as state,
 * and answers the street view and directions services offline with a non-OK status.
 *
 * Tiles: with window.ORVISTA_TILE_URL (or the loader's "tiles" query parameter) set
 * to a URL template such as "http://127.0.0.1:8081/{z}/{x}/{y}.png" the map shows
 * those tiles; the value may also be an object keyed by map type id
 * ({roadmap: "...", satellite: "..."}). Without one it draws a light grid.
 *
 * Test introspection: google.maps.__engine (read-only views of the engine's state),
 * see the end of this file.
 */
(function () {
  'use strict';

  var L = window.L;
  var google = window.google = window.google || {};
  var maps = google.maps = google.maps || {};
  var loaderInfo = maps.__loaderInfo || { url: '', mapsBase: '', leafletBase: '/leaflet/', params: {} };
  delete maps.__loaderInfo;

  /* ------------------------------------------------------------------ helpers */

  var serial = 0;
  function nextId() { return ++serial; }

  function reportError(err) {
    if (typeof window.reportError === 'function') window.reportError(err);
    else setTimeout(function () { throw err; }, 0);
  }

  // Boolean option: accepts real booleans and the texts "true"/"false".
  function bool(value, fallback) {
    if (value === undefined || value === null) return fallback;
    if (value === 'false') return false;
    if (value === 'true') return true;
    return !!value;
  }

  function num(value, fallback) {
    if (value === undefined || value === null || value === '') return fallback;
    var n = typeof value === 'number' ? value : parseFloat(value);
    return isFinite(n) ? n : fallback;
  }

  function capitalize(key) { return key.charAt(0).toUpperCase() + key.slice(1); }

  function inherits(Child, Parent) {
    Child.prototype = Object.create(Parent.prototype);
    Child.prototype.constructor = Child;
  }

  // Engine work scheduled for later (overlay onAdd, service answers, tilesloaded);
  // __engine.flush() waits until none is pending.
  var pendingTasks = 0;
  var pendingTimers = new Set();
  function later(fn, delay) {
    var handle = setTimeout(function () {
      if (!pendingTimers.delete(handle)) return;
      pendingTasks--;
      try { fn(); } catch (err) { reportError(err); }
    }, delay || 0);
    pendingTimers.add(handle);
    pendingTasks++;
    return handle;
  }
  function cancelLater(handle) {
    if (handle && pendingTimers.delete(handle)) { clearTimeout(handle); pendingTasks--; }
  }

  // Per-object private state lives outside the objects, so that page classes whose
  // prototype is an instance of ours (Label.prototype = new google.maps.OverlayView)
  // never share state between their instances.
  function privateStore() {
    var store = new WeakMap();
    return function (obj, init) {
      var s = store.get(obj);
      if (!s) { s = init ? init() : {}; store.set(obj, s); }
      return s;
    };
  }

  /* ------------------------------------------------------------------- events */

  var listenersOf = privateStore();
  var HOOK = typeof Symbol === 'function' ? Symbol('orvista.changed') : '__orvistaChanged';
  var TRIGGER_HOOK = typeof Symbol === 'function' ? Symbol('orvista.trigger') : '__orvistaTrigger';

  function MapsEventListener(instance, eventName, handler, once) {
    this.instance = instance;
    this.eventName = eventName;
    this.handler = handler;
    this.once = once;
  }
  MapsEventListener.prototype.remove = function () {
    if (!this.instance) return;
    if (this.dom) {
      this.instance.removeEventListener(this.eventName, this.dom, this.capture);
    } else {
      var list = listenersOf(this.instance)[this.eventName];
      if (list) {
        var i = list.indexOf(this);
        if (i >= 0) list.splice(i, 1);
      }
    }
    this.instance = null;
  };

  var event = maps.event = {
    addListener: function (instance, eventName, handler) {
      if (!instance) throw new Error('google.maps.event.addListener: no instance');
      if (typeof handler !== 'function') throw new Error('google.maps.event.addListener: handler is not a function');
      var l = new MapsEventListener(instance, eventName, handler, false);
      var all = listenersOf(instance);
      (all[eventName] || (all[eventName] = [])).push(l);
      return l;
    },
    addListenerOnce: function (instance, eventName, handler) {
      var l = event.addListener(instance, eventName, handler);
      l.once = true;
      return l;
    },
    removeListener: function (listener) {
      if (listener && typeof listener.remove === 'function') listener.remove();
    },
    clearListeners: function (instance, eventName) {
      if (!instance) return;
      var list = (listenersOf(instance)[eventName] || []).slice();
      list.forEach(function (l) { l.remove(); });
    },
    clearInstanceListeners: function (instance) {
      if (!instance) return;
      var all = listenersOf(instance);
      Object.keys(all).forEach(function (name) { event.clearListeners(instance, name); });
    },
    hasListeners: function (instance, eventName) {
      return !!(instance && (listenersOf(instance)[eventName] || []).length);
    },
    // Calls the handlers in the order they were added, with `this` = instance. An
    // exception in one handler is reported as an uncaught error and does not stop
    // the others (nor the engine code that triggered the event).
    trigger: function (instance, eventName) {
      if (!instance) return;
      var args = Array.prototype.slice.call(arguments, 2);
      var list = (listenersOf(instance)[eventName] || []).slice();
      for (var i = 0; i < list.length; i++) {
        var l = list[i];
        if (!l.instance) continue;
        if (l.once) l.remove();
        try { l.handler.apply(instance, args); } catch (err) { reportError(err); }
      }
      if (typeof instance[TRIGGER_HOOK] === 'function') instance[TRIGGER_HOOK](eventName, args);
    },
    addDomListener: function (element, eventName, handler, capture) {
      var l = new MapsEventListener(element, eventName, handler, false);
      l.capture = !!capture;
      l.dom = function (e) {
        if (l.once) l.remove();
        return handler.call(element, e);
      };
      element.addEventListener(eventName, l.dom, l.capture);
      return l;
    },
    addDomListenerOnce: function (element, eventName, handler, capture) {
      var l = event.addDomListener(element, eventName, handler, capture);
      l.once = true;
      return l;
    }
  };

  /* --------------------------------------------------------------- MVC objects */

  var mvcOf = privateStore();
  function mvcState(obj) {
    return mvcOf(obj, function () { return { values: {}, bindings: {}, dependents: {} }; });
  }

  function MVCObject() {}
  MVCObject.prototype.get = function (key) {
    var b = mvcState(this).bindings[key];
    if (b) return b.target.get(b.targetKey);
    return mvcState(this).values[key];
  };
  MVCObject.prototype.set = function (key, value) {
    var b = mvcState(this).bindings[key];
    if (b) { b.target.set(b.targetKey, value); return; }
    mvcState(this).values[key] = value;
    this.notify(key);
  };
  // Runs the engine's own reaction, then the object's <key>_changed method (or
  // changed(key)), then the "<key lower case>_changed" event, then the same for
  // every object bound to this key.
  MVCObject.prototype.notify = function (key, depth) {
    depth = depth || 0;
    if (depth > 32) return;
    if (typeof this[HOOK] === 'function') {
      try { this[HOOK](key); } catch (err) { reportError(err); }
    }
    var method = this[key + '_changed'];
    try {
      if (typeof method === 'function') method.call(this);
      else if (typeof this.changed === 'function') this.changed(key);
    } catch (err) { reportError(err); }
    event.trigger(this, key.toLowerCase() + '_changed');
    var deps = (mvcState(this).dependents[key] || []).slice();
    for (var i = 0; i < deps.length; i++) MVCObject.prototype.notify.call(deps[i].obj, deps[i].key, depth + 1);
  };
  MVCObject.prototype.changed = function () {};
  MVCObject.prototype.bindTo = function (key, target, targetKey, noNotify) {
    targetKey = targetKey || key;
    this.unbind(key);
    mvcState(this).bindings[key] = { target: target, targetKey: targetKey };
    var deps = mvcState(target).dependents;
    (deps[targetKey] || (deps[targetKey] = [])).push({ obj: this, key: key });
    if (!noNotify) this.notify(key);
  };
  MVCObject.prototype.unbind = function (key) {
    var s = mvcState(this), b = s.bindings[key];
    if (!b) return;
    s.values[key] = b.target.get(b.targetKey);
    delete s.bindings[key];
    var deps = mvcState(b.target).dependents[b.targetKey] || [];
    for (var i = deps.length - 1; i >= 0; i--) {
      if (deps[i].obj === this && deps[i].key === key) deps.splice(i, 1);
    }
  };
  MVCObject.prototype.unbindAll = function () {
    var self = this;
    Object.keys(mvcState(this).bindings).forEach(function (k) { self.unbind(k); });
  };
  MVCObject.prototype.setValues = function (values) {
    if (!values) return;
    for (var key in values) {
      var setter = this['set' + capitalize(key)];
      if (typeof setter === 'function') setter.call(this, values[key]);
      else this.set(key, values[key]);
    }
  };
  MVCObject.prototype.setOptions = MVCObject.prototype.setValues;
  MVCObject.prototype.addListener = function (eventName, handler) {
    return event.addListener(this, eventName, handler);
  };
  // Sets a value without running the object's own reaction (used when the value
  // comes from what Leaflet already shows, such as a dragged marker's position).
  function mirrorSet(obj, key, value) {
    var s = mvcState(obj);
    s.mirroring = key;
    try { obj.set(key, value); } finally { s.mirroring = null; }
  }
  function isMirroring(obj, key) { return mvcState(obj).mirroring === key; }
  maps.MVCObject = MVCObject;

  function MVCArray(array) {
    mvcState(this).array = array ? Array.prototype.slice.call(array) : [];
    this.set('length', mvcState(this).array.length);
  }
  inherits(MVCArray, MVCObject);
  function arr(a) { return mvcState(a).array || (mvcState(a).array = []); }
  MVCArray.prototype.getArray = function () { return arr(this); };
  MVCArray.prototype.getLength = function () { return arr(this).length; };
  MVCArray.prototype.getAt = function (i) { return arr(this)[i]; };
  MVCArray.prototype.forEach = function (fn) { arr(this).slice().forEach(function (v, i) { fn(v, i); }); };
  MVCArray.prototype.setAt = function (i, v) {
    var a = arr(this);
    if (i >= a.length) { this.insertAt(i, v); return; }
    var old = a[i];
    a[i] = v;
    event.trigger(this, 'set_at', i, old);
  };
  MVCArray.prototype.insertAt = function (i, v) {
    arr(this).splice(i, 0, v);
    this.set('length', arr(this).length);
    event.trigger(this, 'insert_at', i);
  };
  MVCArray.prototype.removeAt = function (i) {
    var old = arr(this).splice(i, 1)[0];
    this.set('length', arr(this).length);
    event.trigger(this, 'remove_at', i, old);
    return old;
  };
  MVCArray.prototype.push = function (v) { this.insertAt(arr(this).length, v); return arr(this).length; };
  MVCArray.prototype.pop = function () { return this.removeAt(arr(this).length - 1); };
  MVCArray.prototype.clear = function () { while (arr(this).length) this.pop(); };
  maps.MVCArray = MVCArray;

  /* ----------------------------------------------------------------- geometry */

  function wrapLng(lng) {
    if (lng >= -180 && lng < 180) return lng;
    var w = ((lng + 180) % 360 + 360) % 360 - 180;
    return w;
  }

  function LatLng(lat, lng, noWrap) {
    if (lat && typeof lat === 'object') {
      var lit = lat;
      noWrap = lng;
      lat = typeof lit.lat === 'function' ? lit.lat() : lit.lat;
      lng = typeof lit.lng === 'function' ? lit.lng() : lit.lng;
    }
    lat = Number(lat);
    lng = Number(lng);
    if (!noWrap) {
      lat = Math.max(-90, Math.min(90, lat));
      lng = wrapLng(lng);
    }
    this.__lat = lat;
    this.__lng = lng;
  }
  LatLng.prototype.lat = function () { return this.__lat; };
  LatLng.prototype.lng = function () { return this.__lng; };
  LatLng.prototype.equals = function (o) {
    return !!o && Math.abs(this.__lat - o.lat()) <= 1e-9 && Math.abs(this.__lng - o.lng()) <= 1e-9;
  };
  LatLng.prototype.toString = function () { return '(' + this.__lat + ', ' + this.__lng + ')'; };
  LatLng.prototype.toUrlValue = function (precision) {
    var p = precision === undefined ? 6 : precision;
    return parseFloat(this.__lat.toFixed(p)) + ',' + parseFloat(this.__lng.toFixed(p));
  };
  LatLng.prototype.toJSON = function () { return { lat: this.__lat, lng: this.__lng }; };
  maps.LatLng = LatLng;

  function toLatLng(v) {
    if (v === undefined || v === null) return null;
    if (v instanceof LatLng) return v;
    if (typeof v === 'object' && (v.lat !== undefined) && (v.lng !== undefined)) return new LatLng(v);
    return null;
  }

  function LatLngBounds(sw, ne) {
    this.__empty = true;
    if (sw && !(sw instanceof LatLng) && typeof sw === 'object' && sw.north !== undefined) {
      var lit = sw;
      sw = new LatLng(lit.south, lit.west);
      ne = new LatLng(lit.north, lit.east);
    }
    sw = toLatLng(sw);
    ne = toLatLng(ne) || sw;
    if (sw) {
      this.__empty = false;
      this.__s = sw.lat(); this.__w = sw.lng();
      this.__n = ne.lat(); this.__e = ne.lng();
    }
  }
  LatLngBounds.prototype.isEmpty = function () { return this.__empty; };
  LatLngBounds.prototype.getSouthWest = function () { return this.__empty ? new LatLng(90, 180) : new LatLng(this.__s, this.__w); };
  LatLngBounds.prototype.getNorthEast = function () { return this.__empty ? new LatLng(-90, -180) : new LatLng(this.__n, this.__e); };
  LatLngBounds.prototype.crossesAntimeridian = function () { return !this.__empty && this.__w > this.__e; };
  LatLngBounds.prototype.getCenter = function () {
    var e = this.__e;
    if (this.crossesAntimeridian()) e += 360;
    return new LatLng((this.__s + this.__n) / 2, (this.__w + e) / 2);
  };
  LatLngBounds.prototype.toSpan = function () {
    if (this.__empty) return new LatLng(0, 0, true);
    var e = this.__e;
    if (this.crossesAntimeridian()) e += 360;
    return new LatLng(this.__n - this.__s, e - this.__w, true);
  };
  LatLngBounds.prototype.contains = function (p) {
    p = toLatLng(p);
    if (!p || this.__empty) return false;
    var lat = p.lat(), lng = p.lng();
    if (lat < this.__s || lat > this.__n) return false;
    if (this.crossesAntimeridian()) return lng >= this.__w || lng <= this.__e;
    return lng >= this.__w && lng <= this.__e;
  };
  LatLngBounds.prototype.extend = function (p) {
    p = toLatLng(p);
    if (!p) return this;
    if (this.__empty) {
      this.__empty = false;
      this.__s = this.__n = p.lat();
      this.__w = this.__e = p.lng();
      return this;
    }
    this.__s = Math.min(this.__s, p.lat());
    this.__n = Math.max(this.__n, p.lat());
    if (!this.contains(new LatLng(this.__s, p.lng()))) {
      // Grow on the side that needs the smaller step.
      var toWest = ((this.__w - p.lng()) % 360 + 360) % 360;
      var toEast = ((p.lng() - this.__e) % 360 + 360) % 360;
      if (toWest < toEast) this.__w = p.lng(); else this.__e = p.lng();
    }
    return this;
  };
  LatLngBounds.prototype.union = function (other) {
    if (!other || other.isEmpty()) return this;
    this.extend(other.getSouthWest());
    this.extend(other.getNorthEast());
    return this;
  };
  LatLngBounds.prototype.intersects = function (o) {
    if (!o || this.__empty || o.isEmpty()) return false;
    var a = this.toJSON(), b = o.toJSON();
    return !(b.south > a.north || b.north < a.south || b.west > a.east || b.east < a.west);
  };
  LatLngBounds.prototype.equals = function (o) {
    return !!o && this.getSouthWest().equals(o.getSouthWest()) && this.getNorthEast().equals(o.getNorthEast());
  };
  LatLngBounds.prototype.toJSON = function () {
    return { south: this.__s, west: this.__w, north: this.__n, east: this.__e };
  };
  LatLngBounds.prototype.toString = function () {
    return '(' + this.getSouthWest().toString() + ', ' + this.getNorthEast().toString() + ')';
  };
  LatLngBounds.prototype.toUrlValue = function (precision) {
    return this.getSouthWest().toUrlValue(precision) + ',' + this.getNorthEast().toUrlValue(precision);
  };
  maps.LatLngBounds = LatLngBounds;

  function toBounds(v) {
    if (!v) return null;
    if (v instanceof LatLngBounds) return v;
    if (typeof v === 'object' && v.north !== undefined) return new LatLngBounds(v);
    return null;
  }

  function Point(x, y) { this.x = x; this.y = y; }
  Point.prototype.equals = function (o) { return !!o && o.x === this.x && o.y === this.y; };
  Point.prototype.toString = function () { return '(' + this.x + ', ' + this.y + ')'; };
  maps.Point = Point;

  function Size(width, height, widthUnit, heightUnit) {
    this.width = width; this.height = height;
    this.__wu = widthUnit; this.__hu = heightUnit;
  }
  Size.prototype.equals = function (o) { return !!o && o.width === this.width && o.height === this.height; };
  Size.prototype.toString = function () { return '(' + this.width + ', ' + this.height + ')'; };
  maps.Size = Size;

  /* ---------------------------------------------------------------- constants */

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

  /* ------------------------------------------------------------- Leaflet glue */

  var leafletBase = loaderInfo.leafletBase;
  var GridBackground = null;

  function ensureLeaflet() {
    L = window.L;
    if (!L || !L.Map) {
      throw new Error('Orvista maps engine: Leaflet is not loaded (expected at ' + leafletBase + 'leaflet.js)');
    }
    if (GridBackground) return;
    L.Icon.Default.prototype.options.imagePath = leafletBase + 'images/';
    // Leaflet applies drag moves on the next animation frame and drops the pending
    // one on release, so a quick drag would end short of the pointer. Apply it first:
    // a dragged marker (or the map) ends where the pointer was released.
    // Leaflet also re-bases a drag on its first move, which loses that first step;
    // keep the press point instead, so the dragged thing stays under the pointer.
    var onMove = L.Draggable.prototype._onMove;
    if (typeof onMove === 'function') {
      L.Draggable.prototype._onMove = function (e) {
        var wasMoved = this._moved;
        onMove.call(this, e);
        if (!wasMoved && this._moved && this._newPos && this._startPos) {
          var offset = this._newPos.subtract(this._startPos);
          this._startPos = this._newPos;
          this._newPos = this._startPos.add(offset);
        }
      };
    }
    var finishDrag = L.Draggable.prototype.finishDrag;
    if (typeof finishDrag === 'function' && typeof L.Draggable.prototype._updatePosition === 'function') {
      L.Draggable.prototype.finishDrag = function () {
        if (this._moved && this._moving && this._newPos && this._element &&
            !this._newPos.equals(L.DomUtil.getPosition(this._element))) {
          L.Util.cancelAnimFrame(this._animRequest);
          this._updatePosition();
        }
        return finishDrag.apply(this, arguments);
      };
    }
    // The background drawn when no tile server is configured: one canvas per tile,
    // tinted by map type, with a light grid so that panning is visible.
    GridBackground = L.GridLayer.extend({
      createTile: function (coords) {
        var tile = document.createElement('canvas');
        var size = this.getTileSize();
        tile.width = size.x;
        tile.height = size.y;
        var c = tile.getContext('2d');
        var scheme = GRID_SCHEMES[this.options.mapTypeId] || GRID_SCHEMES.roadmap;
        c.fillStyle = scheme.fill;
        c.fillRect(0, 0, size.x, size.y);
        c.strokeStyle = scheme.minor;
        c.lineWidth = 1;
        for (var i = 64; i < size.x; i += 64) {
          c.beginPath(); c.moveTo(i + 0.5, 0); c.lineTo(i + 0.5, size.y); c.stroke();
          c.beginPath(); c.moveTo(0, i + 0.5); c.lineTo(size.x, i + 0.5); c.stroke();
        }
        c.strokeStyle = scheme.major;
        c.strokeRect(0.5, 0.5, size.x - 1, size.y - 1);
        c.fillStyle = scheme.text;
        c.font = '10px sans-serif';
        c.fillText(coords.z + '/' + coords.x + '/' + coords.y, 6, 14);
        return tile;
      }
    });
  }

  var GRID_SCHEMES = {
    roadmap: { fill: '#f4f2ee', minor: 'rgba(0,0,0,0.05)', major: 'rgba(0,0,0,0.12)', text: 'rgba(0,0,0,0.25)' },
    satellite: { fill: '#2f3b33', minor: 'rgba(255,255,255,0.06)', major: 'rgba(255,255,255,0.14)', text: 'rgba(255,255,255,0.3)' },
    hybrid: { fill: '#34403a', minor: 'rgba(255,255,160,0.10)', major: 'rgba(255,255,160,0.22)', text: 'rgba(255,255,255,0.35)' },
    terrain: { fill: '#e6ecd6', minor: 'rgba(60,80,20,0.07)', major: 'rgba(60,80,20,0.16)', text: 'rgba(0,0,0,0.25)' }
  };

  function toL(latLng) { return L.latLng(latLng.lat(), latLng.lng()); }
  function fromL(ll) { return new LatLng(ll.lat, ll.lng); }

  function tileSetting(mapTypeId) {
    var t = window.ORVISTA_TILE_URL !== undefined && window.ORVISTA_TILE_URL !== null ?
      window.ORVISTA_TILE_URL : loaderInfo.params.tiles;
    if (!t) return null;
    if (typeof t === 'string') return t;
    return t[mapTypeId] || t.roadmap || t['default'] || null;
  }

  /* ---------------------------------------------------------------------- Map */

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

    PANES.forEach(function (p) {
      var pane = lmap.createPane('gm-' + p[0]);
      pane.style.zIndex = String(p[1]);
      pane.classList.add('orvista-pane-' + p[0]);
      if (!p[2]) pane.style.pointerEvents = 'none';
    });
    ['topcenter', 'bottomcenter', 'leftcenter', 'rightcenter'].forEach(function (name) {
      var corner = document.createElement('div');
      corner.className = 'orvista-corner orvista-corner-' + name;
      lmap._controlContainer.appendChild(corner);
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
    values.streetView = new StreetViewPanorama(null, { __map: this });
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
    lmap.on('moveend', function () { scheduleIdle(map); });
    lmap.on('resize', function () { scheduleBoundsChanged(map); redrawViews(map); });
    lmap.on('viewreset zoomend', function () { redrawViews(map); });
    lmap.on('load', function () { attachPendingViews(map); });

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
    if (!dom || !st.leaflet._loaded) return makeMouseEvent(null, null, dom);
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
    var first = !lmap._loaded;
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
    var key = (url ? 'tiles:' + url : 'grid:') + type;
    if (st.baseKey === key) return;
    if (st.base) lmap.removeLayer(st.base);
    var layer = st.baseLayers[key];
    if (!layer) {
      if (url) {
        layer = L.tileLayer(url, { maxZoom: 21, maxNativeZoom: 19, attribution: window.ORVISTA_TILE_ATTRIBUTION || '' });
      } else {
        layer = new GridBackground({ mapTypeId: type, maxZoom: 21 });
      }
      layer.__first = true;
      layer.on('load', function () {
        // The grid's first drawing is covered by the "tilesloaded" of applyView.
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
    if (state.zoomControl.visible) add(L.control.zoom({ position: corner(state.zoomControl.position) }));
    if (state.scaleControl.visible) add(L.control.scale({ position: corner(state.scaleControl.position) }));
    if (state.mapTypeControl.visible) add(mapTypeControl(map, state.mapTypeControl));
    if (state.panControl.visible) add(panControl(map, state.panControl));
    if (window.ORVISTA_TILE_ATTRIBUTION && st.usesTiles) {
      add(L.control.attribution({ prefix: false }).addAttribution(window.ORVISTA_TILE_ATTRIBUTION));
    }
  }

  function mapTypeControl(map, state) {
    var Control = L.Control.extend({
      onAdd: function () {
        var box = L.DomUtil.create('div', 'orvista-control orvista-maptype-control leaflet-bar');
        L.DomEvent.disableClickPropagation(box);
        var current = map.getMapTypeId();
        var ids = state.mapTypeIds;
        if (state.style === 'DROPDOWN_MENU') {
          var select = L.DomUtil.create('select', '', box);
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
        [['\u25B2', 0, -100], ['\u25C0', -100, 0], ['\u25B6', 100, 0], ['\u25BC', 0, 100]].forEach(function (d) {
          var b = L.DomUtil.create('button', '', box);
          b.type = 'button';
          b.textContent = d[0];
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
      var corner = st.leaflet._controlCorners[CORNER[pos] || 'topleft'];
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
    if (!lmap._loaded) return undefined;
    var b = lmap.getBounds();
    var west = b.getWest(), east = b.getEast();
    if (east - west >= 360) { west = -180; east = 180; } else { west = wrapLng(west); east = wrapLng(east); if (east === -180) east = 180; }
    return new LatLngBounds(new LatLng(b.getSouth(), west), new LatLng(b.getNorth(), east));
  };
  GMap.prototype.panTo = function (c) {
    var ll = toLatLng(c);
    if (!ll) throw new Error('google.maps.Map.panTo: not a LatLng or LatLngLiteral');
    var lmap = mapOf(this).leaflet;
    if (!lmap._loaded) { this.setCenter(ll); return; }
    lmap.panTo(toL(ll));
  };
  GMap.prototype.panBy = function (x, y) {
    var lmap = mapOf(this).leaflet;
    if (lmap._loaded) lmap.panBy([num(x, 0), num(y, 0)]);
  };
  GMap.prototype.fitBounds = function (bounds, padding) {
    var b = toBounds(bounds);
    if (!b || b.isEmpty()) return;
    var lmap = mapOf(this).leaflet;
    var pad = typeof padding === 'number' ? padding : 0;
    var sw = b.getSouthWest(), ne = b.getNorthEast();
    var east = ne.lng() < sw.lng() ? ne.lng() + 360 : ne.lng();
    var lb = L.latLngBounds([sw.lat(), sw.lng()], [ne.lat(), east]);
    if (!lmap._loaded) {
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

  /* ------------------------------------------------------ StreetViewPanorama */

  var panoOf = privateStore();

  function StreetViewPanorama(container, opts) {
    opts = opts || {};
    var st = panoOf(this);
    st.map = opts.__map || null;
    st.container = container || null;
    var values = mvcState(this).values;
    values.visible = false;
    values.pov = { heading: 0, pitch: 0 };
    values.zoom = 1;
    values.enableCloseButton = true;
    for (var k in opts) if (k !== '__map') values[k] = opts[k];
    if (opts.position) values.position = toLatLng(opts.position);
    render(this);
  }
  inherits(StreetViewPanorama, MVCObject);
  maps.StreetViewPanorama = StreetViewPanorama;

  function render(pano) {
    var st = panoOf(pano);
    var host = st.container || (st.map && mapOf(st.map).div);
    if (!host) return;
    var visible = bool(pano.get('visible'), false);
    if (!visible) {
      if (st.panel && st.panel.parentNode) st.panel.parentNode.removeChild(st.panel);
      return;
    }
    if (!st.panel) {
      st.panel = document.createElement('div');
      st.panel.className = 'orvista-streetview';
      L && L.DomEvent && L.DomEvent.disableClickPropagation(st.panel);
      L && L.DomEvent && L.DomEvent.disableScrollPropagation(st.panel);
      st.text = document.createElement('div');
      st.text.className = 'orvista-streetview-text';
      st.panel.appendChild(st.text);
      st.close = document.createElement('button');
      st.close.type = 'button';
      st.close.className = 'orvista-streetview-close';
      st.close.textContent = '\u00D7';
      st.close.title = 'Close';
      st.close.addEventListener('click', function () {
        pano.setVisible(false);
        event.trigger(pano, 'closeclick');
      });
      st.panel.appendChild(st.close);
    }
    var p = pano.get('position'), pov = pano.get('pov') || {};
    st.text.textContent = 'Street View (no imagery offline)' +
      (p ? ' \u2014 ' + p.lat().toFixed(6) + ', ' + p.lng().toFixed(6) : '') +
      ' \u2014 heading ' + num(pov.heading, 0) + ', pitch ' + num(pov.pitch, 0) + ', zoom ' + num(pano.get('zoom'), 1);
    st.close.style.display = bool(pano.get('enableCloseButton'), true) ? '' : 'none';
    if (st.panel.parentNode !== host) host.appendChild(st.panel);
  }

  StreetViewPanorama.prototype[HOOK] = function () { render(this); };
  StreetViewPanorama.prototype.getPosition = function () { return this.get('position'); };
  StreetViewPanorama.prototype.setPosition = function (p) { this.set('position', toLatLng(p)); };
  StreetViewPanorama.prototype.getPov = function () { return this.get('pov'); };
  StreetViewPanorama.prototype.setPov = function (pov) {
    pov = pov || {};
    var value = { heading: num(pov.heading, 0), pitch: num(pov.pitch, 0) };
    if (pov.zoom !== undefined) value.zoom = num(pov.zoom, 1);
    this.set('pov', value);
    if (pov.zoom !== undefined) this.setZoom(pov.zoom);
  };
  StreetViewPanorama.prototype.getZoom = function () { return this.get('zoom'); };
  StreetViewPanorama.prototype.setZoom = function (z) { this.set('zoom', num(z, 1)); };
  StreetViewPanorama.prototype.getVisible = function () { return bool(this.get('visible'), false); };
  StreetViewPanorama.prototype.setVisible = function (v) { this.set('visible', bool(v, false)); };
  StreetViewPanorama.prototype.getPano = function () { return this.get('pano'); };
  StreetViewPanorama.prototype.setPano = function (id) { this.set('pano', id); };
  StreetViewPanorama.prototype.getLinks = function () { return this.get('links') || []; };
  StreetViewPanorama.prototype.getLocation = function () { return this.get('location') || null; };
  StreetViewPanorama.prototype.getStatus = function () { return maps.StreetViewStatus.ZERO_RESULTS; };
  StreetViewPanorama.prototype.getPhotographerPov = function () { return { heading: 0, pitch: 0 }; };
  StreetViewPanorama.prototype.setOptions = function (o) { this.setValues(o); };
  StreetViewPanorama.prototype.setMotionTracking = function (v) { this.set('motionTracking', bool(v, false)); };
  StreetViewPanorama.prototype.getMotionTracking = function () { return bool(this.get('motionTracking'), false); };

  /* ----------------------------------------------------------- overlay basics */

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
    if (!cp && dom && map && mapOf(map).leaflet._loaded) cp = mapOf(map).leaflet.mouseEventToContainerPoint(dom);
    var ll = latLng || (e && e.latlng ? fromL(e.latlng) : null);
    return makeMouseEvent(ll, cp ? new Point(cp.x, cp.y) : null, dom);
  }

  var LEAFLET_MOUSE = { click: 'click', dblclick: 'dblclick', contextmenu: 'rightclick', mousedown: 'mousedown',
    mouseup: 'mouseup', mouseover: 'mouseover', mouseout: 'mouseout' };

  /* ------------------------------------------------------------------ symbols */

  var SYMBOL_SHAPES = [
    null, // circle, drawn as <circle>
    'M 0,-1.5 L 1.5,1.5 L -1.5,1.5 Z',
    'M -1.5,1.5 L 0,-1.5 L 1.5,1.5',
    'M 0,1.5 L 1.5,-1.5 L -1.5,-1.5 Z',
    'M -1.5,-1.5 L 0,1.5 L 1.5,-1.5'
  ];
  var SVG_NS = 'http://www.w3.org/2000/svg';

  // One symbol as a zero-size SVG element whose drawing is centred on its origin.
  function symbolElement(symbol, defaults, rotation) {
    var scale = num(symbol.scale, defaults.scale);
    var strokeColor = symbol.strokeColor || defaults.strokeColor;
    var strokeOpacity = num(symbol.strokeOpacity, defaults.strokeOpacity);
    var strokeWeight = num(symbol.strokeWeight, defaults.strokeWeight || scale);
    var path = symbol.path;
    var closed = path === 0 || path === 1 || path === 3 || (typeof path === 'string' && /z\s*$/i.test(path));
    var fillColor = symbol.fillColor || defaults.fillColor || strokeColor;
    var fillOpacity = num(symbol.fillOpacity, defaults.fillOpacity !== undefined ? defaults.fillOpacity : (closed && path !== 0 ? strokeOpacity : 0));
    var svg = document.createElementNS(SVG_NS, 'svg');
    svg.setAttribute('class', 'orvista-symbol');
    svg.setAttribute('width', '1');
    svg.setAttribute('height', '1');
    var g = document.createElementNS(SVG_NS, 'g');
    var anchor = symbol.anchor || { x: 0, y: 0 };
    g.setAttribute('transform', 'rotate(' + rotation + ') scale(' + scale + ') translate(' + (-anchor.x) + ',' + (-anchor.y) + ')');
    var shape;
    if (path === 0) {
      shape = document.createElementNS(SVG_NS, 'circle');
      shape.setAttribute('r', '1');
    } else {
      shape = document.createElementNS(SVG_NS, 'path');
      shape.setAttribute('d', typeof path === 'number' ? (SYMBOL_SHAPES[path] || SYMBOL_SHAPES[1]) : String(path || ''));
    }
    shape.setAttribute('fill', fillColor);
    shape.setAttribute('fill-opacity', String(fillOpacity));
    shape.setAttribute('stroke', strokeColor);
    shape.setAttribute('stroke-opacity', String(strokeOpacity));
    shape.setAttribute('stroke-width', String(strokeWeight));
    shape.setAttribute('vector-effect', 'non-scaling-stroke');
    shape.setAttribute('stroke-linejoin', 'round');
    g.appendChild(shape);
    svg.appendChild(g);
    svg.setAttribute('data-symbol', typeof path === 'number' ? SYMBOL_NAMES[path] : 'path');
    return svg;
  }

  // Distance along a line: "50%", "20px" or a number of pixels.
  function lineDistance(value, total, fallback) {
    if (value === undefined || value === null || value === '') return fallback;
    var text = String(value).trim();
    var n = parseFloat(text);
    if (!isFinite(n)) return fallback;
    return /%$/.test(text) ? total * n / 100 : n;
  }

  function drawLineSymbols(poly, lmap, latlngs) {
    var st = overlayOf(poly);
    if (!st.symbolBox) {
      st.symbolBox = document.createElement('div');
      st.symbolBox.className = 'orvista-symbols';
      st.symbolBox.setAttribute('data-orvista-id', String(st.id));
    }
    var box = st.symbolBox;
    while (box.firstChild) box.removeChild(box.firstChild);
    var icons = poly.get('icons') || [];
    if (!icons.length || !latlngs.length) { if (box.parentNode) box.parentNode.removeChild(box); return; }
    var pane = lmap.getPane('gm-overlayLayer');
    if (box.parentNode !== pane) pane.appendChild(box);
    var pts = latlngs.map(function (ll) { return lmap.latLngToLayerPoint(ll); });
    var cum = [0];
    for (var i = 1; i < pts.length; i++) cum.push(cum[i - 1] + pts[i].distanceTo(pts[i - 1]));
    var total = cum[cum.length - 1];
    var defaults = {
      scale: num(poly.get('strokeWeight'), 3),
      strokeColor: poly.get('strokeColor') || '#000000',
      strokeOpacity: num(poly.get('strokeOpacity'), 1)
    };
    icons.forEach(function (entry) {
      if (!entry || !entry.icon) return;
      var offset = lineDistance(entry.offset, total, total);
      var repeat = lineDistance(entry.repeat, total, 0);
      var at = [];
      if (repeat > 0) {
        for (var d = offset; d <= total + 1e-6 && at.length < 1000; d += repeat) at.push(d);
      } else if (offset <= total + 1e-6) {
        at.push(offset);
      }
      at.forEach(function (d) {
        var k = 1;
        while (k < cum.length - 1 && cum[k] < d) k++;
        var a = pts[k - 1] || pts[0], b = pts[k] || pts[0];
        var seg = cum[k] - cum[k - 1];
        var t = seg > 0 ? (d - cum[k - 1]) / seg : 0;
        var x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
        var heading = Math.atan2(b.y - a.y, b.x - a.x) * 180 / Math.PI + 90;
        var rotation = num(entry.icon.rotation, 0) + (bool(entry.fixedRotation, false) ? 0 : heading);
        var svg = symbolElement(entry.icon, defaults, rotation);
        svg.style.left = x + 'px';
        svg.style.top = y + 'px';
        box.appendChild(svg);
      });
    });
  }

  /* ------------------------------------------------------------------- Marker */

  var DEFAULT_ICON_HEIGHT = 41;

  function Marker(opts) {
    initOverlay(this, 'marker', opts, { position: toLatLng });
    renderMarker(this, true);
  }
  inherits(Marker, MVCObject);
  maps.Marker = Marker;
  Marker.MAX_ZINDEX = 1000000;

  function markerIcon(marker) {
    var icon = marker.get('icon');
    var body = document.createElement('div');
    body.className = 'orvista-marker-body';
    var img;
    if (!icon) {
      body.classList.add('orvista-marker-default');
      var shadow = document.createElement('img');
      shadow.className = 'orvista-marker-shadow';
      shadow.src = leafletBase + 'images/marker-shadow.png';
      shadow.alt = '';
      body.appendChild(shadow);
      img = document.createElement('img');
      img.src = leafletBase + 'images/marker-icon.png';
    } else if (typeof icon === 'string' || icon.url) {
      body.classList.add('orvista-marker-image');
      img = document.createElement('img');
      img.src = typeof icon === 'string' ? icon : icon.url;
      var size = typeof icon === 'object' ? (icon.scaledSize || icon.size) : null;
      if (size) { img.style.width = size.width + 'px'; img.style.height = size.height + 'px'; }
      if (typeof icon === 'object' && icon.anchor) {
        img.style.transform = 'none';
        img.style.left = (-icon.anchor.x) + 'px';
        img.style.top = (-icon.anchor.y) + 'px';
      }
    } else if (icon.path !== undefined) {
      body.classList.add('orvista-marker-symbol');
      body.appendChild(symbolElement(icon, { scale: 1, strokeColor: '#000000', strokeOpacity: 1, fillColor: '#000000', fillOpacity: 0 },
        num(icon.rotation, 0)));
    }
    if (img) {
      img.className = 'orvista-marker-img';
      img.alt = '';
      img.draggable = false;
      body.appendChild(img);
    }
    var label = marker.get('label');
    if (label) {
      var span = document.createElement('span');
      span.className = 'orvista-marker-label';
      span.textContent = typeof label === 'string' ? label : (label.text || '');
      if (typeof label === 'object') {
        if (label.color) span.style.color = label.color;
        if (label.fontSize) span.style.fontSize = label.fontSize;
        if (label.fontFamily) span.style.fontFamily = label.fontFamily;
        if (label.fontWeight) span.style.fontWeight = label.fontWeight;
      }
      body.appendChild(span);
    }
    return L.divIcon({ className: 'orvista-marker', html: body, iconSize: [0, 0], iconAnchor: [0, 0] });
  }

  function markerIconHeight(marker) {
    var st = overlayOf(marker);
    var icon = marker.get('icon');
    if (!icon) return DEFAULT_ICON_HEIGHT;
    if (typeof icon === 'object' && (icon.scaledSize || icon.size)) return (icon.scaledSize || icon.size).height;
    var img = st.lmarker && st.lmarker._icon && st.lmarker._icon.querySelector('img');
    if (img && img.offsetHeight) return img.offsetHeight;
    return typeof icon === 'object' && icon.path !== undefined ? 4 * num(icon.scale, 1) : 32;
  }

  function applyMarkerAnimation(marker) {
    var st = overlayOf(marker);
    var body = st.lmarker && st.lmarker._icon && st.lmarker._icon.firstChild;
    if (!body) return;
    var anim = marker.get('animation');
    body.classList.remove('orvista-bounce', 'orvista-drop');
    if (anim === maps.Animation.BOUNCE) body.classList.add('orvista-bounce');
    else if (anim === maps.Animation.DROP && !st.dropped) {
      st.dropped = true;
      void body.offsetWidth;
      body.classList.add('orvista-drop');
      body.addEventListener('animationend', function () { body.classList.remove('orvista-drop'); }, { once: true });
    }
  }

  function markerZ(marker) {
    var z = num(marker.get('zIndex'), 0);
    return Math.max(-200000, Math.min(200000, z)) * 10000;
  }

  function renderMarker(marker, rebuild) {
    var st = overlayOf(marker);
    trackMap(marker, 'overlays');
    var lmap = leafletOf(st.map);
    var pos = marker.get('position');
    var show = !!(lmap && pos && bool(marker.get('visible'), true));
    if (st.lmarker && (rebuild || !show || st.lmap !== lmap)) {
      if (st.lmap) st.lmap.removeLayer(st.lmarker);
      st.lmarker = null;
    }
    if (!show || st.lmarker) return;
    var draggable = bool(marker.get('draggable'), false);
    var lm = st.lmarker = L.marker(toL(pos), {
      icon: markerIcon(marker),
      draggable: draggable,
      interactive: draggable || bool(marker.get('clickable'), true),
      zIndexOffset: markerZ(marker),
      opacity: num(marker.get('opacity'), 1),
      keyboard: false,
      autoPan: false
    });
    st.lmap = lmap;
    Object.keys(LEAFLET_MOUSE).forEach(function (name) {
      lm.on(name, function (e) { event.trigger(marker, LEAFLET_MOUSE[name], overlayMouseEvent(st.map, e, marker.get('position'))); });
    });
    lm.on('dragstart', function (e) {
      st.dragging = true;
      event.trigger(marker, 'dragstart', overlayMouseEvent(st.map, e, marker.get('position')));
    });
    lm.on('drag', function (e) {
      mirrorSet(marker, 'position', fromL(e.latlng || lm.getLatLng()));
      event.trigger(marker, 'drag', overlayMouseEvent(st.map, null, marker.get('position')));
    });
    lm.on('dragend', function () {
      st.dragging = false;
      mirrorSet(marker, 'position', fromL(lm.getLatLng()));
      event.trigger(marker, 'dragend', overlayMouseEvent(st.map, null, marker.get('position')));
    });
    lm.addTo(lmap);
    var el = lm._icon;
    el.setAttribute('data-orvista-id', String(st.id));
    var title = marker.get('title');
    if (title) el.title = title;
    var cursor = marker.get('cursor');
    if (cursor) el.style.cursor = cursor;
    applyMarkerAnimation(marker);
  }

  Marker.prototype[HOOK] = function (key) {
    var st = overlayOf(this);
    if (key === 'position') {
      if (isMirroring(this, 'position')) return;
      if (st.lmarker && this.get('position')) st.lmarker.setLatLng(toL(this.get('position')));
      else renderMarker(this, false);
    } else if (key === 'title') {
      if (st.lmarker && st.lmarker._icon) st.lmarker._icon.title = this.get('title') || '';
    } else if (key === 'animation') {
      if (this.get('animation') !== maps.Animation.DROP) st.dropped = false;
      applyMarkerAnimation(this);
    } else if (key === 'zIndex') {
      if (st.lmarker) st.lmarker.setZIndexOffset(markerZ(this));
    } else if (key === 'opacity') {
      if (st.lmarker) st.lmarker.setOpacity(num(this.get('opacity'), 1));
    } else if (key === 'map' || key === 'visible') {
      st.dropped = false;
      renderMarker(this, false);
    } else if (key === 'icon' || key === 'draggable' || key === 'clickable' || key === 'label' || key === 'cursor') {
      renderMarker(this, true);
    }
  };

  [['Position', toLatLng], ['Title'], ['Icon'], ['ZIndex', null, 'zIndex'], ['Visible'], ['Draggable'],
    ['Clickable'], ['Animation'], ['Opacity'], ['Label'], ['Cursor'], ['Shape'], ['Map']].forEach(function (p) {
    var key = p[2] || p[0].charAt(0).toLowerCase() + p[0].slice(1);
    var conv = p[1];
    Marker.prototype['set' + p[0]] = function (v) { this.set(key, conv ? conv(v) : v); };
    Marker.prototype['get' + p[0]] = function () { return this.get(key); };
  });
  Marker.prototype.getVisible = function () { return bool(this.get('visible'), true); };
  Marker.prototype.getDraggable = function () { return bool(this.get('draggable'), false); };
  Marker.prototype.getClickable = function () { return bool(this.get('clickable'), true); };
  Marker.prototype.getAnimation = function () { return this.get('animation') || null; };
  Marker.prototype.setOptions = function (o) { this.setValues(o); };

  /* --------------------------------------------------------------- InfoWindow */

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
    if (popup._container) popup._container.setAttribute('data-orvista-id', String(st.id));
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
    else if (key === 'zIndex' && st.popup._container) st.popup._container.style.zIndex = String(num(this.get('zIndex'), 0));
  };

  /* ------------------------------------------------- Polyline, Polygon, shapes */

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
    (st.handles || []).forEach(function (h) { if (h._map) h._map.removeLayer(h); });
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
    h._icon.setAttribute('data-orvista-handle', String(st.id));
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

  /* -------------------------------------------------------------- OverlayView */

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
  OverlayView.prototype[HOOK] = function (key) { if (key === 'map') viewMapChanged(this); };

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
      pendingTasks++;
      Promise.resolve().then(function () { pendingTasks--; attachView(view); });
    }
  }

  function attachView(view) {
    var st = viewOf(view);
    if (!st.map || st.added || !mapOf(st.map).leaflet._loaded) return;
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

  function attachPendingViews(map) { mapOf(map).views.slice().forEach(attachView); }

  function redrawViews(map) {
    var st = mapOf(map);
    st.views.slice().forEach(drawView);
    st.overlays.forEach(function (o) {
      var os = overlayOf(o);
      if (os.kind === 'polyline' && os.lshape) drawLineSymbols(o, st.leaflet, shapeGeometry(o));
    });
  }

  OverlayView.prototype.getPanes = function () {
    var st = viewOf(this);
    if (!st.added) return null;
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
        return ll && lmap._loaded ? pt(lmap.latLngToLayerPoint(toL(ll))) : null;
      },
      fromDivPixelToLatLng: function (p) {
        return p && lmap._loaded ? fromL(lmap.layerPointToLatLng(L.point(p.x, p.y))) : null;
      },
      fromLatLngToContainerPixel: function (ll) {
        ll = toLatLng(ll);
        return ll && lmap._loaded ? pt(lmap.latLngToContainerPoint(toL(ll))) : null;
      },
      fromContainerPixelToLatLng: function (p) {
        return p && lmap._loaded ? fromL(lmap.containerPointToLatLng(L.point(p.x, p.y))) : null;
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

  /* ------------------------------------------------------------------- layers */

  var LAYER_LABELS = { traffic: 'Traffic', bicycling: 'Bicycling', transit: 'Transit', panoramio: 'Panoramio',
    cloud: 'Clouds', weather: 'Weather', kml: 'KML' };

  function renderLayerBadge(map) {
    if (!map) return;
    var st = mapOf(map);
    if (!st.layerBadge) {
      st.layerBadge = document.createElement('div');
      st.layerBadge.className = 'orvista-layers';
    }
    var kinds = st.layers.map(function (l) { return overlayOf(l).kind; });
    st.layerBadge.textContent = kinds.map(function (k) { return LAYER_LABELS[k] || k; }).join(' \u00B7 ');
    st.layerBadge.setAttribute('data-layers', kinds.join(' '));
    if (kinds.length) { if (st.layerBadge.parentNode !== st.div) st.div.appendChild(st.layerBadge); }
    else if (st.layerBadge.parentNode) st.layerBadge.parentNode.removeChild(st.layerBadge);
  }

  function defineLayer(ns, name, kind, defaults, extra) {
    function Layer(opts) {
      initOverlay(this, kind, L_extend({}, defaults, opts || {}));
      if (this.get('map')) layerHook.call(this, 'map');
    }
    inherits(Layer, MVCObject);
    function layerHook(key) {
      if (key !== 'map') return;
      var old = overlayOf(this).map;
      if (trackMap(this, 'layers')) { renderLayerBadge(old); renderLayerBadge(overlayOf(this).map); }
    }
    Layer.prototype[HOOK] = layerHook;
    Layer.prototype.setMap = function (m) { this.set('map', m); };
    Layer.prototype.getMap = function () { return this.get('map'); };
    Layer.prototype.setOptions = function (o) { this.setValues(o); };
    for (var m in extra || {}) Layer.prototype[m] = extra[m];
    ns[name] = Layer;
  }

  function L_extend(target) {
    for (var i = 1; i < arguments.length; i++) for (var k in arguments[i]) target[k] = arguments[i][k];
    return target;
  }

  defineLayer(maps, 'TrafficLayer', 'traffic', {});
  defineLayer(maps, 'BicyclingLayer', 'bicycling', {});
  defineLayer(maps, 'TransitLayer', 'transit', {});
  defineLayer(maps.panoramio, 'PanoramioLayer', 'panoramio', {}, {
    setTag: function (t) { this.set('tag', t); }, getTag: function () { return this.get('tag'); },
    setUserId: function (u) { this.set('userId', u); }, getUserId: function () { return this.get('userId'); }
  });
  defineLayer(maps.weather, 'CloudLayer', 'cloud', {});
  defineLayer(maps.weather, 'WeatherLayer', 'weather', {
    temperatureUnits: 'CELSIUS', windSpeedUnits: 'KILOMETERS_PER_HOUR', labelColor: 'BLACK',
    suppressInfoWindows: false, clickable: true
  });

  /* ----------------------------------------------------------------- services */

  // No service is reachable from here: every request is logged and answered, after
  // the caller has returned, with the status that tells "nothing found".
  var requestLog = [];
  function logRequest(service, method, request, status) {
    requestLog.push({ service: service, method: method, request: plain(request, 0), status: status, time: Date.now() });
  }

  function answerLater(callback, args, failure) {
    if (typeof callback === 'function') {
      later(function () { callback.apply(null, args); }, 0);
      return undefined;
    }
    return new Promise(function (resolve, reject) {
      later(function () {
        var err = new Error(failure.message);
        err.code = failure.code;
        reject(err);
      }, 0);
    });
  }

  function StreetViewService() {}
  StreetViewService.prototype.getPanoramaByLocation = function (latLng, radius, callback) {
    var status = maps.StreetViewStatus.ZERO_RESULTS;
    logRequest('streetview', 'getPanoramaByLocation', { location: toLatLng(latLng), radius: radius }, status);
    return answerLater(callback, [null, status], { code: status, message: 'No street view panorama (offline engine)' });
  };
  StreetViewService.prototype.getPanoramaById = function (pano, callback) {
    var status = maps.StreetViewStatus.ZERO_RESULTS;
    logRequest('streetview', 'getPanoramaById', { pano: pano }, status);
    return answerLater(callback, [null, status], { code: status, message: 'No street view panorama (offline engine)' });
  };
  StreetViewService.prototype.getPanorama = function (request, callback) {
    var status = maps.StreetViewStatus.ZERO_RESULTS;
    logRequest('streetview', 'getPanorama', request, status);
    return answerLater(callback, [null, status], { code: status, message: 'No street view panorama (offline engine)' });
  };
  maps.StreetViewService = StreetViewService;

  function DirectionsService() {}
  DirectionsService.prototype.route = function (request, callback) {
    var status = maps.DirectionsStatus.ZERO_RESULTS;
    logRequest('directions', 'route', request, status);
    return answerLater(callback, [{ routes: [], geocoded_waypoints: [], request: request, status: status }, status],
      { code: status, message: 'No route (offline engine)' });
  };
  maps.DirectionsService = DirectionsService;

  function Geocoder() {}
  Geocoder.prototype.geocode = function (request, callback) {
    var status = maps.GeocoderStatus.ZERO_RESULTS;
    logRequest('geocoder', 'geocode', request, status);
    return answerLater(callback, [[], status], { code: status, message: 'No geocoding result (offline engine)' });
  };
  maps.Geocoder = Geocoder;

  /* ------------------------------------------------------- DirectionsRenderer */

  function DirectionsRenderer(opts) {
    initOverlay(this, 'directions', opts);
    if (this.get('map') || this.get('directions')) renderDirections(this, true);
  }
  inherits(DirectionsRenderer, MVCObject);
  maps.DirectionsRenderer = DirectionsRenderer;

  function routePath(route) {
    var path = route.overview_path;
    if (!path || !path.length) {
      path = [];
      (route.legs || []).forEach(function (leg) {
        (leg.steps || []).forEach(function (step) {
          (step.path || step.lat_lngs || [step.start_location, step.end_location]).forEach(function (p) { path.push(p); });
        });
      });
    }
    return path.map(toLatLng).filter(Boolean);
  }

  function renderDirections(r, fit) {
    var st = overlayOf(r);
    trackMap(r, 'overlays');
    (st.drawn || []).forEach(function (layer) { if (layer._map) layer._map.removeLayer(layer); });
    st.drawn = [];
    var result = r.get('directions');
    var route = result && result.routes && result.routes[num(r.get('routeIndex'), 0)];
    var lmap = leafletOf(st.map);
    if (lmap && route) {
      var path = routePath(route);
      var po = r.get('polylineOptions') || {};
      if (path.length) {
        var line = L.polyline(drawnLatLngs(path, false), {
          color: po.strokeColor || '#4a89f3', opacity: num(po.strokeOpacity, 0.8), weight: num(po.strokeWeight, 5),
          interactive: false, className: 'orvista-directions'
        }).addTo(lmap);
        st.drawn.push(line);
        if (!bool(r.get('suppressMarkers'), false)) {
          [path[0], path[path.length - 1]].forEach(function (p) {
            st.drawn.push(L.marker(toL(p), { interactive: false, keyboard: false }).addTo(lmap));
          });
        }
        if (fit && !bool(r.get('preserveViewport'), false)) {
          st.map.fitBounds(path.reduce(function (b, p) { return b.extend(p); }, new LatLngBounds()));
        }
      }
    }
    var panel = r.get('panel');
    if (panel && panel.nodeType) {
      panel.innerHTML = '';
      if (route) {
        var list = document.createElement('ol');
        list.className = 'orvista-directions-panel';
        (route.legs || []).forEach(function (leg) {
          (leg.steps || []).forEach(function (step) {
            var li = document.createElement('li');
            li.innerHTML = (step.instructions || '') + (step.distance && step.distance.text ? ' (' + step.distance.text + ')' : '');
            list.appendChild(li);
          });
        });
        panel.appendChild(list);
      }
    }
  }

  DirectionsRenderer.prototype[HOOK] = function (key) { renderDirections(this, key === 'directions'); };
  DirectionsRenderer.prototype.setMap = function (m) { this.set('map', m); };
  DirectionsRenderer.prototype.getMap = function () { return this.get('map'); };
  DirectionsRenderer.prototype.setDirections = function (d) { this.set('directions', d); };
  DirectionsRenderer.prototype.getDirections = function () { return this.get('directions'); };
  DirectionsRenderer.prototype.setPanel = function (p) { this.set('panel', p); };
  DirectionsRenderer.prototype.getPanel = function () { return this.get('panel'); };
  DirectionsRenderer.prototype.setRouteIndex = function (i) { this.set('routeIndex', i); };
  DirectionsRenderer.prototype.getRouteIndex = function () { return num(this.get('routeIndex'), 0); };
  DirectionsRenderer.prototype.setOptions = function (o) { this.setValues(o); };

  /* ---------------------------------------------------------- introspection */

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
        label: plain(o.get('label'), 0) || null, drawn: !!st.lmarker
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
          if (pendingTasks <= 0) resolve(); else setTimeout(poll, 5);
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
})();
