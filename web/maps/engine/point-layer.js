/*
 * Orvista point layers: draws the clusters and points that the server streams for
 * each viewport on one canvas per map, reports every settled viewport to the server
 * and sends clicks on points there; a click on a cluster zooms to its extent.
 *
 * It uses only the public Maps API (OverlayView, events, bounds), so it serves the
 * local engine and Google's API alike. Nothing happens until the server's start-up
 * script calls attach, which it does only for a map that has point layers.
 *
 *   OVPointLayers.attach(map, name, clientObject, [layerSettings...])
 *   OVPointLayers.update(name, layer, number, reset, removedKeys, points, clusters)
 *       points:   [key, lat, lng, style, ...]       (coordinates in 1e-6 degrees)
 *       clusters: [key, lat, lng, count, south, west, north, east, ...]
 *   OVPointLayers.done(name)      the server has answered the last viewport
 *   OVPointLayers.state(name)     what the page holds and has drawn (for tests)
 */
(function (global) {
  'use strict';

  if (global.OVPointLayers) return;

  var TILE = 256;
  var CLICK_SLOP = 4;         // pixels the pointer may move between press and click
  var ANSWER_TIMEOUT = 10000; // a viewport answer that never comes frees the next one
  var controls = {};

  // ---- Public API ----

  function attach(map, name, clientObject, layers) {
    var maps = global.google.maps;
    var control = {
      map: map,
      name: String(name),
      clientObject: clientObject,
      layers: layers.map(function (settings) {
        return { settings: settings, elements: new Map(), number: 0, points: 0, clusters: 0 };
      }),
      canvas: null,
      view: null,
      frame: 0,
      frames: 0,
      inFlight: false,
      inFlightTimer: 0,
      pendingView: false,
      views: 0,
      clicks: 0,
      lastUpdateAt: 0,
      lastFrameAt: 0,
      lastDrawMs: 0,
      down: null,
    };
    controls[control.name] = control;

    var view = control.view = new maps.OverlayView();
    view.onAdd = function () {
      var canvas = control.canvas = document.createElement('canvas');
      canvas.className = 'orvista-point-layer';
      canvas.style.position = 'absolute';
      canvas.style.pointerEvents = 'none';
      view.getPanes().overlayLayer.appendChild(canvas);
      requestDraw(control);
    };
    view.draw = function () { requestDraw(control); };
    view.onRemove = function () {
      if (control.canvas && control.canvas.parentNode) control.canvas.parentNode.removeChild(control.canvas);
      control.canvas = null;
    };
    view.setMap(map);

    maps.event.addListener(map, 'idle', function () { reportView(control); });
    maps.event.addListener(map, 'bounds_changed', function () { requestDraw(control); });
    listenForClicks(control);
  }

  function update(name, index, number, reset, removed, points, clusters) {
    var control = controls[name];
    if (!control || !control.layers[index]) return;
    var layer = control.layers[index];
    if (reset) layer.elements.clear();
    for (var r = 0; r < removed.length; r++) layer.elements.delete(removed[r]);
    for (var p = 0; p + 3 < points.length; p += 4) {
      layer.elements.set(points[p], element(points[p], points[p + 1], points[p + 2], 1, points[p + 3]));
    }
    for (var c = 0; c + 7 < clusters.length; c += 8) {
      var cluster = element(clusters[c], clusters[c + 1], clusters[c + 2], clusters[c + 3], 0);
      cluster.south = clusters[c + 4] / 1e6;
      cluster.west = clusters[c + 5] / 1e6;
      cluster.north = clusters[c + 6] / 1e6;
      cluster.east = clusters[c + 7] / 1e6;
      layer.elements.set(clusters[c], cluster);
    }
    layer.number = number;
    layer.points = 0;
    layer.clusters = 0;
    layer.elements.forEach(function (e) { if (e.count > 1) layer.clusters++; else layer.points++; });
    layer.lastAdded = points.length / 4 + clusters.length / 8;
    layer.lastRemoved = removed.length;
    control.lastUpdateAt = performance.now();
    requestDraw(control);
  }

  function done(name) {
    var control = controls[name];
    if (!control) return;
    control.inFlight = false;
    clearTimeout(control.inFlightTimer);
    if (control.pendingView) {
      control.pendingView = false;
      reportView(control);
    }
  }

  function state(name) {
    var control = controls[name];
    if (!control) return null;
    return {
      views: control.views,
      clicks: control.clicks,
      frames: control.frames,
      lastUpdateAt: control.lastUpdateAt,
      lastFrameAt: control.lastFrameAt,
      lastDrawMs: control.lastDrawMs,
      layers: control.layers.map(function (layer) {
        var elements = [], view = viewGeometry(control);
        layer.elements.forEach(function (e) {
          var at = screenPosition(view, e);
          elements.push({ key: e.key, lat: e.lat, lng: e.lng, count: e.count, x: at && at.x, y: at && at.y });
        });
        return { number: layer.number, points: layer.points, clusters: layer.clusters,
                 lastAdded: layer.lastAdded, lastRemoved: layer.lastRemoved, elements: elements };
      }),
    };
  }

  // ---- Viewports and clicks to the server ----

  function reportView(control) {
    var bounds = control.map.getBounds && control.map.getBounds();
    var zoom = control.map.getZoom();
    if (!bounds || typeof zoom !== 'number') return;
    // One viewport at a time: the page's update numbers then always match what the
    // server last sent, and a burst of moves costs one request after the answer.
    if (control.inFlight) {
      control.pendingView = true;
      return;
    }
    var sw = bounds.getSouthWest(), ne = bounds.getNorthEast();
    control.inFlight = true;
    control.inFlightTimer = setTimeout(function () { done(control.name); }, ANSWER_TIMEOUT);
    control.views++;
    global.processAjaxEvent('onPointLayerView', control.clientObject,
      control.name + '.DoOnAsyncPointLayerView', true, {
        PointBounds: [sw.lat(), sw.lng(), ne.lat(), ne.lng()].join(','),
        PointZoom: String(Math.round(zoom)),
        PointUpdates: control.layers.map(function (l) { return l.number; }).join(','),
      }, true);
  }

  function listenForClicks(control) {
    var div = control.map.getDiv();
    // Capture: the hit is decided before the map sees the click, so a click on a
    // point or cluster is not also a click on the map.
    div.addEventListener('mousedown', function (e) { control.down = { x: e.clientX, y: e.clientY }; }, true);
    div.addEventListener('click', function (e) {
      var down = control.down;
      control.down = null;
      if (down && Math.abs(down.x - e.clientX) + Math.abs(down.y - e.clientY) > CLICK_SLOP) return;
      var hit = hitTest(control, e);
      if (!hit) return;
      e.stopPropagation();
      e.preventDefault();
      if (hit.element.count > 1) zoomToCluster(control, hit.element);
      else clickPoint(control, hit.index, hit.element);
    }, true);
    var hoverFrame = 0, lastMove = null;
    div.addEventListener('mousemove', function (e) {
      lastMove = e;
      if (hoverFrame) return;
      hoverFrame = requestAnimationFrame(function () {
        hoverFrame = 0;
        if (lastMove) div.style.cursor = hitTest(control, lastMove) ? 'pointer' : '';
      });
    });
  }

  function clickPoint(control, index, e) {
    control.clicks++;
    global.processAjaxEvent('onPointClick', control.clientObject, control.name + '.DoOnAsyncPointClick',
      true, { PointLayer: String(index), PointKey: String(e.key) }, true);
  }

  function zoomToCluster(control, e) {
    var maps = global.google.maps, map = control.map;
    var before = map.getZoom();
    var centre = new maps.LatLng(e.lat, e.lng);
    if (e.north - e.south > 1e-7 || e.east - e.west > 1e-7) {
      map.fitBounds(new maps.LatLngBounds(new maps.LatLng(e.south, e.west), new maps.LatLng(e.north, e.east)));
    }
    // Points at one spot, or an extent wider than the view: at least one step in.
    if (!(map.getZoom() > before)) {
      map.setCenter(centre);
      map.setZoom(Math.min(before + 2, 21));
    }
  }

  function hitTest(control, event) {
    var rect = control.map.getDiv().getBoundingClientRect();
    var x = event.clientX - rect.left, y = event.clientY - rect.top, view = viewGeometry(control);
    for (var i = control.layers.length - 1; i >= 0; i--) {
      var layer = control.layers[i], best = null, bestDistance = Infinity;
      layer.elements.forEach(function (e) {
        var at = screenPosition(view, e);
        if (!at) return;
        var radius = (e.count > 1 ? clusterRadius(e.count) : layer.settings.pointRadius) + 2;
        var d = (at.x - x) * (at.x - x) + (at.y - y) * (at.y - y);
        // Clusters above points, as they are drawn.
        if (d <= radius * radius && (d < bestDistance || (best && best.count === 1 && e.count > 1))) {
          best = e;
          bestDistance = d;
        }
      });
      if (best) return { index: i, element: best };
    }
    return null;
  }

  // ---- Drawing ----

  function element(key, lat, lng, count, style) {
    lat /= 1e6;
    lng /= 1e6;
    var s = Math.sin(lat * Math.PI / 180);
    var y = 0.5 - 0.25 * Math.log((1 + s) / (1 - s)) / Math.PI;
    return { key: key, lat: lat, lng: lng, count: count, style: style,
             mx: lng / 360 + 0.5, my: Math.min(1, Math.max(0, y)) };
  }

  // Where the element stands in the map's container, in pixels, on the copy of the
  // world nearest the centre.
  function screenPosition(view, e) {
    if (!view) return null;
    var dx = e.mx - view.cx;
    dx -= Math.round(dx);
    return { x: dx * view.world + view.width / 2, y: (e.my - view.cy) * view.world + view.height / 2 };
  }

  function viewGeometry(control) {
    var map = control.map, centre = map.getCenter(), zoom = map.getZoom(), div = map.getDiv();
    if (!centre || typeof zoom !== 'number') return null;
    var s = Math.sin(centre.lat() * Math.PI / 180);
    var cy = 0.5 - 0.25 * Math.log((1 + s) / (1 - s)) / Math.PI;
    return { cx: centre.lng() / 360 + 0.5, cy: Math.min(1, Math.max(0, cy)), world: TILE * Math.pow(2, zoom),
             width: div.clientWidth, height: div.clientHeight };
  }

  function requestDraw(control) {
    if (control.frame) return;
    control.frame = requestAnimationFrame(function () {
      control.frame = 0;
      draw(control);
    });
  }

  function clusterRadius(count) {
    return 13 + 3 * Math.min(5, Math.floor(Math.log10(count)));
  }

  function countText(count) {
    if (count < 1000) return String(count);
    if (count < 10000) return (Math.floor(count / 100) / 10) + 'k';
    if (count < 1000000) return Math.floor(count / 1000) + 'k';
    return (Math.floor(count / 100000) / 10) + 'M';
  }

  function draw(control) {
    var canvas = control.canvas, view = viewGeometry(control);
    if (!canvas || !view) return;
    var started = performance.now();
    var projection = control.view.getProjection();
    var centre = projection && projection.fromLatLngToDivPixel(control.map.getCenter());
    if (!centre) return;
    var ratio = global.devicePixelRatio || 1;
    var width = view.width, height = view.height;
    canvas.style.left = Math.round(centre.x - width / 2) + 'px';
    canvas.style.top = Math.round(centre.y - height / 2) + 'px';
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
    }
    var g = canvas.getContext('2d');
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.clearRect(0, 0, width, height);
    control.layers.forEach(function (layer) { drawLayer(g, control, layer, view); });
    control.frames++;
    control.lastFrameAt = performance.now();
    control.lastDrawMs = control.lastFrameAt - started;
  }

  function drawLayer(g, control, layer, view) {
    var settings = layer.settings, margin = 30;
    var byColour = new Map(), clusters = [];
    layer.elements.forEach(function (e) {
      var at = screenPosition(view, e);
      if (at.x < -margin || at.y < -margin || at.x > view.width + margin || at.y > view.height + margin) return;
      if (e.count > 1) {
        clusters.push([e, at]);
        return;
      }
      var colour = settings.styleColors[e.style] || settings.pointColor;
      var list = byColour.get(colour);
      if (!list) byColour.set(colour, list = []);
      list.push(at);
    });
    var radius = settings.pointRadius;
    g.lineWidth = 1.5;
    g.strokeStyle = settings.pointBorderColor;
    byColour.forEach(function (list, colour) {
      g.beginPath();
      for (var i = 0; i < list.length; i++) {
        g.moveTo(list[i].x + radius, list[i].y);
        g.arc(list[i].x, list[i].y, radius, 0, 2 * Math.PI);
      }
      g.fillStyle = colour;
      g.fill();
      g.stroke();
    });
    // Clusters by size, each size's halos and discs as one path, then the counts.
    var bySize = new Map();
    clusters.forEach(function (pair) {
      var r = clusterRadius(pair[0].count), list = bySize.get(r);
      if (!list) bySize.set(r, list = []);
      list.push(pair);
    });
    g.fillStyle = settings.clusterColor;
    [[0.35, 4], [0.9, 0]].forEach(function (pass) {
      g.globalAlpha = pass[0];
      bySize.forEach(function (list, r) {
        g.beginPath();
        for (var i = 0; i < list.length; i++) {
          var at = list[i][1];
          g.moveTo(at.x + r + pass[1], at.y);
          g.arc(at.x, at.y, r + pass[1], 0, 2 * Math.PI);
        }
        g.fill();
      });
    });
    g.globalAlpha = 1;
    g.font = 'bold 12px sans-serif';
    g.textAlign = 'center';
    g.textBaseline = 'middle';
    g.fillStyle = settings.clusterTextColor;
    clusters.forEach(function (pair) { g.fillText(countText(pair[0].count), pair[1].x, pair[1].y); });
  }

  global.OVPointLayers = { attach: attach, update: update, done: done, state: state };
})(window);
