/*
 * Orvista local maps engine: the canvas that draws a map's plain markers.
 *
 * A map holds one MarkerCanvas in Leaflet's marker pane. It draws every marker that
 * it is given (default pin or image icon) in one canvas, in stacking order (zIndex,
 * then the lower one on top, as Leaflet stacks its markers), and only the markers
 * within the canvas, which covers the view and half a view around it so that a pan
 * shows drawn markers at once. It redraws on the next animation frame after a change
 * and after each move or zoom, never once per marker.
 *
 * One listener on the map's container hit-tests the pointer against what was drawn:
 * when it comes over an interactive marker, the marker is told (enter), so that it
 * can put a DOM marker over its drawing for the browser's own clicks, drags and
 * tooltip; when it leaves, the marker is told again (leave). A marker being dragged
 * is not drawn and suspends the hit test until the drag ends. The hooks (enter,
 * leave, stackOrder) come from the marker code that owns the drawing's markers.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var bool = engine.bool, num = engine.num, leafletBase = engine.leafletBase, hasView = engine.hasView,
    mapOf = engine.mapOf, overlayOf = engine.overlayOf;

  // How far the canvas reaches beyond the view, as a share of the view's size.
  var PADDING = 0.5;
  // Below every DOM marker of the pane, whatever its zIndex.
  var CANVAS_Z_INDEX = '-2147483647';

  var images = {};
  // One shared image per URL; markers waiting for it are drawn when it has loaded.
  function imageFor(url, onLoad) {
    var entry = images[url];
    if (!entry) {
      entry = images[url] = { img: new Image(), ready: false, waiting: new Set() };
      entry.img.onload = function () {
        entry.ready = true;
        var waiting = entry.waiting;
        entry.waiting = new Set();
        waiting.forEach(function (fn) { fn(); });
      };
      entry.img.src = url;
    }
    if (!entry.ready && onLoad) entry.waiting.add(onLoad);
    return entry;
  }

  // The pin that Leaflet's default icon shows, with its shadow: sizes and anchors of
  // the engine's stylesheet (.orvista-marker-default).
  var DEFAULT_PIN = { url: 'images/marker-icon.png', width: 25, height: 41, anchorX: 12, anchorY: 41 };
  var DEFAULT_SHADOW = { url: 'images/marker-shadow.png', width: 41, height: 41, anchorX: 12, anchorY: 41 };

  // The default pin drawn over its shadow in one image (one drawing per marker),
  // anchored where the pin's tip is; hit-tested over the pin alone, as the DOM marker.
  var pinSprite = null;
  function defaultPinSprite(onLoad) {
    if (pinSprite) return pinSprite;
    var pin = imageFor(leafletBase + DEFAULT_PIN.url, onLoad);
    var shadow = imageFor(leafletBase + DEFAULT_SHADOW.url, onLoad);
    if (!pin.ready || !shadow.ready) return null;
    var sprite = document.createElement('canvas');
    sprite.width = DEFAULT_SHADOW.width;
    sprite.height = DEFAULT_SHADOW.height;
    var c = sprite.getContext('2d');
    c.drawImage(shadow.img, 0, 0, DEFAULT_SHADOW.width, DEFAULT_SHADOW.height);
    c.drawImage(pin.img, DEFAULT_SHADOW.anchorX - DEFAULT_PIN.anchorX, DEFAULT_SHADOW.anchorY - DEFAULT_PIN.anchorY,
      DEFAULT_PIN.width, DEFAULT_PIN.height);
    pinSprite = { img: sprite, width: sprite.width, height: sprite.height, anchorX: DEFAULT_SHADOW.anchorX,
      anchorY: DEFAULT_SHADOW.anchorY, hitWidth: DEFAULT_PIN.width, hitHeight: DEFAULT_PIN.height };
    return pinSprite;
  }

  // Whether the canvas can draw this icon: none (the default pin) or an image.
  function canvasIcon(icon) {
    return !icon || typeof icon === 'string' || (typeof icon === 'object' && typeof icon.url === 'string');
  }

  // Size and anchor of an image icon, as the DOM marker shows it: its given (scaled)
  // size or the image's own, anchored at its given anchor or at its bottom centre.
  function imageBox(icon, img) {
    var size = typeof icon === 'object' ? (icon.scaledSize || icon.size) : null;
    var width = size ? size.width : img.naturalWidth;
    var height = size ? size.height : img.naturalHeight;
    var anchor = typeof icon === 'object' && icon.anchor ? icon.anchor : { x: width / 2, y: height };
    return { width: width, height: height, anchorX: anchor.x, anchorY: anchor.y, hitWidth: width, hitHeight: height };
  }

  // Made on first use, so that this script loads even where Leaflet is missing.
  var MarkerCanvas = null;
  var markerCanvasMembers = {
    initialize: function (map, hooks) {
      this.map = map;
      this.hooks = hooks;
      this.items = [];
      this.drawn = [];
      this.boxes = new Float64Array(0);
      this.hovered = null;
      this.dragging = null;
      this.frame = null;
      var self = this;
      this.redrawSoon = function () { self.scheduleRedraw(); };
      this.onPointerMove = function (e) { self.pointerMoved(e); };
      this.onPointerOut = function (e) {
        if (e.relatedTarget && self.lmap.getContainer().contains(e.relatedTarget)) return;
        self.pointer = null;
        self.setHovered(null, e);
      };
    },

    onAdd: function (lmap) {
      this.lmap = lmap;
      defaultPinSprite(this.redrawSoon); // loading now, ready when the first markers come
      this.canvas = L.DomUtil.create('canvas', 'orvista-marker-canvas', lmap.getPane('markerPane'));
      this.canvas.style.zIndex = CANVAS_Z_INDEX;
      this.canvas.style.pointerEvents = 'none';
      this.canvas.style.position = 'absolute';
      var container = lmap.getContainer();
      container.addEventListener('mousemove', this.onPointerMove, { passive: true });
      container.addEventListener('mouseout', this.onPointerOut, { passive: true });
      this.scheduleRedraw();
    },

    onRemove: function (lmap) {
      var container = lmap.getContainer();
      container.removeEventListener('mousemove', this.onPointerMove);
      container.removeEventListener('mouseout', this.onPointerOut);
      L.DomUtil.remove(this.canvas);
      if (this.frame) L.Util.cancelAnimFrame(this.frame);
      this.frame = null;
    },

    getEvents: function () {
      return { moveend: this.redrawNow, zoomend: this.redrawNow, viewreset: this.redrawNow, resize: this.redrawNow };
    },

    // Adds the marker, or takes in its changed position, icon, zIndex or opacity.
    put: function (marker) {
      var st = overlayOf(marker);
      if (st.canvasIndex === undefined) {
        st.canvasIndex = this.items.length;
        this.items.push(marker);
      }
      var pos = marker.get('position');
      var world = this.lmap.project(L.latLng(pos.lat(), pos.lng()), 0);
      st.canvasX = world.x;
      st.canvasY = world.y;
      st.canvasZ = this.hooks.stackOrder(marker);
      st.canvasAlpha = Math.max(0, Math.min(1, num(marker.get('opacity'), 1)));
      st.canvasIcon = this.iconBox(marker);
      this.scheduleRedraw();
    },

    remove: function (marker) {
      var st = overlayOf(marker);
      var i = st.canvasIndex;
      if (i === undefined) return;
      var last = this.items.pop();
      if (last !== marker) {
        this.items[i] = last;
        overlayOf(last).canvasIndex = i;
      }
      st.canvasIndex = undefined;
      if (this.hovered === marker) this.hovered = null;
      this.scheduleRedraw();
    },

    has: function (marker) { return overlayOf(marker).canvasIndex !== undefined; },

    // A drag of this marker starts (it is not drawn meanwhile) or ends (null).
    setDragging: function (marker) {
      this.dragging = marker;
      this.redrawNow();
    },

    // The drawn size of a marker's icon, once known.
    iconHeight: function (marker) {
      var box = this.iconBox(marker);
      return box ? box.height : null;
    },

    scheduleRedraw: function () {
      if (this.frame || !this.lmap) return;
      var self = this;
      this.frame = L.Util.requestAnimFrame(function () { self.frame = null; self.redraw(); });
    },

    redrawNow: function () {
      if (this.frame) L.Util.cancelAnimFrame(this.frame);
      this.frame = null;
      this.redraw();
    },

    // What a marker's icon draws: an image (for the default pin, one made of the pin
    // over its shadow) with its size and anchor; null until its image has loaded,
    // when the markers that wait for it are taken in again.
    iconBox: function (marker) {
      var icon = marker.get('icon');
      var self = this;
      var retake = function () { if (self.has(marker)) self.put(marker); };
      if (!icon) return defaultPinSprite(retake);
      var entry = imageFor(typeof icon === 'string' ? icon : icon.url, retake);
      if (!entry.ready) return null;
      var box = imageBox(icon, entry.img);
      box.img = entry.img;
      return box;
    },

    redraw: function () {
      var lmap = this.lmap;
      if (!lmap || !hasView(lmap)) return;
      var size = lmap.getSize();
      var padX = Math.round(size.x * PADDING), padY = Math.round(size.y * PADDING);
      var width = size.x + 2 * padX, height = size.y + 2 * padY;
      var topLeft = lmap.containerPointToLayerPoint([-padX, -padY]).round();
      L.DomUtil.setPosition(this.canvas, topLeft);
      var ratio = window.devicePixelRatio || 1;
      if (this.canvas.width !== Math.round(width * ratio) || this.canvas.height !== Math.round(height * ratio)) {
        this.canvas.width = Math.round(width * ratio);
        this.canvas.height = Math.round(height * ratio);
        this.canvas.style.width = width + 'px';
        this.canvas.style.height = height + 'px';
      }
      var c = this.canvas.getContext('2d');
      c.setTransform(ratio, 0, 0, ratio, 0, 0);
      c.clearRect(0, 0, width, height);

      // Canvas point of a marker = its world point at zoom 0, scaled, less the
      // canvas's place in the world. Markers outside the canvas (with a margin for
      // their icon) are not drawn.
      var count = this.items.length;
      if (!this.xs || this.xs.length < count) {
        var room = Math.max(1024, count * 2);
        this.xs = new Float64Array(room);
        this.ys = new Float64Array(room);
        this.zs = new Float64Array(room);
      }
      var xs = this.xs, ys = this.ys, zs = this.zs;
      var scale = Math.pow(2, lmap.getZoom());
      var origin = lmap.getPixelOrigin();
      var offsetX = origin.x + topLeft.x, offsetY = origin.y + topLeft.y;
      var order = [];
      for (var i = 0; i < count; i++) {
        var st = overlayOf(this.items[i]);
        if (!st.canvasIcon || this.items[i] === this.dragging) continue;
        var x = st.canvasX * scale - offsetX, y = st.canvasY * scale - offsetY;
        if (x < -64 || y < -16 || x > width + 64 || y > height + 96) continue;
        xs[i] = x;
        ys[i] = y;
        zs[i] = st.canvasZ + y; // as Leaflet stacks markers: zIndex, then the lower one on top
        order.push(i);
      }
      order.sort(function (a, b) { return zs[a] - zs[b] || a - b; });

      // Drawn in stacking order; the hit boxes kept in layer points, which stay
      // valid while the map pans.
      var alpha = 1;
      var boxes = new Float64Array(order.length * 4);
      var drawn = new Array(order.length);
      for (var k = 0; k < order.length; k++) {
        var item = this.items[order[k]];
        var is = overlayOf(item);
        var box = is.canvasIcon;
        if (is.canvasAlpha !== alpha) c.globalAlpha = alpha = is.canvasAlpha;
        var left = xs[order[k]] - box.anchorX, top = ys[order[k]] - box.anchorY;
        c.drawImage(box.img, left, top, box.width, box.height);
        drawn[k] = item;
        boxes[4 * k] = left + topLeft.x;
        boxes[4 * k + 1] = top + topLeft.y;
        boxes[4 * k + 2] = left + topLeft.x + box.hitWidth;
        boxes[4 * k + 3] = top + topLeft.y + box.hitHeight;
      }
      c.globalAlpha = 1;
      this.drawn = drawn;
      this.boxes = boxes;
      // What is under a resting pointer may have changed with the drawing.
      if (this.pointer && !this.pointer.buttons) this.pointerMoved(this.pointer);
    },

    // The topmost interactive marker drawn under a container point, or null.
    markerAt: function (containerPoint) {
      var p = this.lmap.containerPointToLayerPoint(containerPoint);
      var boxes = this.boxes;
      for (var i = this.drawn.length - 1; i >= 0; i--) {
        if (p.x < boxes[4 * i] || p.x >= boxes[4 * i + 2] || p.y < boxes[4 * i + 1] || p.y >= boxes[4 * i + 3]) continue;
        var marker = this.drawn[i];
        if (this.has(marker) && (bool(marker.get('clickable'), true) || bool(marker.get('draggable'), false))) return marker;
      }
      return null;
    },

    pointerMoved: function (e) {
      this.pointer = e;
      if (this.dragging || !this.lmap || !hasView(this.lmap) || e.buttons) return;
      this.setHovered(this.markerAt(this.lmap.mouseEventToContainerPoint(e)), e);
    },


    setHovered: function (marker, e) {
      if (this.dragging || marker === this.hovered) return;
      var before = this.hovered;
      this.hovered = marker;
      if (before) this.hooks.leave(before, e);
      if (marker) this.hooks.enter(marker, e);
    }
  };

  // The map's marker canvas, made on first use.
  function markerCanvasOf(map, hooks) {
    var st = mapOf(map);
    if (!st.markerCanvas) {
      if (!MarkerCanvas) MarkerCanvas = L.Layer.extend(markerCanvasMembers);
      st.markerCanvas = new MarkerCanvas(map, hooks);
      st.leaflet.addLayer(st.markerCanvas);
    }
    return st.markerCanvas;
  }

  engine.canvasIcon = canvasIcon;
  engine.markerCanvasOf = markerCanvasOf;
})(window.google.maps.__modules);
