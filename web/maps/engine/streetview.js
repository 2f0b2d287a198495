/*
 * Orvista local maps engine: StreetViewPanorama kept as state, drawn as a panel.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var bool = engine.bool, num = engine.num, inherits = engine.inherits, privateStore = engine.privateStore,
    HOOK = engine.HOOK, mvcState = engine.mvcState, MVCObject = engine.MVCObject, toLatLng = engine.toLatLng,
    mapOf = engine.mapOf;

  var panoOf = privateStore();

  function StreetViewPanorama(container, opts) {
    opts = opts || {};
    var st = panoOf(this);
    st.map = opts.__map || null;
    st.container = container || null;
    var values = mvcState(this).values;
    values.visible = false;
    values.pov = { heading: 0, pitch: 0 };
    values.zoom = 1;
    values.enableCloseButton = true;
    for (var k in opts) if (k !== '__map') values[k] = opts[k];
    if (opts.position) values.position = toLatLng(opts.position);
    render(this);
  }
  inherits(StreetViewPanorama, MVCObject);
  maps.StreetViewPanorama = StreetViewPanorama;

  function render(pano) {
    var st = panoOf(pano);
    var host = st.container || (st.map && mapOf(st.map).div);
    if (!host) return;
    var visible = bool(pano.get('visible'), false);
    if (!visible) {
      if (st.panel && st.panel.parentNode) st.panel.parentNode.removeChild(st.panel);
      return;
    }
    if (!st.panel) {
      st.panel = document.createElement('div');
      st.panel.className = 'orvista-streetview';
      L && L.DomEvent && L.DomEvent.disableClickPropagation(st.panel);
      L && L.DomEvent && L.DomEvent.disableScrollPropagation(st.panel);
      st.text = document.createElement('div');
      st.text.className = 'orvista-streetview-text';
      st.panel.appendChild(st.text);
      st.close = document.createElement('button');
      st.close.type = 'button';
      st.close.className = 'orvista-streetview-close';
      st.close.textContent = '\u00D7';
      st.close.title = 'Close';
      st.close.addEventListener('click', function () {
        pano.setVisible(false);
        event.trigger(pano, 'closeclick');
      });
      st.panel.appendChild(st.close);
    }
    var p = pano.get('position'), pov = pano.get('pov') || {};
    st.text.textContent = 'Street View (no imagery offline)' +
      (p ? ' \u2014 ' + p.lat().toFixed(6) + ', ' + p.lng().toFixed(6) : '') +
      ' \u2014 heading ' + num(pov.heading, 0) + ', pitch ' + num(pov.pitch, 0) + ', zoom ' + num(pano.get('zoom'), 1);
    st.close.style.display = bool(pano.get('enableCloseButton'), true) ? '' : 'none';
    if (st.panel.parentNode !== host) host.appendChild(st.panel);
  }

  StreetViewPanorama.prototype[HOOK] = function () { render(this); };
  StreetViewPanorama.prototype.getPosition = function () { return this.get('position'); };
  StreetViewPanorama.prototype.setPosition = function (p) { this.set('position', toLatLng(p)); };
  StreetViewPanorama.prototype.getPov = function () { return this.get('pov'); };
  StreetViewPanorama.prototype.setPov = function (pov) {
    pov = pov || {};
    var value = { heading: num(pov.heading, 0), pitch: num(pov.pitch, 0) };
    if (pov.zoom !== undefined) value.zoom = num(pov.zoom, 1);
    this.set('pov', value);
    if (pov.zoom !== undefined) this.setZoom(pov.zoom);
  };
  StreetViewPanorama.prototype.getZoom = function () { return this.get('zoom'); };
  StreetViewPanorama.prototype.setZoom = function (z) { this.set('zoom', num(z, 1)); };
  StreetViewPanorama.prototype.getVisible = function () { return bool(this.get('visible'), false); };
  StreetViewPanorama.prototype.setVisible = function (v) { this.set('visible', bool(v, false)); };
  StreetViewPanorama.prototype.getPano = function () { return this.get('pano'); };
  StreetViewPanorama.prototype.setPano = function (id) { this.set('pano', id); };
  StreetViewPanorama.prototype.getLinks = function () { return this.get('links') || []; };
  StreetViewPanorama.prototype.getLocation = function () { return this.get('location') || null; };
  StreetViewPanorama.prototype.getStatus = function () { return maps.StreetViewStatus.ZERO_RESULTS; };
  StreetViewPanorama.prototype.getPhotographerPov = function () { return { heading: 0, pitch: 0 }; };
  StreetViewPanorama.prototype.setOptions = function (o) { this.setValues(o); };
  StreetViewPanorama.prototype.setMotionTracking = function (v) { this.set('motionTracking', bool(v, false)); };
  StreetViewPanorama.prototype.getMotionTracking = function () { return bool(this.get('motionTracking'), false); };

  engine.StreetViewPanorama = StreetViewPanorama;
})(window.google.maps.__modules);
