/*
 * Orvista marker clustering, for a map control with MarkerClustering on.
 *
 * The page loads this file right after the map's template (while the page is parsed)
 * and calls OrvistaMarkerClustering(htmlName, gridSize, maxZoom), a later map of the
 * page with its namespace as a fourth argument (the prefix of its page script's
 * names: createMapMarker is then namespace + 'createMapMarker'). It loads the
 * clustering library of the maps API in use, before the page's load event: on the local maps engine Leaflet.markercluster and its styles from the
 * Leaflet folder, on Google's Maps JavaScript API @googlemaps/markerclusterer from the
 * host's /markerclusterer/. Once the map control's initialisation has made the map,
 * the markers of that map are clustered: the local engine does it for every marker of
 * the map; on Google's API a MarkerClusterer takes each marker that createMapMarker
 * makes, and gives back those that deleteMapMarker and deleteAllMapMarker remove.
 */
(function () {
  'use strict';

  // Every clustered map of a page loads this file; the library is loaded once.
  if (typeof window.OrvistaMarkerClustering === 'function') return;

  var engine = window.google && window.google.maps && window.google.maps.__engine;
  var script = document.currentScript;
  var here = script && script.src ? script.src : document.baseURI;

  // The library's files go in as ordered script elements with this script's nonce
  // (a page under a strict Content-Security-Policy runs them); they have run before
  // the page's load event, which is when the map's initialisation runs.
  var nonce = script ? script.nonce || script.getAttribute('nonce') || '' : '';
  var head = document.head || document.documentElement;
  function addStyle(href) {
    var link = document.createElement('link');
    link.rel = 'stylesheet';
    link.href = href;
    head.appendChild(link);
  }
  function addScript(src) {
    var element = document.createElement('script');
    element.src = src;
    element.async = false;
    if (nonce) element.nonce = nonce;
    head.appendChild(element);
  }

  if (engine) {
    var leaflet = engine.loader.leafletBase;
    addStyle(leaflet + 'MarkerCluster.css');
    addStyle(leaflet + 'MarkerCluster.Default.css');
    addScript(leaflet + 'leaflet.markercluster.js');
  } else {
    addScript(new URL('../markerclusterer/index.min.js', here).href);
  }

  function clusterOnGoogle(map, gridSize, maxZoom, namespace) {
    var library = window.markerClusterer;
    if (!library || !library.MarkerClusterer) return;
    var clusterer = new library.MarkerClusterer({
      map: map,
      markers: [],
      algorithm: new library.GridAlgorithm({ gridSize: gridSize, maxZoom: maxZoom })
    });
    var create = window[namespace + 'createMapMarker'];
    var remove = window[namespace + 'deleteMapMarker'];
    var removeAll = window[namespace + 'deleteAllMapMarker'];
    var markers = function () { return window[namespace + 'allmarkers']; };
    window[namespace + 'createMapMarker'] = function () {
      var result = create.apply(this, arguments);
      clusterer.addMarker(markers()[markers().length - 1]);
      return result;
    };
    window[namespace + 'deleteMapMarker'] = function (index) {
      if (index >= 0 && index < markers().length) clusterer.removeMarker(markers()[index]);
      return remove.apply(this, arguments);
    };
    window[namespace + 'deleteAllMapMarker'] = function () {
      clusterer.clearMarkers();
      return removeAll.apply(this, arguments);
    };
  }

  window.OrvistaMarkerClustering = function (htmlName, gridSize, maxZoom, namespace) {
    var initialise = window[htmlName + 'initializeZAver'];
    if (typeof initialise !== 'function') return;
    window[htmlName + 'initializeZAver'] = function () {
      var result = initialise.apply(this, arguments);
      var map = window[htmlName + 'map'];
      if (!map) return result;
      if (engine) map.set('orvistaMarkerClusters', { gridSize: gridSize, maxZoom: maxZoom });
      else clusterOnGoogle(map, gridSize, maxZoom, namespace || '');
      return result;
    };
  };
})();
