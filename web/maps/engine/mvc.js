/*
 * Orvista local maps engine: MVCObject and MVCArray: observable values, bindings, <key>_changed.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var event = maps.event;
  var reportError = engine.reportError, capitalize = engine.capitalize, inherits = engine.inherits,
    privateStore = engine.privateStore, HOOK = engine.HOOK;

  var mvcOf = privateStore();
  function mvcState(obj) {
    return mvcOf(obj, function () { return { values: {}, bindings: {}, dependents: {} }; });
  }

  function MVCObject() {}
  MVCObject.prototype.get = function (key) {
    var b = mvcState(this).bindings[key];
    if (b) return b.target.get(b.targetKey);
    return mvcState(this).values[key];
  };
  MVCObject.prototype.set = function (key, value) {
    var b = mvcState(this).bindings[key];
    if (b) { b.target.set(b.targetKey, value); return; }
    mvcState(this).values[key] = value;
    this.notify(key);
  };
  // Runs the engine's own reaction, then the object's <key>_changed method (or
  // changed(key)), then the "<key lower case>_changed" event, then the same for
  // every object bound to this key.
  MVCObject.prototype.notify = function (key, depth) {
    depth = depth || 0;
    if (depth > 32) return;
    if (typeof this[HOOK] === 'function') {
      try { this[HOOK](key); } catch (err) { reportError(err); }
    }
    var method = this[key + '_changed'];
    try {
      if (typeof method === 'function') method.call(this);
      else if (typeof this.changed === 'function') this.changed(key);
    } catch (err) { reportError(err); }
    event.trigger(this, key.toLowerCase() + '_changed');
    var deps = (mvcState(this).dependents[key] || []).slice();
    for (var i = 0; i < deps.length; i++) MVCObject.prototype.notify.call(deps[i].obj, deps[i].key, depth + 1);
  };
  MVCObject.prototype.changed = function () {};
  MVCObject.prototype.bindTo = function (key, target, targetKey, noNotify) {
    targetKey = targetKey || key;
    this.unbind(key);
    mvcState(this).bindings[key] = { target: target, targetKey: targetKey };
    var deps = mvcState(target).dependents;
    (deps[targetKey] || (deps[targetKey] = [])).push({ obj: this, key: key });
    if (!noNotify) this.notify(key);
  };
  MVCObject.prototype.unbind = function (key) {
    var s = mvcState(this), b = s.bindings[key];
    if (!b) return;
    s.values[key] = b.target.get(b.targetKey);
    delete s.bindings[key];
    var deps = mvcState(b.target).dependents[b.targetKey] || [];
    for (var i = deps.length - 1; i >= 0; i--) {
      if (deps[i].obj === this && deps[i].key === key) deps.splice(i, 1);
    }
  };
  MVCObject.prototype.unbindAll = function () {
    var self = this;
    Object.keys(mvcState(this).bindings).forEach(function (k) { self.unbind(k); });
  };
  MVCObject.prototype.setValues = function (values) {
    if (!values) return;
    for (var key in values) {
      var setter = this['set' + capitalize(key)];
      if (typeof setter === 'function') setter.call(this, values[key]);
      else this.set(key, values[key]);
    }
  };
  MVCObject.prototype.setOptions = MVCObject.prototype.setValues;
  MVCObject.prototype.addListener = function (eventName, handler) {
    return event.addListener(this, eventName, handler);
  };
  // Sets a value without running the object's own reaction (used when the value
  // comes from what Leaflet already shows, such as a dragged marker's position).
  function mirrorSet(obj, key, value) {
    var s = mvcState(obj);
    s.mirroring = key;
    try { obj.set(key, value); } finally { s.mirroring = null; }
  }
  function isMirroring(obj, key) { return mvcState(obj).mirroring === key; }
  maps.MVCObject = MVCObject;

  function MVCArray(array) {
    mvcState(this).array = array ? Array.prototype.slice.call(array) : [];
    this.set('length', mvcState(this).array.length);
  }
  inherits(MVCArray, MVCObject);
  function arr(a) { return mvcState(a).array || (mvcState(a).array = []); }
  MVCArray.prototype.getArray = function () { return arr(this); };
  MVCArray.prototype.getLength = function () { return arr(this).length; };
  MVCArray.prototype.getAt = function (i) { return arr(this)[i]; };
  MVCArray.prototype.forEach = function (fn) { arr(this).slice().forEach(function (v, i) { fn(v, i); }); };
  MVCArray.prototype.setAt = function (i, v) {
    var a = arr(this);
    if (i >= a.length) { this.insertAt(i, v); return; }
    var old = a[i];
    a[i] = v;
    event.trigger(this, 'set_at', i, old);
  };
  MVCArray.prototype.insertAt = function (i, v) {
    arr(this).splice(i, 0, v);
    this.set('length', arr(this).length);
    event.trigger(this, 'insert_at', i);
  };
  MVCArray.prototype.removeAt = function (i) {
    var old = arr(this).splice(i, 1)[0];
    this.set('length', arr(this).length);
    event.trigger(this, 'remove_at', i, old);
    return old;
  };
  MVCArray.prototype.push = function (v) { this.insertAt(arr(this).length, v); return arr(this).length; };
  MVCArray.prototype.pop = function () { return this.removeAt(arr(this).length - 1); };
  MVCArray.prototype.clear = function () { while (arr(this).length) this.pop(); };
  maps.MVCArray = MVCArray;

  engine.mvcState = mvcState;
  engine.MVCObject = MVCObject;
  engine.mirrorSet = mirrorSet;
  engine.isMirroring = isMirroring;
  engine.MVCArray = MVCArray;
})(window.google.maps.__modules);
