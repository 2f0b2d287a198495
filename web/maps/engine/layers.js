/*
 * Orvista local maps engine: traffic, bicycling, transit, panoramio and weather layers kept as state.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var inherits = engine.inherits, HOOK = engine.HOOK, MVCObject = engine.MVCObject, mapOf = engine.mapOf,
    overlayOf = engine.overlayOf, initOverlay = engine.initOverlay, trackMap = engine.trackMap;

  var LAYER_LABELS = { traffic: 'Traffic', bicycling: 'Bicycling', transit: 'Transit', panoramio: 'Panoramio',
    cloud: 'Clouds', weather: 'Weather', kml: 'KML' };

  // The badge is a control of the bottom-right corner, so that Leaflet stacks it
  // with the tiles' attribution there instead of drawing it over the attribution.
  var LayerBadge = L.Control.extend({
    options: { position: 'bottomright' },
    onAdd: function () { return this.box; }
  });

  function renderLayerBadge(map) {
    if (!map) return;
    var st = mapOf(map);
    if (!st.layerBadge) {
      st.layerBadge = new LayerBadge();
      st.layerBadge.box = L.DomUtil.create('div', 'orvista-layers');
    }
    var box = st.layerBadge.box;
    var kinds = st.layers.map(function (l) { return overlayOf(l).kind; });
    box.textContent = kinds.map(function (k) { return LAYER_LABELS[k] || k; }).join(' \u00B7 ');
    box.setAttribute('data-layers', kinds.join(' '));
    var shown = !!box.parentNode;
    if (kinds.length && !shown) st.leaflet.addControl(st.layerBadge);
    else if (!kinds.length && shown) st.leaflet.removeControl(st.layerBadge);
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

  engine.L_extend = L_extend;
})(window.google.maps.__modules);
