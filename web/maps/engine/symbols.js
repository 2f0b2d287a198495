/*
 * Orvista local maps engine: SVG symbols for marker icons and polyline icons.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var bool = engine.bool, num = engine.num, SYMBOL_NAMES = engine.SYMBOL_NAMES, overlayOf = engine.overlayOf;

  var SYMBOL_SHAPES = [
    null, // circle, drawn as <circle>
    'M 0,-1.5 L 1.5,1.5 L -1.5,1.5 Z',
    'M -1.5,1.5 L 0,-1.5 L 1.5,1.5',
    'M 0,1.5 L 1.5,-1.5 L -1.5,-1.5 Z',
    'M -1.5,-1.5 L 0,1.5 L 1.5,-1.5'
  ];
  var SVG_NS = 'http://www.w3.org/2000/svg';

  // One symbol as a zero-size SVG element whose drawing is centred on its origin.
  function symbolElement(symbol, defaults, rotation) {
    var scale = num(symbol.scale, defaults.scale);
    var strokeColor = symbol.strokeColor || defaults.strokeColor;
    var strokeOpacity = num(symbol.strokeOpacity, defaults.strokeOpacity);
    var strokeWeight = num(symbol.strokeWeight, defaults.strokeWeight || scale);
    var path = symbol.path;
    var closed = path === 0 || path === 1 || path === 3 || (typeof path === 'string' && /z\s*$/i.test(path));
    var fillColor = symbol.fillColor || defaults.fillColor || strokeColor;
    var fillOpacity = num(symbol.fillOpacity, defaults.fillOpacity !== undefined ? defaults.fillOpacity : (closed && path !== 0 ? strokeOpacity : 0));
    var svg = document.createElementNS(SVG_NS, 'svg');
    svg.setAttribute('class', 'orvista-symbol');
    svg.setAttribute('width', '1');
    svg.setAttribute('height', '1');
    var g = document.createElementNS(SVG_NS, 'g');
    var anchor = symbol.anchor || { x: 0, y: 0 };
    g.setAttribute('transform', 'rotate(' + rotation + ') scale(' + scale + ') translate(' + (-anchor.x) + ',' + (-anchor.y) + ')');
    var shape;
    if (path === 0) {
      shape = document.createElementNS(SVG_NS, 'circle');
      shape.setAttribute('r', '1');
    } else {
      shape = document.createElementNS(SVG_NS, 'path');
      shape.setAttribute('d', typeof path === 'number' ? (SYMBOL_SHAPES[path] || SYMBOL_SHAPES[1]) : String(path || ''));
    }
    shape.setAttribute('fill', fillColor);
    shape.setAttribute('fill-opacity', String(fillOpacity));
    shape.setAttribute('stroke', strokeColor);
    shape.setAttribute('stroke-opacity', String(strokeOpacity));
    shape.setAttribute('stroke-width', String(strokeWeight));
    shape.setAttribute('vector-effect', 'non-scaling-stroke');
    shape.setAttribute('stroke-linejoin', 'round');
    g.appendChild(shape);
    svg.appendChild(g);
    svg.setAttribute('data-symbol', typeof path === 'number' ? SYMBOL_NAMES[path] : 'path');
    return svg;
  }

  // Distance along a line: "50%", "20px" or a number of pixels.
  function lineDistance(value, total, fallback) {
    if (value === undefined || value === null || value === '') return fallback;
    var text = String(value).trim();
    var n = parseFloat(text);
    if (!isFinite(n)) return fallback;
    return /%$/.test(text) ? total * n / 100 : n;
  }

  function drawLineSymbols(poly, lmap, latlngs) {
    var st = overlayOf(poly);
    if (!st.symbolBox) {
      st.symbolBox = document.createElement('div');
      st.symbolBox.className = 'orvista-symbols';
      st.symbolBox.setAttribute('data-orvista-id', String(st.id));
    }
    var box = st.symbolBox;
    while (box.firstChild) box.removeChild(box.firstChild);
    var icons = poly.get('icons') || [];
    if (!icons.length || !latlngs.length) { if (box.parentNode) box.parentNode.removeChild(box); return; }
    var pane = lmap.getPane('gm-overlayLayer');
    if (box.parentNode !== pane) pane.appendChild(box);
    var pts = latlngs.map(function (ll) { return lmap.latLngToLayerPoint(ll); });
    var cum = [0];
    for (var i = 1; i < pts.length; i++) cum.push(cum[i - 1] + pts[i].distanceTo(pts[i - 1]));
    var total = cum[cum.length - 1];
    var defaults = {
      scale: num(poly.get('strokeWeight'), 3),
      strokeColor: poly.get('strokeColor') || '#000000',
      strokeOpacity: num(poly.get('strokeOpacity'), 1)
    };
    icons.forEach(function (entry) {
      if (!entry || !entry.icon) return;
      var offset = lineDistance(entry.offset, total, total);
      var repeat = lineDistance(entry.repeat, total, 0);
      var at = [];
      if (repeat > 0) {
        for (var d = offset; d <= total + 1e-6 && at.length < 1000; d += repeat) at.push(d);
      } else if (offset <= total + 1e-6) {
        at.push(offset);
      }
      at.forEach(function (d) {
        var k = 1;
        while (k < cum.length - 1 && cum[k] < d) k++;
        var a = pts[k - 1] || pts[0], b = pts[k] || pts[0];
        var seg = cum[k] - cum[k - 1];
        var t = seg > 0 ? (d - cum[k - 1]) / seg : 0;
        var x = a.x + (b.x - a.x) * t, y = a.y + (b.y - a.y) * t;
        var heading = Math.atan2(b.y - a.y, b.x - a.x) * 180 / Math.PI + 90;
        var rotation = num(entry.icon.rotation, 0) + (bool(entry.fixedRotation, false) ? 0 : heading);
        var svg = symbolElement(entry.icon, defaults, rotation);
        svg.style.left = x + 'px';
        svg.style.top = y + 'px';
        box.appendChild(svg);
      });
    });
  }

  engine.symbolElement = symbolElement;
  engine.drawLineSymbols = drawLineSymbols;
})(window.google.maps.__modules);
