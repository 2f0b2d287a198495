/*
 * Orvista data and heatmap layers: draws the features that the server streams for
 * each viewport (simplified for the zoom) on one canvas per map, with their styles,
 * the hover style and tooltips; draws each heatmap layer's grid on a canvas of its
 * own; reports every settled viewport to the server and sends clicks on features
 * (and, when the server listens, the pointer entering and leaving them) there.
 *
 * It uses only the public Maps API (through OVCanvasView), so it serves the local
 * engine and Google's API alike. Nothing happens until the server's start-up script
 * calls attach, which it does only for a map that has data or heatmap layers.
 *
 *   OVDataLayers.attach(map, name, clientObject, [dataLayer settings], [heatmap
 *       settings], { click, enter, exit })
 *   OVDataLayers.update(name, layer, number, zoom, reset, quantum, removedKeys,
 *       features, tooltips)      features: key, style, parts, then per part kind,
 *       vertex count and latitude, longitude pairs (units of quantum 1e-6 degrees,
 *       each relative to the one before in its part)
 *   OVDataLayers.restyle(name, layer, styles, hover, [key, style, ...])
 *       a style: [fill, fillOpacity, stroke, strokeOpacity, weight, marker, radius, visible]
 *   OVHeatmapLayers.update(name, layer, zoom, cellPixels, column, row, columns, rows,
 *       max, base64 cells)
 *   OVDataLayers.done(name)      the server has answered the last viewport
 *   OVDataLayers.state(name)     what the page holds and has drawn (for tests)
 */
