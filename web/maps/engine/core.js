/*
 * Orvista local maps engine: the first of its scripts.
 *
 * A stand-in for the part of the Maps JavaScript API (version 3) that Orvista pages
 * use, drawn with Leaflet. The engine is a row of plain scripts, one concern each,
 * that the loader (maps/api/js) appends in the order of its list of parts, the one
 * place that orders them. They share their internal functions through
 * google.maps.__modules (not enumerable, not part of the API): each script takes
 * what it needs from it at its start and adds what later ones need at its end. A
 * part that takes a name no part before it has added stops its own load with an
 * error naming both, so a part missing from the list, or listed too late, shows at
 * once. A new concern is a new file in that list, placed after the scripts it uses.
 *
 * This one holds the shared helpers: ids, option values, deferred engine work and
 * private state.
 */
(function () {
  'use strict';

  var google = window.google = window.google || {};
  var maps = google.maps = google.maps || {};
  var engine = new Proxy({}, { get: takeShared });
  Object.defineProperty(maps, '__modules', { value: engine, configurable: true });

  // A name read while one of the engine's parts loads must be there already; read
  // later (a late binding to a part that comes after), a missing one is undefined.
  function takeShared(shared, name) {
    if (name in shared || typeof name !== 'string') return shared[name];
    var loading = document.currentScript;
    var part = loading && /\/maps\/engine\/([^/?#]+)\.js(?:[?#]|$)/.exec(loading.src || '');
    if (!part) return undefined;
    throw new Error('Orvista maps engine: ' + part[1] + ' needs "' + name +
      '", which no part before it provides (the parts run in the order of the list in maps/api/js)');
  }

  // What the loader found out about its own URL (read once, here).
  var loaderInfo = maps.__loaderInfo || { url: '', mapsBase: '', leafletBase: '/leaflet/', params: {} };
  delete maps.__loaderInfo;

  var serial = 0;
  function nextId() { return ++serial; }

  function reportError(err) {
    if (typeof window.reportError === 'function') window.reportError(err);
    else setTimeout(function () { throw err; }, 0);
  }

  // Boolean option: accepts real booleans and the texts "true"/"false".
  function bool(value, fallback) {
    if (value === undefined || value === null) return fallback;
    if (value === 'false') return false;
    if (value === 'true') return true;
    return !!value;
  }

  function num(value, fallback) {
    if (value === undefined || value === null || value === '') return fallback;
    var n = typeof value === 'number' ? value : parseFloat(value);
    return isFinite(n) ? n : fallback;
  }

  function capitalize(key) { return key.charAt(0).toUpperCase() + key.slice(1); }

  function inherits(Child, Parent) {
    Child.prototype = Object.create(Parent.prototype);
    Child.prototype.constructor = Child;
  }

  // Engine work scheduled for later (overlay onAdd, service answers, tilesloaded);
  // __engine.flush() waits until none is pending.
  var pendingTasks = 0;
  var pendingTimers = new Set();
  function later(fn, delay) {
    var handle = setTimeout(function () {
      if (!pendingTimers.delete(handle)) return;
      pendingTasks--;
      try { fn(); } catch (err) { reportError(err); }
    }, delay || 0);
    pendingTimers.add(handle);
    pendingTasks++;
    return handle;
  }
  function cancelLater(handle) {
    if (handle && pendingTimers.delete(handle)) { clearTimeout(handle); pendingTasks--; }
  }
  // Runs fn once the running script is done (a microtask), counted as pending work.
  function afterScript(fn) {
    pendingTasks++;
    Promise.resolve().then(function () {
      pendingTasks--;
      try { fn(); } catch (err) { reportError(err); }
    });
  }
  function pendingCount() { return pendingTasks; }
  // Counts the promise as pending work until it settles (a request to the host).
  function whilePending(promise) {
    pendingTasks++;
    return promise.finally(function () { pendingTasks--; });
  }

  // Per-object private state lives outside the objects, so that page classes whose
  // prototype is an instance of ours (Label.prototype = new google.maps.OverlayView)
  // never share state between their instances.
  function privateStore() {
    var store = new WeakMap();
    return function (obj, init) {
      var s = store.get(obj);
      if (!s) { s = init ? init() : {}; store.set(obj, s); }
      return s;
    };
  }

  engine.nextId = nextId;
  engine.reportError = reportError;
  engine.bool = bool;
  engine.num = num;
  engine.capitalize = capitalize;
  engine.inherits = inherits;
  engine.loaderInfo = loaderInfo;
  engine.afterScript = afterScript;
  engine.pendingCount = pendingCount;
  engine.whilePending = whilePending;
  engine.later = later;
  engine.cancelLater = cancelLater;
  engine.privateStore = privateStore;
})();
