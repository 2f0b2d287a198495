/*
 * Orvista canvas views: one canvas laid over a map (in its overlay pane), sized to
 * the map's container and redrawn at most once per frame, with the view's geometry
 * in Web Mercator, for the layers that the server streams per viewport (data and
 * heatmap layers). It uses only the public Maps API (OverlayView, events), so it
 * serves the local engine and Google's API alike.
 *
 *   var view = OVCanvasView.create(map, className, draw)
 *       draw(context, geometry) paints a frame; geometry is
 *       { cx, cy, world, width, height, zoom } (centre in the unit square, world
 *       width in pixels at the current zoom, container size in pixels)
 *   view.request()            asks for a frame
 *   view.geometry()           the geometry now (null before the map has a view)
 *   OVCanvasView.x(lng), .y(lat)   Web Mercator in the unit square
 */
(function (global) {
  'use strict';

  if (global.OVCanvasView) return;

  var TILE = 256;

  function x(lng) { return lng / 360 + 0.5; }

  function y(lat) {
    var s = Math.sin(lat * Math.PI / 180);
    return Math.min(1, Math.max(0, 0.5 - 0.25 * Math.log((1 + s) / (1 - s)) / Math.PI));
  }

  function create(map, className, draw) {
    var maps = global.google.maps;
    var overlay = new maps.OverlayView();
    var self = { canvas: null, frame: 0, frames: 0, request: request, geometry: geometry };

    overlay.onAdd = function () {
      var canvas = self.canvas = document.createElement('canvas');
      canvas.className = className;
      canvas.style.position = 'absolute';
      canvas.style.pointerEvents = 'none';
      overlay.getPanes().overlayLayer.appendChild(canvas);
      request();
    };
    overlay.draw = request;
    overlay.onRemove = function () {
      if (self.canvas && self.canvas.parentNode) self.canvas.parentNode.removeChild(self.canvas);
      self.canvas = null;
    };
    overlay.setMap(map);
    maps.event.addListener(map, 'bounds_changed', request);

    function geometry() {
      var centre = map.getCenter(), zoom = map.getZoom(), div = map.getDiv();
      if (!centre || typeof zoom !== 'number') return null;
      return { cx: x(centre.lng()), cy: y(centre.lat()), world: TILE * Math.pow(2, zoom), zoom: zoom,
               width: div.clientWidth, height: div.clientHeight };
    }

    function request() {
      if (self.frame) return;
      self.frame = requestAnimationFrame(function () {
        self.frame = 0;
        paint();
      });
    }

    // The canvas covers the container: its corner goes where the container's corner
    // lies in the overlay pane, found from the centre's pane position.
    function paint() {
      var canvas = self.canvas, view = geometry();
      var projection = overlay.getProjection();
      var centre = view && projection && projection.fromLatLngToDivPixel(map.getCenter());
      if (!canvas || !centre) return;
      var ratio = global.devicePixelRatio || 1;
      canvas.style.left = Math.round(centre.x - view.width / 2) + 'px';
      canvas.style.top = Math.round(centre.y - view.height / 2) + 'px';
      canvas.style.width = view.width + 'px';
      canvas.style.height = view.height + 'px';
      var w = Math.round(view.width * ratio), h = Math.round(view.height * ratio);
      if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;
        canvas.height = h;
      }
      var g = canvas.getContext('2d');
      g.setTransform(ratio, 0, 0, ratio, 0, 0);
      g.clearRect(0, 0, view.width, view.height);
      draw(g, view, ratio);
      self.frames++;
    }

    return self;
  }

  global.OVCanvasView = { create: create, x: x, y: y };
})(window);
