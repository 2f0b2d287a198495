/*
 * Orvista local maps engine: google.maps.Marker.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var bool = engine.bool, num = engine.num, inherits = engine.inherits, HOOK = engine.HOOK,
    MVCObject = engine.MVCObject, mirrorSet = engine.mirrorSet, isMirroring = engine.isMirroring,
    toLatLng = engine.toLatLng, leafletBase = engine.leafletBase, toL = engine.toL, fromL = engine.fromL,
    overlayOf = engine.overlayOf, initOverlay = engine.initOverlay, trackMap = engine.trackMap,
    leafletOf = engine.leafletOf, overlayMouseEvent = engine.overlayMouseEvent,
    LEAFLET_MOUSE = engine.LEAFLET_MOUSE, symbolElement = engine.symbolElement, canvasIcon = engine.canvasIcon,
    markerCanvasOf = engine.markerCanvasOf, mapOf = engine.mapOf, clusterGroupOf = engine.clusterGroupOf,
    addToClusters = engine.addToClusters, removeFromClusters = engine.removeFromClusters;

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
    var drawnHeight = st.canvas && !st.lmarker ? st.canvas.iconHeight(marker) : null;
    if (drawnHeight) return drawnHeight;
    var img = st.lmarker && st.lmarker.getElement() && st.lmarker.getElement().querySelector('img');
    if (img && img.offsetHeight) return img.offsetHeight;
    return typeof icon === 'object' && icon.path !== undefined ? 4 * num(icon.scale, 1) : 32;
  }

  function applyMarkerAnimation(marker) {
    var st = overlayOf(marker);
    var body = st.lmarker && st.lmarker.getElement() && st.lmarker.getElement().firstChild;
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

  // A marker is drawn on its map's marker canvas while nothing about it needs DOM: an
  // icon that the canvas draws, no label option, no animation. It then has a DOM
  // marker only while the pointer is over it or it is dragged ("promoted"), which
  // takes the browser's clicks, drags and tooltip as any DOM marker does.
  function drawsOnCanvas(marker) {
    return canvasIcon(marker.get('icon')) && !marker.get('label') && !marker.get('animation');
  }

  function pointerEventAt(marker, domEvent) {
    return overlayMouseEvent(overlayOf(marker).map, { originalEvent: domEvent }, marker.get('position'));
  }

  var canvasHooks = {
    enter: function (marker, domEvent) {
      overlayOf(marker).promoted = true;
      renderMarker(marker, false);
      event.trigger(marker, 'mouseover', pointerEventAt(marker, domEvent));
    },
    leave: function (marker, domEvent) {
      var st = overlayOf(marker);
      event.trigger(marker, 'mouseout', pointerEventAt(marker, domEvent));
      if (st.dragging) return;
      st.promoted = false;
      renderMarker(marker, false);
    },
    stackOrder: function (marker) { return markerZ(marker); }
  };

  function renderMarker(marker, rebuild) {
    var st = overlayOf(marker);
    trackMap(marker, 'overlays');
    var lmap = leafletOf(st.map);
    var pos = marker.get('position');
    var show = !!(lmap && pos && bool(marker.get('visible'), true));
    var clusters = show ? clusterGroupOf(st.map) : null;
    var canvas = show && !clusters && drawsOnCanvas(marker) ? markerCanvasOf(st.map, canvasHooks) : null;
    if (st.canvas && st.canvas !== canvas) st.canvas.remove(marker);
    st.canvas = canvas;
    if (canvas) canvas.put(marker);
    else st.promoted = false;
    var dom = show && (!canvas || st.promoted);
    if (st.lmarker && (rebuild || !dom || st.lmap !== lmap || st.clusters !== clusters)) {
      if (st.clusters) removeFromClusters(st.clusters, st.lmarker);
      else if (st.lmap) st.lmap.removeLayer(st.lmarker);
      st.lmarker = null;
    }
    st.clusters = clusters;
    if (!dom || st.lmarker) return;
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
      // Over a canvas marker, the canvas's hit test reports entering and leaving.
      if (canvas && (name === 'mouseover' || name === 'mouseout')) return;
      lm.on(name, function (e) { event.trigger(marker, LEAFLET_MOUSE[name], overlayMouseEvent(st.map, e, marker.get('position'))); });
    });
    lm.on('dragstart', function (e) {
      st.dragging = true;
      if (st.canvas) st.canvas.setDragging(marker);
      event.trigger(marker, 'dragstart', overlayMouseEvent(st.map, e, marker.get('position')));
    });
    lm.on('drag', function (e) {
      mirrorSet(marker, 'position', fromL(e.latlng || lm.getLatLng()));
      event.trigger(marker, 'drag', overlayMouseEvent(st.map, null, marker.get('position')));
    });
    lm.on('dragend', function () {
      st.dragging = false;
      mirrorSet(marker, 'position', fromL(lm.getLatLng()));
      if (st.canvas) { st.canvas.put(marker); st.canvas.setDragging(null); }
      event.trigger(marker, 'dragend', overlayMouseEvent(st.map, null, marker.get('position')));
    });
    // In a cluster group, the element exists only while the marker is shown alone.
    lm.on('add', function () { decorateMarkerElement(marker, lm); });
    if (clusters) addToClusters(clusters, lm);
    else lm.addTo(lmap);
  }

  function decorateMarkerElement(marker, lm) {
    var el = lm.getElement();
    if (!el) return;
    el.setAttribute('data-orvista-id', String(overlayOf(marker).id));
    var title = marker.get('title');
    if (title) el.title = title;
    var cursor = marker.get('cursor');
    if (cursor) el.style.cursor = cursor;
    applyMarkerAnimation(marker);
  }

  // The page asked for clusters (or no more): every marker of the map is drawn anew.
  function markerClustersChanged(map) {
    mapOf(map).overlays.forEach(function (o) { if (o instanceof Marker) renderMarker(o, true); });
  }

  Marker.prototype[HOOK] = function (key) {
    var st = overlayOf(this);
    if (key === 'position') {
      if (isMirroring(this, 'position')) return;
      var pos = this.get('position');
      if (pos && (st.lmarker || st.canvas)) {
        if (st.lmarker) st.lmarker.setLatLng(toL(pos));
        if (st.canvas) st.canvas.put(this);
      } else {
        renderMarker(this, false);
      }
    } else if (key === 'title') {
      if (st.lmarker && st.lmarker.getElement()) st.lmarker.getElement().title = this.get('title') || '';
    } else if (key === 'animation') {
      if (this.get('animation') !== maps.Animation.DROP) st.dropped = false;
      renderMarker(this, false);
      applyMarkerAnimation(this);
    } else if (key === 'zIndex') {
      if (st.lmarker) st.lmarker.setZIndexOffset(markerZ(this));
      if (st.canvas) st.canvas.put(this);
    } else if (key === 'opacity') {
      if (st.lmarker) st.lmarker.setOpacity(num(this.get('opacity'), 1));
      if (st.canvas) st.canvas.put(this);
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

  engine.Marker = Marker;
  engine.markerIconHeight = markerIconHeight;
  engine.markerClustersChanged = markerClustersChanged;
})(window.google.maps.__modules);
