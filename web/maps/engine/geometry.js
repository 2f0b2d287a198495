/*
 * Orvista local maps engine: LatLng, LatLngBounds, Point and Size.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;

  function wrapLng(lng) {
    if (lng >= -180 && lng < 180) return lng;
    var w = ((lng + 180) % 360 + 360) % 360 - 180;
    return w;
  }

  function LatLng(lat, lng, noWrap) {
    if (lat && typeof lat === 'object') {
      var lit = lat;
      noWrap = lng;
      lat = typeof lit.lat === 'function' ? lit.lat() : lit.lat;
      lng = typeof lit.lng === 'function' ? lit.lng() : lit.lng;
    }
    lat = Number(lat);
    lng = Number(lng);
    if (!noWrap) {
      lat = Math.max(-90, Math.min(90, lat));
      lng = wrapLng(lng);
    }
    this.__lat = lat;
    this.__lng = lng;
  }
  LatLng.prototype.lat = function () { return this.__lat; };
  LatLng.prototype.lng = function () { return this.__lng; };
  LatLng.prototype.equals = function (o) {
    return !!o && Math.abs(this.__lat - o.lat()) <= 1e-9 && Math.abs(this.__lng - o.lng()) <= 1e-9;
  };
  LatLng.prototype.toString = function () { return '(' + this.__lat + ', ' + this.__lng + ')'; };
  LatLng.prototype.toUrlValue = function (precision) {
    var p = precision === undefined ? 6 : precision;
    return parseFloat(this.__lat.toFixed(p)) + ',' + parseFloat(this.__lng.toFixed(p));
  };
  LatLng.prototype.toJSON = function () { return { lat: this.__lat, lng: this.__lng }; };
  maps.LatLng = LatLng;

  function toLatLng(v) {
    if (v === undefined || v === null) return null;
    if (v instanceof LatLng) return v;
    if (typeof v === 'object' && (v.lat !== undefined) && (v.lng !== undefined)) return new LatLng(v);
    return null;
  }

  function LatLngBounds(sw, ne) {
    this.__empty = true;
    if (sw && !(sw instanceof LatLng) && typeof sw === 'object' && sw.north !== undefined) {
      var lit = sw;
      sw = new LatLng(lit.south, lit.west);
      ne = new LatLng(lit.north, lit.east);
    }
    sw = toLatLng(sw);
    ne = toLatLng(ne) || sw;
    if (sw) {
      this.__empty = false;
      this.__s = sw.lat(); this.__w = sw.lng();
      this.__n = ne.lat(); this.__e = ne.lng();
    }
  }
  LatLngBounds.prototype.isEmpty = function () { return this.__empty; };
  LatLngBounds.prototype.getSouthWest = function () { return this.__empty ? new LatLng(90, 180) : new LatLng(this.__s, this.__w); };
  LatLngBounds.prototype.getNorthEast = function () { return this.__empty ? new LatLng(-90, -180) : new LatLng(this.__n, this.__e); };
  LatLngBounds.prototype.crossesAntimeridian = function () { return !this.__empty && this.__w > this.__e; };
  LatLngBounds.prototype.getCenter = function () {
    var e = this.__e;
    if (this.crossesAntimeridian()) e += 360;
    return new LatLng((this.__s + this.__n) / 2, (this.__w + e) / 2);
  };
  LatLngBounds.prototype.toSpan = function () {
    if (this.__empty) return new LatLng(0, 0, true);
    var e = this.__e;
    if (this.crossesAntimeridian()) e += 360;
    return new LatLng(this.__n - this.__s, e - this.__w, true);
  };
  LatLngBounds.prototype.contains = function (p) {
    p = toLatLng(p);
    if (!p || this.__empty) return false;
    var lat = p.lat(), lng = p.lng();
    if (lat < this.__s || lat > this.__n) return false;
    if (this.crossesAntimeridian()) return lng >= this.__w || lng <= this.__e;
    return lng >= this.__w && lng <= this.__e;
  };
  LatLngBounds.prototype.extend = function (p) {
    p = toLatLng(p);
    if (!p) return this;
    if (this.__empty) {
      this.__empty = false;
      this.__s = this.__n = p.lat();
      this.__w = this.__e = p.lng();
      return this;
    }
    this.__s = Math.min(this.__s, p.lat());
    this.__n = Math.max(this.__n, p.lat());
    if (!this.contains(new LatLng(this.__s, p.lng()))) {
      // Grow on the side that needs the smaller step.
      var toWest = ((this.__w - p.lng()) % 360 + 360) % 360;
      var toEast = ((p.lng() - this.__e) % 360 + 360) % 360;
      if (toWest < toEast) this.__w = p.lng(); else this.__e = p.lng();
    }
    return this;
  };
  LatLngBounds.prototype.union = function (other) {
    if (!other || other.isEmpty()) return this;
    this.extend(other.getSouthWest());
    this.extend(other.getNorthEast());
    return this;
  };
  LatLngBounds.prototype.intersects = function (o) {
    if (!o || this.__empty || o.isEmpty()) return false;
    var a = this.toJSON(), b = o.toJSON();
    return !(b.south > a.north || b.north < a.south || b.west > a.east || b.east < a.west);
  };
  LatLngBounds.prototype.equals = function (o) {
    return !!o && this.getSouthWest().equals(o.getSouthWest()) && this.getNorthEast().equals(o.getNorthEast());
  };
  LatLngBounds.prototype.toJSON = function () {
    return { south: this.__s, west: this.__w, north: this.__n, east: this.__e };
  };
  LatLngBounds.prototype.toString = function () {
    return '(' + this.getSouthWest().toString() + ', ' + this.getNorthEast().toString() + ')';
  };
  LatLngBounds.prototype.toUrlValue = function (precision) {
    return this.getSouthWest().toUrlValue(precision) + ',' + this.getNorthEast().toUrlValue(precision);
  };
  maps.LatLngBounds = LatLngBounds;

  function toBounds(v) {
    if (!v) return null;
    if (v instanceof LatLngBounds) return v;
    if (typeof v === 'object' && v.north !== undefined) return new LatLngBounds(v);
    return null;
  }

  function Point(x, y) { this.x = x; this.y = y; }
  Point.prototype.equals = function (o) { return !!o && o.x === this.x && o.y === this.y; };
  Point.prototype.toString = function () { return '(' + this.x + ', ' + this.y + ')'; };
  maps.Point = Point;

  function Size(width, height, widthUnit, heightUnit) {
    this.width = width; this.height = height;
    this.__wu = widthUnit; this.__hu = heightUnit;
  }
  Size.prototype.equals = function (o) { return !!o && o.width === this.width && o.height === this.height; };
  Size.prototype.toString = function () { return '(' + this.width + ', ' + this.height + ')'; };
  maps.Size = Size;

  engine.wrapLng = wrapLng;
  engine.LatLng = LatLng;
  engine.toLatLng = toLatLng;
  engine.LatLngBounds = LatLngBounds;
  engine.toBounds = toBounds;
  engine.Point = Point;
  engine.Size = Size;
})(window.google.maps.__modules);
