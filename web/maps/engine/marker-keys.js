/*
 * Orvista local maps engine: markers for the keyboard and for screen readers.
 *
 * Markers are drawn on a canvas (marker-layer) and get a DOM element only under the
 * pointer, so they cannot take focus themselves. Each map therefore has a layer of
 * stand-ins: one button per marker that is shown, clickable and within the view,
 * placed over the marker's icon and named by its title ("Marker N" without one), in
 * the order the markers were created (the order of the server's marker list). The
 * layer is a Leaflet pane, so the buttons move with the map; they take no pointer
 * events, so the mouse still reaches the drawn markers.
 *
 * A stand-in's activation (Enter or Space, or a screen reader's) raises the marker's
 * "click" with the fields of a mouse click on it: latLng at the marker, its pixel,
 * the key's event as domEvent. Escape within the map closes its open info windows
 * as their close button does ("closeclick"). The stand-ins are brought up to date
 * after a marker is created or changed and after the view has moved or zoomed.
 */
(function (engine) {
  'use strict';

  var maps = window.google.maps;
  var event = maps.event;
  var bool = engine.bool, HOOK = engine.HOOK, mapOf = engine.mapOf, overlayOf = engine.overlayOf,
    overlayMouseEvent = engine.overlayMouseEvent, markerIconHeight = engine.markerIconHeight,
    later = engine.later, hasView = engine.hasView;

  var PANE = 'orvistaMarkerKeys';
  var ICON_WIDTH = 25; // the default pin's; image icons are about as wide

  var states = new WeakMap(); // map -> { pane, buttons (marker -> button), pending }

  function keysOf(map) {
    var ks = states.get(map);
    if (ks) return ks;
    var lmap = mapOf(map).leaflet;
    if (!lmap) return null;
    ks = { pane: lmap.getPane(PANE) || lmap.createPane(PANE), buttons: new Map(), pending: null };
    ks.pane.classList.add('orvista-marker-keys');
    ks.pane.setAttribute('role', 'group');
    ks.pane.setAttribute('aria-label', 'Markers');
    // Clicks and keys on the stand-ins are the markers', never the map's.
    ks.pane.addEventListener('click', function (e) {
      var marker = e.target && e.target.__orvistaMarker;
      if (!marker) return;
      e.stopPropagation();
      activate(map, marker, e);
    });
    ks.pane.addEventListener('dblclick', function (e) { e.stopPropagation(); });
    ks.pane.addEventListener('mousedown', function (e) { e.stopPropagation(); });
    lmap.getContainer().addEventListener('keydown', function (e) {
      if (e.key === 'Escape' || e.key === 'Esc') closeInfoWindows(map, e);
    });
    lmap.on('moveend zoomend viewreset resize', function () { schedule(map); });
    states.set(map, ks);
    return ks;
  }

  function activate(map, marker, domEvent) {
    if (overlayOf(marker).map !== map || !bool(marker.get('clickable'), true)) return;
    var lmap = mapOf(map).leaflet;
    var position = marker.get('position');
    var point = lmap.latLngToContainerPoint([position.lat(), position.lng()]);
    event.trigger(marker, 'click', overlayMouseEvent(map, { originalEvent: domEvent, containerPoint: point }, position));
  }

  function closeInfoWindows(map, domEvent) {
    var open = mapOf(map).infoWindows.slice();
    if (open.length === 0) return;
    domEvent.preventDefault();
    domEvent.stopPropagation();
    open.forEach(function (infoWindow) {
      infoWindow.close();
      event.trigger(infoWindow, 'closeclick');
    });
  }

  // The markers that get a stand-in, in creation order.
  function reachableMarkers(map, lmap) {
    var bounds = lmap.getBounds();
    return mapOf(map).overlays.filter(function (overlay) {
      if (overlayOf(overlay).kind !== 'marker') return false;
      var position = overlay.get('position');
      return position && bool(overlay.get('visible'), true) && bool(overlay.get('clickable'), true) &&
        bounds.contains([position.lat(), position.lng()]);
    }).sort(function (a, b) { return overlayOf(a).id - overlayOf(b).id; });
  }

  function sync(map) {
    var ks = keysOf(map);
    if (!ks) return;
    ks.pending = null;
    var lmap = mapOf(map).leaflet;
    var markers = hasView(lmap) ? reachableMarkers(map, lmap) : [];
    var keep = new Set(markers);
    ks.buttons.forEach(function (button, marker) {
      if (keep.has(marker)) return;
      button.remove();
      ks.buttons.delete(marker);
    });
    var previous = null;
    markers.forEach(function (marker, index) {
      var button = ks.buttons.get(marker);
      if (!button) {
        button = document.createElement('button');
        button.type = 'button';
        button.className = 'orvista-marker-key';
        button.__orvistaMarker = marker;
        ks.buttons.set(marker, button);
      }
      var title = marker.get('title');
      var name = title === undefined || title === null || String(title) === '' ? 'Marker ' + (index + 1) : String(title);
      if (button.getAttribute('aria-label') !== name) button.setAttribute('aria-label', name);
      var position = marker.get('position');
      var point = lmap.latLngToLayerPoint([position.lat(), position.lng()]);
      var height = markerIconHeight(marker) || 41;
      button.style.left = Math.round(point.x - ICON_WIDTH / 2) + 'px';
      button.style.top = Math.round(point.y - height) + 'px';
      button.style.width = ICON_WIDTH + 'px';
      button.style.height = height + 'px';
      // In creation order in the document, which is the order Tab follows; a button
      // that stays in place keeps its focus.
      var wanted = previous ? previous.nextSibling : ks.pane.firstChild;
      if (wanted !== button) ks.pane.insertBefore(button, wanted);
      previous = button;
    });
  }

  function schedule(map) {
    if (!map || !mapOf(map).leaflet) return;
    var ks = keysOf(map);
    if (ks && !ks.pending) ks.pending = later(function () { sync(map); }, 0);
  }

  // Every change of a marker (position, title, visibility, its map...) reaches the
  // stand-ins of the maps it leaves and joins; so does its creation.
  var Marker = maps.Marker;
  var changed = Marker.prototype[HOOK];
  Marker.prototype[HOOK] = function (key) {
    var before = overlayOf(this).map;
    changed.call(this, key);
    schedule(before);
    schedule(overlayOf(this).map);
  };
  function KeyboardMarker(opts) {
    Marker.call(this, opts);
    schedule(overlayOf(this).map);
  }
  KeyboardMarker.prototype = Marker.prototype;
  Object.keys(Marker).forEach(function (name) { KeyboardMarker[name] = Marker[name]; });
  maps.Marker = KeyboardMarker;
  engine.Marker = KeyboardMarker;
})(window.google.maps.__modules);
