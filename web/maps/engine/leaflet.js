/*
 * Orvista local maps engine: Leaflet set-up: drag fixes, coordinate conversion, tile setting.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var loaderInfo = engine.loaderInfo;
  var LatLng = engine.LatLng;

  var leafletBase = loaderInfo.leafletBase;
  var prepared = false;

  function ensureLeaflet() {
    L = window.L;
    if (!L || !L.Map) {
      throw new Error('Orvista maps engine: Leaflet is not loaded (expected at ' + leafletBase + 'leaflet.min.js)');
    }
    if (prepared) return;
    prepared = true;
    L.Icon.Default.prototype.options.imagePath = leafletBase + 'images/';
    // Private fields of L.Draggable: Leaflet offers no hook into the steps of a drag.
    // Leaflet applies drag moves on the next animation frame and drops the pending
    // one on release, so a quick drag would end short of the pointer. Apply it first:
    // a dragged marker (or the map) ends where the pointer was released.
    // Leaflet also re-bases a drag on its first move, which loses that first step;
    // keep the press point instead, so the dragged thing stays under the pointer.
    var onMove = L.Draggable.prototype._onMove;
    if (typeof onMove === 'function') {
      L.Draggable.prototype._onMove = function (e) {
        var wasMoved = this._moved;
        onMove.call(this, e);
        if (!wasMoved && this._moved && this._newPos && this._startPos) {
          var offset = this._newPos.subtract(this._startPos);
          this._startPos = this._newPos;
          this._newPos = this._startPos.add(offset);
        }
      };
    }
    var finishDrag = L.Draggable.prototype.finishDrag;
    if (typeof finishDrag === 'function' && typeof L.Draggable.prototype._updatePosition === 'function') {
      L.Draggable.prototype.finishDrag = function () {
        if (this._moved && this._moving && this._newPos && this._element &&
            !this._newPos.equals(L.DomUtil.getPosition(this._element))) {
          L.Util.cancelAnimFrame(this._animRequest);
          this._updatePosition();
        }
        return finishDrag.apply(this, arguments);
      };
    }
  }

  // Whether a Leaflet map has its first view (Leaflet keeps that private; its "load"
  // event tells it once). Projections and bounds exist only from then on.
  var mapsWithView = new WeakSet();
  function watchView(lmap) { lmap.once('load', function () { mapsWithView.add(lmap); }); }
  function hasView(lmap) { return mapsWithView.has(lmap); }

  function toL(latLng) { return L.latLng(latLng.lat(), latLng.lng()); }
  function fromL(ll) { return new LatLng(ll.lat, ll.lng); }

  // The tile URL template of a map type: window.ORVISTA_TILE_URL when the page sets
  // it (a text, or an object keyed by map type id), else the loader's "tiles_<type>"
  // parameter, else its "tiles" parameter; null draws the offline basemap.
  function tileSetting(mapTypeId) {
    var t = window.ORVISTA_TILE_URL;
    if (t === undefined || t === null) {
      var params = loaderInfo.params;
      return params['tiles_' + mapTypeId] || params.tiles || null;
    }
    if (!t) return null;
    if (typeof t === 'string') return t;
    return t[mapTypeId] || t.roadmap || t['default'] || null;
  }

  // The attribution (HTML) shown with the tiles: window.ORVISTA_TILE_ATTRIBUTION,
  // else the loader's "attribution" parameter.
  function tileAttribution() {
    var a = window.ORVISTA_TILE_ATTRIBUTION;
    if (a === undefined || a === null) a = loaderInfo.params.attribution;
    return a ? String(a) : '';
  }

  engine.leafletBase = leafletBase;
  engine.ensureLeaflet = ensureLeaflet;
  engine.watchView = watchView;
  engine.hasView = hasView;
  engine.toL = toL;
  engine.fromL = fromL;
  engine.tileSetting = tileSetting;
  engine.tileAttribution = tileAttribution;
})(window.google.maps.__modules);
