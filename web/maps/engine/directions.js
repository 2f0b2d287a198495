/*
 * Orvista local maps engine: DirectionsRenderer: a route drawn as a line with end markers.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var bool = engine.bool, num = engine.num, inherits = engine.inherits, HOOK = engine.HOOK,
    MVCObject = engine.MVCObject, toLatLng = engine.toLatLng, LatLngBounds = engine.LatLngBounds,
    toL = engine.toL, overlayOf = engine.overlayOf, initOverlay = engine.initOverlay,
    trackMap = engine.trackMap, leafletOf = engine.leafletOf, drawnLatLngs = engine.drawnLatLngs;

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
    (st.drawn || []).forEach(function (layer) { layer.remove(); });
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
})(window.google.maps.__modules);
