/*
 * Orvista local maps engine: the base layer drawn from a tile URL template.
 *
 * Image tiles go to a Leaflet tile layer. Templates ending in ".mvt" or ".pbf" name
 * vector tiles, drawn by protomaps-leaflet (maps/vendor/protomaps-leaflet.js, loaded
 * once when a map first needs it) in its light style. A template may end in
 * "#zooms=MIN-MAX", the zooms its server holds (the host writes it for a tile
 * archive): Leaflet then enlarges the tiles of MAX beyond it instead of asking for
 * tiles that are not there.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var mapsBase = engine.loaderInfo.mapsBase;

  var vectorRenderer = null; // promise of window.protomapsL

  function loadVectorRenderer() {
    if (vectorRenderer) return vectorRenderer;
    vectorRenderer = new Promise(function (resolve, reject) {
      if (window.protomapsL) { resolve(window.protomapsL); return; }
      var script = document.createElement('script');
      script.src = mapsBase + 'vendor/protomaps-leaflet.js';
      script.onload = function () {
        if (window.protomapsL) resolve(window.protomapsL);
        else reject(new Error('protomaps-leaflet did not load'));
      };
      script.onerror = function () { reject(new Error('protomaps-leaflet could not be loaded')); };
      (document.head || document.documentElement).appendChild(script);
    });
    return vectorRenderer;
  }

  // The template without its "#zooms=" hint, and the zooms it gives.
  function parseTemplate(template) {
    var match = /#zooms=(\d+)-(\d+)$/.exec(template);
    if (!match) return { url: template, minZoom: null, maxZoom: null };
    return { url: template.slice(0, match.index), minZoom: +match[1], maxZoom: +match[2] };
  }

  function isVector(url) { return /\.(mvt|pbf)(\?.*)?$/.test(url); }

  // A layer group that holds the vector layer once the renderer has loaded, and
  // passes on its "load" events (the map's "tilesloaded").
  function vectorLayer(source) {
    var group = L.layerGroup();
    loadVectorRenderer().then(function (protomaps) {
      var layer = protomaps.leafletLayer({
        url: source.url,
        flavor: 'light',
        lang: 'en',
        attribution: '',
        maxZoom: 21,
        maxDataZoom: source.maxZoom === null ? 15 : source.maxZoom
      });
      layer.on('load', function () { group.fire('load'); });
      group.addLayer(layer);
    }, function (err) {
      if (window.console) window.console.warn('Orvista maps engine: ' + err.message);
    });
    return group;
  }

  function tileSourceLayer(template) {
    L = window.L;
    var source = parseTemplate(template);
    if (isVector(source.url)) return vectorLayer(source);
    if (source.maxZoom === null) return L.tileLayer(source.url, { maxZoom: 21, maxNativeZoom: 19 });
    return L.tileLayer(source.url, { maxZoom: 21, minNativeZoom: source.minZoom, maxNativeZoom: source.maxZoom });
  }

  engine.tileSourceLayer = tileSourceLayer;
})(window.google.maps.__modules);
