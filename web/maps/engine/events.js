/*
 * Orvista local maps engine: google.maps.event: listeners on engine objects and DOM elements.
 */
(function (engine) {
  'use strict';

  var L = window.L;
  var maps = window.google.maps;
  var reportError = engine.reportError, privateStore = engine.privateStore;

  var listenersOf = privateStore();
  var HOOK = typeof Symbol === 'function' ? Symbol('orvista.changed') : '__orvistaChanged';
  var TRIGGER_HOOK = typeof Symbol === 'function' ? Symbol('orvista.trigger') : '__orvistaTrigger';

  function MapsEventListener(instance, eventName, handler, once) {
    this.instance = instance;
    this.eventName = eventName;
    this.handler = handler;
    this.once = once;
  }
  MapsEventListener.prototype.remove = function () {
    if (!this.instance) return;
    if (this.dom) {
      this.instance.removeEventListener(this.eventName, this.dom, this.capture);
    } else {
      var list = listenersOf(this.instance)[this.eventName];
      if (list) {
        var i = list.indexOf(this);
        if (i >= 0) list.splice(i, 1);
      }
    }
    this.instance = null;
  };

  var event = maps.event = {
    addListener: function (instance, eventName, handler) {
      if (!instance) throw new Error('google.maps.event.addListener: no instance');
      if (typeof handler !== 'function') throw new Error('google.maps.event.addListener: handler is not a function');
      var l = new MapsEventListener(instance, eventName, handler, false);
      var all = listenersOf(instance);
      (all[eventName] || (all[eventName] = [])).push(l);
      return l;
    },
    addListenerOnce: function (instance, eventName, handler) {
      var l = event.addListener(instance, eventName, handler);
      l.once = true;
      return l;
    },
    removeListener: function (listener) {
      if (listener && typeof listener.remove === 'function') listener.remove();
    },
    clearListeners: function (instance, eventName) {
      if (!instance) return;
      var list = (listenersOf(instance)[eventName] || []).slice();
      list.forEach(function (l) { l.remove(); });
    },
    clearInstanceListeners: function (instance) {
      if (!instance) return;
      var all = listenersOf(instance);
      Object.keys(all).forEach(function (name) { event.clearListeners(instance, name); });
    },
    hasListeners: function (instance, eventName) {
      return !!(instance && (listenersOf(instance)[eventName] || []).length);
    },
    // Calls the handlers in the order they were added, with `this` = instance. An
    // exception in one handler is reported as an uncaught error and does not stop
    // the others (nor the engine code that triggered the event).
    trigger: function (instance, eventName) {
      if (!instance) return;
      var args = Array.prototype.slice.call(arguments, 2);
      var list = (listenersOf(instance)[eventName] || []).slice();
      for (var i = 0; i < list.length; i++) {
        var l = list[i];
        if (!l.instance) continue;
        if (l.once) l.remove();
        try { l.handler.apply(instance, args); } catch (err) { reportError(err); }
      }
      if (typeof instance[TRIGGER_HOOK] === 'function') instance[TRIGGER_HOOK](eventName, args);
    },
    addDomListener: function (element, eventName, handler, capture) {
      var l = new MapsEventListener(element, eventName, handler, false);
      l.capture = !!capture;
      l.dom = function (e) {
        if (l.once) l.remove();
        return handler.call(element, e);
      };
      element.addEventListener(eventName, l.dom, l.capture);
      return l;
    },
    addDomListenerOnce: function (element, eventName, handler, capture) {
      var l = event.addDomListener(element, eventName, handler, capture);
      l.once = true;
      return l;
    }
  };

  engine.HOOK = HOOK;
  engine.TRIGGER_HOOK = TRIGGER_HOOK;
})(window.google.maps.__modules);