(function (global) {
  'use strict';

  if (global.OVDataLayers) return;

  var KINDS = { point: 0, line: 1, outer: 2, inner: 3 };
  var CLICK_SLOP = 4;         // pixels the pointer may move between press and click
  var LINE_SLOP = 3;          // pixels beside a line that still hit it
  var ANSWER_TIMEOUT = 10000; // a viewport answer that never comes frees the next one
  var controls = {};

  // ---- Public API ----

  function attach(map, name, clientObject, dataLayers, heatmaps, events) {
    var control = {
      map: map, name: String(name), clientObject: clientObject, events: events || {},
      layers: dataLayers.map(function (s) {
        return { styles: s.styles, hover: s.hover, tooltips: !!s.tooltips, features: new Map(),
                 number: 0, zoom: -1, hovered: null };
      }),
      heatmaps: [], views: 0, waiting: false, again: false, timer: 0, lastUpdateAt: 0, lastFrameAt: 0,
      tooltip: null, down: null,
    };
    controls[control.name] = control;
    control.canvas = OVCanvasView.create(map, 'orvista-data-layer', function (g, view) {
      control.layers.forEach(function (layer) { drawLayer(g, layer, view); });
      control.lastFrameAt = performance.now();
    });
    control.heatmaps = heatmaps.map(function (settings) {
      var heat = { settings: settings, grid: null, spots: 0, lastFrameAt: 0 };
      heat.canvas = OVCanvasView.create(map, 'orvista-heatmap-layer', function (g, view, ratio) {
        var spots = heatSpots(heat, view);
        heat.spots = spots.length / 3;
        OVHeatmapCanvas.draw(g, ratio, spots, settings);
        heat.lastFrameAt = performance.now();
      });
      return heat;
    });
    global.google.maps.event.addListener(map, 'idle', function () { reportView(control); });
    listenToPointer(control);
  }

  function update(name, index, number, zoom, reset, quantum, removed, features, tooltips) {
    var control = controls[name], layer = control && control.layers[index];
    if (!layer) return;
    if (reset) layer.features.clear();
    removed.forEach(function (key) { layer.features.delete(key); });
    decode(features, quantum).forEach(function (f, i) {
      f.tooltip = tooltips[i];
      layer.features.set(f.key, f);
    });
    if (layer.hovered !== null && !layer.features.has(layer.hovered)) layer.hovered = null;
    layer.number = number;
    layer.zoom = zoom;
    changed(control);
  }

  function restyle(name, index, styles, hover, changes) {
    var control = controls[name], layer = control && control.layers[index];
    if (!layer) return;
    layer.styles = styles;
    layer.hover = hover;
    for (var i = 0; i + 1 < changes.length; i += 2) {
      var f = layer.features.get(changes[i]);
      if (f) f.style = changes[i + 1];
    }
    changed(control);
  }

  function heatmap(name, index, zoom, cell, column, row, columns, rows, max, cells) {
    var control = controls[name], heat = control && control.heatmaps[index];
    if (!heat) return;
    var text = global.atob(cells), bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    heat.grid = { zoom: zoom, cell: cell, column: column, row: row, columns: columns, rows: rows,
                  max: max, bytes: bytes };
    control.lastUpdateAt = performance.now();
    heat.canvas.request();
  }

  function done(name) {
    var control = controls[name];
    if (!control) return;
    control.waiting = false;
    clearTimeout(control.timer);
    if (control.again) {
      control.again = false;
      reportView(control);
    }
  }

  function state(name) {
    var control = controls[name];
    if (!control) return null;
    var view = control.canvas.geometry();
    return {
      views: control.views, lastUpdateAt: control.lastUpdateAt, lastFrameAt: control.lastFrameAt,
      layers: control.layers.map(function (layer) {
        var features = [];
        layer.features.forEach(function (f) {
          var at = view && toScreen(view, f, (f.minX + f.maxX) / 2, (f.minY + f.maxY) / 2);
          features.push({ key: f.key, style: f.style, x: at && at[0], y: at && at[1], tooltip: f.tooltip,
                          vertices: f.parts.reduce(function (n, p) { return n + p.xs.length; }, 0) });
        });
        return { number: layer.number, zoom: layer.zoom, hovered: layer.hovered, styles: layer.styles,
                 features: features };
      }),
      heatmaps: control.heatmaps.map(function (heat) {
        return { grid: heat.grid && { zoom: heat.grid.zoom, cell: heat.grid.cell, columns: heat.grid.columns,
                                      rows: heat.grid.rows, max: heat.grid.max },
                 spots: heat.spots, lastFrameAt: heat.lastFrameAt };
      }),
    };
  }

  // ---- Features ----

  function decode(list, quantum) {
    var out = [], i = 0, scale = quantum / 1e6;
    while (i + 2 < list.length) {
      var f = { key: list[i], style: list[i + 1], parts: [], minX: 1, minY: 1, maxX: 0, maxY: 0 };
      var count = list[i + 2];
      i += 3;
      for (var p = 0; p < count; p++) {
        var n = list[i + 1], part = { kind: list[i], xs: new Float64Array(n), ys: new Float64Array(n) };
        var lat = 0, lng = 0;
        i += 2;
        for (var v = 0; v < n; v++, i += 2) {
          lat += list[i];
          lng += list[i + 1];
          var mx = OVCanvasView.x(lng * scale), my = OVCanvasView.y(lat * scale);
          part.xs[v] = mx;
          part.ys[v] = my;
          if (mx < f.minX) f.minX = mx;
          if (mx > f.maxX) f.maxX = mx;
          if (my < f.minY) f.minY = my;
          if (my > f.maxY) f.maxY = my;
        }
        f.parts.push(part);
      }
      out.push(f);
    }
    return out;
  }

  // A position of a feature in the container, on the copy of the world nearest the
  // centre (taken for the whole feature, so that it is never torn apart).
  function toScreen(view, f, mx, my) {
    var shift = Math.round((f.minX + f.maxX) / 2 - view.cx);
    return [(mx - shift - view.cx) * view.world + view.width / 2, (my - view.cy) * view.world + view.height / 2];
  }

  // Under the pointer, the hover style's outline and fill opacity over the feature's
  // own fill colour and symbol, so that a choropleth keeps its colours.
  function styleOf(layer, f) {
    var own = layer.styles[f.style] || layer.styles[0], hover = layer.hover;
    if (layer.hovered !== f.key || !hover) return own;
    return [own[0], hover[1], hover[2], hover[3], hover[4], own[5], own[6], own[7]];
  }

  function onScreen(view, f, margin) {
    var a = toScreen(view, f, f.minX, f.minY), b = toScreen(view, f, f.maxX, f.maxY);
    return b[0] >= -margin && a[0] <= view.width + margin && b[1] >= -margin && a[1] <= view.height + margin;
  }

  function drawLayer(g, layer, view) {
    layer.features.forEach(function (f) {
      var style = styleOf(layer, f);
      if (!style[7] || !onScreen(view, f, 64)) return;
      drawFeature(g, view, f, style);
    });
  }

  function tracePart(g, view, f, part, close) {
    for (var v = 0; v < part.xs.length; v++) {
      var at = toScreen(view, f, part.xs[v], part.ys[v]);
      if (v === 0) g.moveTo(at[0], at[1]);
      else g.lineTo(at[0], at[1]);
    }
    if (close) g.closePath();
  }

  function paint(g, style, fill) {
    if (fill) {
      g.globalAlpha = style[1];
      g.fillStyle = style[0];
      g.fill('evenodd');
    }
    if (style[4] > 0) {
      g.globalAlpha = style[3];
      g.strokeStyle = style[2];
      g.lineWidth = style[4];
      g.stroke();
    }
    g.globalAlpha = 1;
  }

  function drawFeature(g, view, f, style) {
    var areas = false;
    g.beginPath();
    f.parts.forEach(function (part) {
      if (part.kind >= KINDS.outer) {
        tracePart(g, view, f, part, true);
        areas = true;
      }
    });
    if (areas) paint(g, style, true);
    f.parts.forEach(function (part) {
      if (part.kind === KINDS.line) {
        g.beginPath();
        tracePart(g, view, f, part, false);
        paint(g, style, false);
      } else if (part.kind === KINDS.point) {
        var at = toScreen(view, f, part.xs[0], part.ys[0]);
        g.beginPath();
        if (style[5]) tracePin(g, at[0], at[1], style[6]);
        else g.arc(at[0], at[1], style[6], 0, 2 * Math.PI);
        paint(g, style, true);
      }
    });
  }

  // A map pin whose tip stands on the point, its head of the given radius.
  function tracePin(g, x, y, radius) {
    var r = Math.max(4, radius), top = y - 2.6 * r;
    g.moveTo(x, y);
    g.bezierCurveTo(x - r * 0.4, y - r, x - r, top + r * 1.4, x - r, top + r);
    g.arc(x, top + r, r, Math.PI, 0);
    g.bezierCurveTo(x + r, top + r * 1.4, x + r * 0.4, y - r, x, y);
    g.closePath();
  }

  // ---- Hit testing ----

  function insideRings(f, mx, my) {
    var inside = false;
    f.parts.forEach(function (part) {
      if (part.kind < KINDS.outer) return;
      var xs = part.xs, ys = part.ys, n = xs.length;
      for (var i = 0, j = n - 1; i < n; j = i++) {
        if ((ys[i] > my) !== (ys[j] > my) && mx < (xs[j] - xs[i]) * (my - ys[i]) / (ys[j] - ys[i]) + xs[i])
          inside = !inside;
      }
    });
    return inside;
  }

  function segmentDistance(px, py, ax, ay, bx, by) {
    var dx = bx - ax, dy = by - ay, t = dx || dy ? ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy) : 0;
    t = Math.max(0, Math.min(1, t));
    return Math.hypot(px - ax - t * dx, py - ay - t * dy);
  }

  function hitsFeature(view, f, style, x, y) {
    var m = toScreen(view, f, 0, 0), mx = (x - m[0]) / view.world, my = (y - m[1]) / view.world;
    if (insideRings(f, mx, my)) return true;
    return f.parts.some(function (part) {
      if (part.kind === KINDS.point) {
        var at = toScreen(view, f, part.xs[0], part.ys[0]), r = style[6] + 2;
        return style[5] ? Math.abs(x - at[0]) <= r && y <= at[1] + 2 && y >= at[1] - 2.6 * r
                        : Math.hypot(x - at[0], y - at[1]) <= r;
      }
      if (part.kind !== KINDS.line) return false;
      for (var v = 1; v < part.xs.length; v++) {
        var a = toScreen(view, f, part.xs[v - 1], part.ys[v - 1]), b = toScreen(view, f, part.xs[v], part.ys[v]);
        if (segmentDistance(x, y, a[0], a[1], b[0], b[1]) <= style[4] / 2 + LINE_SLOP) return true;
      }
      return false;
    });
  }

  // The topmost feature under a container position: { layer index, feature }.
  function hitTest(control, x, y) {
    var view = control.canvas.geometry();
    if (!view) return null;
    for (var i = control.layers.length - 1; i >= 0; i--) {
      var layer = control.layers[i], found = null;
      layer.features.forEach(function (f) {
        var style = styleOf(layer, f);
        if (style[7] && onScreen(view, f, 0) && withinBox(view, f, x, y, 3 * style[6] + style[4]) &&
            hitsFeature(view, f, style, x, y))
          found = f; // the last drawn is on top
      });
      if (found) return { index: i, feature: found, view: view };
    }
    return null;
  }

  function withinBox(view, f, x, y, slop) {
    var a = toScreen(view, f, f.minX, f.minY), b = toScreen(view, f, f.maxX, f.maxY);
    return x >= a[0] - slop && x <= b[0] + slop && y >= a[1] - slop && y <= b[1] + slop;
  }

  // ---- Viewports, pointer and the server ----

  function changed(control) {
    control.lastUpdateAt = performance.now();
    control.canvas.request();
  }

  function send(control, event, method, params) {
    global.processAjaxEvent(event, control.clientObject, control.name + '.' + method, true, params, true);
  }

  function reportView(control) {
    var bounds = control.map.getBounds && control.map.getBounds(), zoom = control.map.getZoom();
    if (!bounds || typeof zoom !== 'number') return;
    // One viewport at a time, as the point layers do: a burst of moves costs one
    // request once the answer is in, and the update numbers stay in step.
    if (control.waiting) {
      control.again = true;
      return;
    }
    control.waiting = true;
    control.timer = setTimeout(function () { done(control.name); }, ANSWER_TIMEOUT);
    control.views++;
    var sw = bounds.getSouthWest(), ne = bounds.getNorthEast();
    send(control, 'onDataLayerView', 'DoOnAsyncDataLayerView', {
      DataBounds: [sw.lat(), sw.lng(), ne.lat(), ne.lng()].join(','),
      DataZoom: String(Math.round(zoom)),
      DataUpdates: control.layers.map(function (l) { return l.number; }).join(','),
    });
  }

  function latLngAt(view, x, y) {
    var mx = view.cx + (x - view.width / 2) / view.world, my = view.cy + (y - view.height / 2) / view.world;
    var lat = 360 * Math.atan(Math.exp((180 - my * 360) * Math.PI / 180)) / Math.PI - 90;
    var lng = (mx - 0.5) * 360;
    return [lat, lng - 360 * Math.round(lng / 360)];
  }

  function listenToPointer(control) {
    var div = control.map.getDiv();
    var local = function (e) {
      var rect = div.getBoundingClientRect();
      return [e.clientX - rect.left, e.clientY - rect.top];
    };
    div.addEventListener('mousedown', function (e) { control.down = [e.clientX, e.clientY]; }, true);
    div.addEventListener('click', function (e) {
      var down = control.down;
      control.down = null;
      if (down && Math.abs(down[0] - e.clientX) + Math.abs(down[1] - e.clientY) > CLICK_SLOP) return;
      var at = local(e), hit = hitTest(control, at[0], at[1]);
      if (!hit) return;
      // A click on a feature is not also a click on the map.
      e.stopPropagation();
      e.preventDefault();
      if (!control.events.click) return;
      var position = latLngAt(hit.view, at[0], at[1]);
      send(control, 'onDataFeatureClick', 'DoOnAsyncDataFeatureClick', {
        DataLayer: String(hit.index), DataFeature: String(hit.feature.key),
        DataLatitude: String(position[0]), DataLongitude: String(position[1]),
      });
    }, true);
    var pending = null, frame = 0;
    div.addEventListener('mousemove', function (e) {
      pending = e;
      if (!frame) frame = requestAnimationFrame(function () {
        frame = 0;
        hover(control, local(pending));
      });
    });
    div.addEventListener('mouseleave', function () { hover(control, null); });
  }

  function hover(control, at) {
    var hit = at && hitTest(control, at[0], at[1]);
    control.map.getDiv().style.cursor = hit ? 'pointer' : '';
    control.layers.forEach(function (layer, index) {
      var now = hit && hit.index === index ? hit.feature.key : null;
      if (now === layer.hovered) return;
      if (layer.hovered !== null && control.events.exit)
        send(control, 'onDataFeatureMouseExit', 'DoOnAsyncDataFeatureMouseExit',
             { DataLayer: String(index), DataFeature: String(layer.hovered) });
      layer.hovered = now;
      if (now !== null && control.events.enter)
        send(control, 'onDataFeatureMouseEnter', 'DoOnAsyncDataFeatureMouseEnter',
             { DataLayer: String(index), DataFeature: String(now) });
      control.canvas.request();
    });
    showTooltip(control, hit, at);
  }

  function showTooltip(control, hit, at) {
    var text = hit && control.layers[hit.index].tooltips ? hit.feature.tooltip : '';
    var tip = control.tooltip;
    if (!text) {
      if (tip) tip.style.display = 'none';
      return;
    }
    if (!tip) {
      tip = control.tooltip = document.createElement('div');
      tip.className = 'orvista-data-tooltip';
      tip.style.cssText = 'position:absolute;z-index:1000;pointer-events:none;background:#fff;' +
        'border:1px solid #999;border-radius:3px;padding:2px 6px;font:12px sans-serif;white-space:nowrap';
      control.map.getDiv().appendChild(tip);
    }
    tip.textContent = text;
    tip.style.left = (at[0] + 12) + 'px';
    tip.style.top = (at[1] + 12) + 'px';
    tip.style.display = 'block';
  }

  // ---- Heatmaps ----

  // The grid's non-empty cells as spots in the container, the grid placed on the
  // copy of the world nearest the centre and scaled to the map's zoom.
  function heatSpots(heat, view) {
    var grid = heat.grid, spots = [];
    if (!grid) return spots;
    var gridWorld = 256 * Math.pow(2, grid.zoom), cell = grid.cell / gridWorld;
    var middle = (grid.column + grid.columns / 2) * cell, shift = Math.round(middle - view.cx);
    for (var r = 0, k = 0; r < grid.rows; r++) {
      var sy = ((grid.row + r + 0.5) * cell - view.cy) * view.world + view.height / 2;
      for (var c = 0; c < grid.columns; c++, k++) {
        var value = grid.bytes[k];
        if (!value) continue;
        var sx = ((grid.column + c + 0.5) * cell - shift - view.cx) * view.world + view.width / 2;
        spots.push(sx, sy, value / 255);
      }
    }
    return spots;
  }

  global.OVDataLayers = { attach: attach, update: update, restyle: restyle, done: done, state: state };
  global.OVHeatmapLayers = { update: heatmap };
})(window);
