/*
 * Orvista local maps engine: the offline world basemap, drawn when no tile source is
 * set.
 *
 * Natural Earth's land, country borders and country names, made at build time into
 * engine/basemap-110m.json and engine/basemap-50m.json (integers on a Mercator grid,
 * each line as a start point and then differences), drawn on canvas tiles in a light
 * style per map type. The 1:110m scale serves zooms below FINE_FROM_ZOOM and the
 * 1:50m scale the others; each is fetched once per page, when a tile first needs it,
 * and tiles drawn with the other scale (or none) meanwhile are drawn again once it
 * has come. Every tile draws only what lies within it, with points closer than half
 * a pixel merged, so panning stays at the frame rate.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var mapsBase = engine.loaderInfo.mapsBase;

  var TILE_SIZE = 256;
  var FINE_FROM_ZOOM = 4;
  // Labels need a zoom where countries are larger than a few pixels.
  var LABELS_FROM_ZOOM = 2;
  // How far outside a tile lines are still traced, in pixels (line widths, halos).
  var MARGIN = 4;
  var LABEL_FONT = '11px "Helvetica Neue", Arial, sans-serif';
  var ATTRIBUTION = 'Natural Earth';

  // Light styles that keep overlays readable; the darker ones stand in for imagery.
  var STYLES = {
    roadmap: { sea: '#cadfea', land: '#f4f2ed', coast: '#a8c5d5', border: '#c2b2c6', label: '#5d5d66', halo: 'rgba(255,255,255,0.9)' },
    terrain: { sea: '#c3dbe3', land: '#e7edd8', coast: '#a0bfca', border: '#b8ae98', label: '#545f46', halo: 'rgba(255,255,255,0.85)' },
    satellite: { sea: '#1e3246', land: '#3a4a3a', coast: '#2c4558', border: 'rgba(230,230,200,0.35)', label: '#e6eaee', halo: 'rgba(0,0,0,0.55)' },
    hybrid: { sea: '#213548', land: '#3d4c3b', coast: '#2e475a', border: 'rgba(255,230,120,0.6)', label: '#f4f0dc', halo: 'rgba(0,0,0,0.6)' }
  };

  // name -> { data: prepared scale or null, waiting: [tiles to draw again], failed }
  var scales = {};

  function decodeLine(deltas) {
    var n = deltas.length & ~1;
    var pts = new Float64Array(n);
    var x = 0, y = 0;
    var minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
    for (var i = 0; i < n; i += 2) {
      x += deltas[i]; y += deltas[i + 1];
      pts[i] = x; pts[i + 1] = y;
      if (x < minX) minX = x;
      if (x > maxX) maxX = x;
      if (y < minY) minY = y;
      if (y > maxY) maxY = y;
    }
    return { pts: pts, minX: minX, minY: minY, maxX: maxX, maxY: maxY };
  }

  function enclose(shapes) {
    var box = { minX: Infinity, minY: Infinity, maxX: -Infinity, maxY: -Infinity };
    shapes.forEach(function (s) {
      box.minX = Math.min(box.minX, s.minX); box.minY = Math.min(box.minY, s.minY);
      box.maxX = Math.max(box.maxX, s.maxX); box.maxY = Math.max(box.maxY, s.maxY);
    });
    return box;
  }

  function prepare(json) {
    return {
      scale: json.scale,
      grid: json.grid,
      land: json.land.map(function (polygon) {
        var rings = polygon.map(decodeLine);
        var box = enclose(rings);
        box.rings = rings;
        return box;
      }),
      borders: json.borders.map(decodeLine),
      countries: json.countries,
      placed: {} // zoom -> labels shown there
    };
  }

  function scaleState(name) {
    var s = scales[name];
    if (s) return s;
    s = scales[name] = { data: null, waiting: [], failed: false };
    fetch(mapsBase + 'engine/basemap-' + name + '.json', { credentials: 'same-origin' })
      .then(function (answer) {
        if (!answer.ok) throw new Error('basemap data ' + name + ': HTTP ' + answer.status);
        return answer.json();
      })
      .then(function (json) {
        s.data = prepare(json);
        var waiting = s.waiting;
        s.waiting = [];
        waiting.forEach(function (tile) { if (tile.canvas.isConnected) drawTile(tile.canvas, tile.coords, tile.style); });
      })
      .catch(function (err) {
        // The sea-coloured tiles stay: a map without its land still works.
        s.failed = true;
        s.waiting = [];
        if (window.console) window.console.warn('Orvista maps engine: ' + err.message);
      });
    return s;
  }

  function scaleFor(zoom) { return zoom >= FINE_FROM_ZOOM ? '50m' : '110m'; }

  // Traces a line in tile pixels. A run of points outside the tile on one common
  // side becomes one straight segment: it stays on that side, so neither what a fill
  // covers inside the tile nor what a stroke shows there changes.
  function trace(c, pts, k, ox, oy) {
    var hi = TILE_SIZE + MARGIN, lo = -MARGIN;
    var lastX = 0, lastY = 0, pendX = 0, pendY = 0, pending = false, side = 0;
    for (var i = 0, n = pts.length; i < n; i += 2) {
      var x = pts[i] * k - ox, y = pts[i + 1] * k - oy;
      var code = (x < lo ? 1 : 0) | (x > hi ? 2 : 0) | (y < lo ? 4 : 0) | (y > hi ? 8 : 0);
      if (i === 0) {
        c.moveTo(x, y);
        lastX = x; lastY = y; side = code;
        continue;
      }
      if (code & side) {
        side &= code;
        pendX = x; pendY = y; pending = true;
        continue;
      }
      if (pending) { c.lineTo(pendX, pendY); pending = false; }
      else if (code === 0 && side === 0 && i + 2 < n &&
               Math.abs(x - lastX) < 0.5 && Math.abs(y - lastY) < 0.5) continue;
      c.lineTo(x, y);
      lastX = x; lastY = y; side = code;
    }
    if (pending) c.lineTo(pendX, pendY);
  }

  function overlaps(s, x0, y0, x1, y1) { return s.maxX >= x0 && s.minX <= x1 && s.maxY >= y0 && s.minY <= y1; }

  var measureContext = null;
  function textWidth(text) {
    if (!measureContext) {
      measureContext = document.createElement('canvas').getContext('2d');
      measureContext.font = LABEL_FONT;
    }
    return measureContext.measureText(text).width;
  }

  // The country names shown at a zoom, in world pixels: those whose country is wider
  // than its name, the larger countries first, none overlapping another.
  function placedLabels(data, zoom) {
    if (data.placed[zoom]) return data.placed[zoom];
    var placed = [];
    if (zoom >= LABELS_FROM_ZOOM) {
      var k = TILE_SIZE * Math.pow(2, zoom) / data.grid;
      data.countries.forEach(function (country) {
        var width = textWidth(country[0]);
        if (country[3] * k < width * 1.2) return;
        var x = country[1] * k, y = country[2] * k;
        var box = { text: country[0], x: x, y: y, minX: x - width / 2 - 3, maxX: x + width / 2 + 3, minY: y - 9, maxY: y + 9 };
        for (var i = 0; i < placed.length; i++) {
          if (overlaps(placed[i], box.minX, box.minY, box.maxX, box.maxY)) return;
        }
        placed.push(box);
      });
    }
    data.placed[zoom] = placed;
    return placed;
  }

  function drawScale(c, data, coords, style) {
    var k = TILE_SIZE * Math.pow(2, coords.z) / data.grid;
    var ox = coords.x * TILE_SIZE, oy = coords.y * TILE_SIZE;
    // The tile and its margin in grid units, for skipping what lies elsewhere.
    var x0 = (ox - MARGIN) / k, y0 = (oy - MARGIN) / k;
    var x1 = (ox + TILE_SIZE + MARGIN) / k, y1 = (oy + TILE_SIZE + MARGIN) / k;

    c.beginPath();
    data.land.forEach(function (polygon) {
      if (!overlaps(polygon, x0, y0, x1, y1)) return;
      polygon.rings.forEach(function (ring) {
        if (!overlaps(ring, x0, y0, x1, y1)) return;
        trace(c, ring.pts, k, ox, oy);
        c.closePath();
      });
    });
    c.fillStyle = style.land;
    c.fill('evenodd');
    c.strokeStyle = style.coast;
    c.lineWidth = coords.z < 3 ? 0.6 : 0.9;
    c.stroke();

    c.beginPath();
    data.borders.forEach(function (line) {
      if (overlaps(line, x0, y0, x1, y1)) trace(c, line.pts, k, ox, oy);
    });
    c.strokeStyle = style.border;
    c.lineWidth = coords.z < 3 ? 0.7 : 1.1;
    c.stroke();

    var labels = placedLabels(data, coords.z);
    if (!labels.length) return;
    c.font = LABEL_FONT;
    c.textAlign = 'center';
    c.textBaseline = 'middle';
    c.lineJoin = 'round';
    c.lineWidth = 3;
    c.strokeStyle = style.halo;
    c.fillStyle = style.label;
    labels.forEach(function (label) {
      if (!overlaps(label, ox, oy, ox + TILE_SIZE, oy + TILE_SIZE)) return;
      c.strokeText(label.text, label.x - ox, label.y - oy);
      c.fillText(label.text, label.x - ox, label.y - oy);
    });
  }

  // Draws one tile with the best scale at hand; asks for the right one when it is
  // not there yet, and draws the tile again when it comes.
  function drawTile(canvas, coords, style) {
    var wanted = scaleFor(coords.z);
    var want = scaleState(wanted);
    var data = want.data;
    if (!data) {
      var other = scales[wanted === '50m' ? '110m' : '50m'];
      data = other && other.data;
      if (!want.failed) want.waiting.push({ canvas: canvas, coords: coords, style: style });
    }
    var ratio = canvas.width / TILE_SIZE;
    var c = canvas.getContext('2d');
    c.setTransform(ratio, 0, 0, ratio, 0, 0);
    c.fillStyle = style.sea;
    c.fillRect(0, 0, TILE_SIZE, TILE_SIZE);
    if (data) drawScale(c, data, coords, style);
    canvas.setAttribute('data-orvista-basemap', data ? data.scale : 'none');
  }

  var BasemapLayer = null;
  function basemapLayer(options) {
    L = window.L;
    if (!BasemapLayer) {
      BasemapLayer = L.GridLayer.extend({
        createTile: function (coords) {
          var canvas = document.createElement('canvas');
          var ratio = Math.min(Math.max(window.devicePixelRatio || 1, 1), 2);
          canvas.width = canvas.height = Math.round(TILE_SIZE * ratio);
          drawTile(canvas, coords, STYLES[this.options.mapTypeId] || STYLES.roadmap);
          return canvas;
        }
      });
    }
    // The 1:110m scale is wanted at any zoom, first as a stand-in for the finer one.
    scaleState('110m');
    return new BasemapLayer(options);
  }

  engine.basemapLayer = basemapLayer;
  engine.basemapAttribution = ATTRIBUTION;
})(window.google.maps.__modules);
