/*
 * Orvista heatmap drawing: spots of heat added up on a canvas, then coloured along a
 * gradient. Each spot is a soft disc (solid to radius - blur, fading out by
 * radius + blur) drawn with an opacity of its value; where spots overlap their
 * opacities add up, and the sum at each pixel picks the pixel's colour from the
 * gradient, keeping the sum as its opacity.
 *
 *   OVHeatmapCanvas.draw(context, ratio, spots, settings)
 *       spots: flat array x, y, value (pixels of the context, value 0..1)
 *       settings: { radius, blur, minOpacity, gradient: [[stop 0..1, '#rrggbb'], ...] }
 */
(function (global) {
  'use strict';

  if (global.OVHeatmapCanvas) return;

  var stamps = {};
  var palettes = {};

  function stamp(radius, blur, ratio) {
    var key = radius + ',' + blur + ',' + ratio;
    if (stamps[key]) return stamps[key];
    var outer = radius + blur, size = Math.ceil(2 * outer * ratio);
    var canvas = document.createElement('canvas');
    canvas.width = canvas.height = size;
    var g = canvas.getContext('2d'), c = size / 2;
    var fill = g.createRadialGradient(c, c, Math.max(0, radius - blur) * ratio, c, c, outer * ratio);
    fill.addColorStop(0, 'rgba(0,0,0,1)');
    fill.addColorStop(1, 'rgba(0,0,0,0)');
    g.fillStyle = fill;
    g.fillRect(0, 0, size, size);
    return (stamps[key] = { canvas: canvas, outer: outer });
  }

  // 256 colours, one per summed opacity.
  function palette(gradient) {
    var key = JSON.stringify(gradient);
    if (palettes[key]) return palettes[key];
    var canvas = document.createElement('canvas');
    canvas.width = 256;
    canvas.height = 1;
    var g = canvas.getContext('2d'), line = g.createLinearGradient(0, 0, 256, 0);
    gradient.forEach(function (stop) { line.addColorStop(stop[0], stop[1]); });
    g.fillStyle = line;
    g.fillRect(0, 0, 256, 1);
    return (palettes[key] = g.getImageData(0, 0, 256, 1).data);
  }

  function draw(g, ratio, spots, settings) {
    var s = stamp(settings.radius, settings.blur, ratio), colours = palette(settings.gradient);
    var canvas = g.canvas, min = settings.minOpacity || 0;
    g.save();
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.clearRect(0, 0, canvas.width, canvas.height);
    var size = s.canvas.width, half = size / 2;
    for (var i = 0; i + 2 < spots.length; i += 3) {
      g.globalAlpha = Math.min(1, Math.max(min, spots[i + 2]));
      g.drawImage(s.canvas, spots[i] * ratio - half, spots[i + 1] * ratio - half);
    }
    g.globalAlpha = 1;
    if (canvas.width > 0 && canvas.height > 0) {
      var image = g.getImageData(0, 0, canvas.width, canvas.height), data = image.data;
      for (var p = 3; p < data.length; p += 4) {
        var a = data[p];
        if (!a) continue;
        data[p - 3] = colours[a * 4];
        data[p - 2] = colours[a * 4 + 1];
        data[p - 1] = colours[a * 4 + 2];
      }
      g.putImageData(image, 0, 0);
    }
    g.restore();
  }

  global.OVHeatmapCanvas = { draw: draw };
})(window);
