/*
 * Orvista local maps engine: markers grouped into cluster badges.
 *
 * Off unless the page sets the map value "orvistaMarkerClusters" to
 * {gridSize, maxZoom} (web/maps/clustering.js does, for a map control with marker
 * clustering on). Then every marker of that map is a DOM marker in one
 * Leaflet.markercluster group (Debian's libjs-leaflet.markercluster, loaded by the
 * page from the Leaflet folder): markers within gridSize pixels of each other show as
 * one badge with their count up to zoom maxZoom, a click on a badge zooms to its
 * markers, and a marker shown on its own keeps all its events. Markers given to the
 * group while a script runs join it in one batch when the script is done.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var num = engine.num, mapOf = engine.mapOf, afterScript = engine.afterScript;

  // The map's cluster group, made when the page asks for clusters and Leaflet.markercluster is there.
  function clusterGroupOf(map) {
    var st = mapOf(map);
    if (st.clusters) return st.clusters;
    var options = map.get('orvistaMarkerClusters');
    if (!options || !L || typeof L.markerClusterGroup !== 'function') return null;
    var group = L.markerClusterGroup({
      maxClusterRadius: num(options.gridSize, 60),
      disableClusteringAtZoom: num(options.maxZoom, 15) + 1,
      showCoverageOnHover: false,
      spiderfyOnMaxZoom: false,
      zoomToBoundsOnClick: true,
      animate: false // the map's zooms are not animated either
    });
    st.clusters = { group: group, pending: new Set(), flushing: false };
    st.leaflet.addLayer(group);
    return st.clusters;
  }

  function addToClusters(clusters, layer) {
    clusters.pending.add(layer);
    if (clusters.flushing) return;
    clusters.flushing = true;
    afterScript(function () {
      clusters.flushing = false;
      var batch = Array.from(clusters.pending);
      clusters.pending.clear();
      clusters.group.addLayers(batch);
    });
  }

  function removeFromClusters(clusters, layer) {
    if (!clusters.pending.delete(layer)) clusters.group.removeLayer(layer);
  }

  engine.clusterGroupOf = clusterGroupOf;
  engine.addToClusters = addToClusters;
  engine.removeFromClusters = removeFromClusters;
})(window.google.maps.__modules);
