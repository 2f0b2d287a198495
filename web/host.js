// Orvista host client library: the browser side of the web host.
//
// Page-global functions used by the controls' scripts:
//   processAjaxEvent(eventType, clientObject, callbackName, sendValues, extraParams, queued)
//       raises the asynchronous callback registered under callbackName. The values of
//       the controls listed in window.ChangedControls are read at once, so the request
//       carries the state as it stood when the event fired. Callbacks of the page go
//       to the server one at a time, in the order of their events; none is dropped,
//       but a burst of the same high-rate event (a name ending in "Move", "Drag" or
//       "CenterChange": a pan animation raises one per frame) is merged into its
//       latest call: while one is on its way, and, since on a fast connection the
//       answer is back before the next frame, for as long as the burst goes on once
//       the first of it went out. The merged call goes when the events pause
//       (HOLD_PAUSE_MS), at the latest HOLD_LONGEST_MS after the previous one went,
//       and at once when an event of another kind comes after it, so a pan costs
//       two callbacks (its start and its end), not one per frame. sendValues false
//       sends no control values; extraParams (null, a "a=1&b=2" text or an object) adds request
//       parameters; queued is accepted for the call form and always holds.
//   SubmitClick(controlName, param, validate, confirmText)
//       submits the page's form for the named control with the parameter, after the
//       callbacks already raised have been answered. A non-empty confirmText asks the
//       user first. Returns false, so that an event handler's default action is cancelled.
//   FindElem(name)       the element that carries the name (else the id), or null
//   containsName(name)   whether the name is listed in window.ChangedControls
//   window.ChangedControls   "NAME1,NAME2,": the controls whose values go with each request
//
// A callback's answer is an XML document: <control> elements whose common properties
// are applied to the controls' containers, then <execute> elements whose scripts run in
// the page's global scope, in order, once each (through script elements that carry
// the page's nonce, so that a strict Content-Security-Policy allows them). A failing
// script is reported with console.error and the next one still runs. When the server's handler failed, the
// answer (status 500) still carries what the handler queued before it failed, which
// is applied, and ends with an <error> element. A refused or failed callback, or an
// answer that cannot be read, is reported with console.error and in a small notice
// on the page, and the next callback is sent: the queue never stalls. A refusal
// that says the session has ended (the server restarted, or the session's host is
// gone) is the exception: the page then says so, offers to start again, and sends
// no more callbacks, since every one would be refused alike.
(function (global) {
  'use strict';

  const highRateEvent = /(Move|Drag|CenterChange)$/;
  const HOLD_PAUSE_MS = 50;
  const HOLD_LONGEST_MS = 500;
  const queue = [];
  // When a high-rate callback of each name last went out.
  const lastSentAt = new Map();
  // Ends the wait of a held call early: an event of another kind came behind it.
  let wakeHeld = null;
  let inFlight = false;
  let whenIdle = [];
  let sessionEnded = false;
  // Callbacks go to "callback" beside this script, so a host mounted under a base
  // path ("/maps-app/host.js") is answered at "/maps-app/callback".
  const own = document.currentScript;
  const callbackUrl = own && own.src ? new URL('callback', own.src).href : '/callback';

  global.ChangedControls = '';

  function FindElem(name) {
    const named = document.getElementsByName(name);
    if (named.length > 0) return named[0];
    return document.getElementById(name);
  }

  function listedNames() {
    return String(global.ChangedControls).split(',').filter((name) => name !== '');
  }

  function containsName(name) {
    return listedNames().indexOf(String(name)) >= 0;
  }

  function valueOf(element) {
    if (element.type === 'checkbox' || element.type === 'radio') return element.checked ? 'on' : '';
    if ('value' in element) return String(element.value);
    return element.textContent;
  }

  function snapshot() {
    const fields = [];
    for (const name of listedNames()) {
      const element = FindElem(name);
      if (element) fields.push([name, valueOf(element)]);
    }
    return { changed: String(global.ChangedControls), fields };
  }

  function token() {
    const field = FindElem('ov-token');
    return field ? field.value : '';
  }

  function processAjaxEvent(eventType, clientObject, callbackName, sendValues, extraParams, queued) {
    void clientObject;
    void queued;
    if (sessionEnded) return;
    const call = {
      eventType: String(eventType),
      callbackName: String(callbackName),
      state: sendValues === false ? null : snapshot(),
      extraParams,
      firedAt: performance.now(),
    };
    const last = queue[queue.length - 1];
    if (last && last.callbackName === call.callbackName && highRateEvent.test(call.eventType)) {
      queue[queue.length - 1] = call;
    } else {
      queue.push(call);
      if (wakeHeld) wakeHeld();
    }
    pump();
  }

  // How long the next call waits before it goes (0: now). Only the last call of
  // the queue waits, when it is high-rate and one of its name went out lately:
  // until its events pause, at most HOLD_LONGEST_MS after that one went.
  function holdTime(call) {
    if (queue.length > 1 || !highRateEvent.test(call.eventType)) return 0;
    const sent = lastSentAt.get(call.callbackName);
    if (sent === undefined) return 0;
    const now = performance.now();
    return Math.max(0, Math.min(call.firedAt + HOLD_PAUSE_MS, sent + HOLD_LONGEST_MS) - now);
  }

  function waitHeld(ms) {
    return new Promise((resolve) => {
      const timer = setTimeout(resolve, ms);
      wakeHeld = () => {
        clearTimeout(timer);
        resolve();
      };
    }).finally(() => { wakeHeld = null; });
  }

  function requestBody(call) {
    const body = new URLSearchParams();
    body.append('ov-callback', call.callbackName);
    body.append('ov-token', token());
    body.append('ov-event', call.eventType);
    if (call.state) {
      body.append('ov-changed', call.state.changed);
      for (const [name, value] of call.state.fields) body.append(name, value);
    }
    const extra = call.extraParams;
    if (typeof extra === 'string' && extra !== '') {
      for (const [name, value] of new URLSearchParams(extra)) body.append(name, value);
    } else if (extra && typeof extra === 'object') {
      for (const name of Object.keys(extra)) body.append(name, String(extra[name]));
    }
    return body;
  }

  // The nonce of the page's own script elements: scripts that this library runs go
  // through script elements of its own that carry it, so that a page sent with a
  // Content-Security-Policy without 'unsafe-eval' runs them all the same.
  const ownScript = document.currentScript;
  const scriptNonce = ownScript ? ownScript.nonce || ownScript.getAttribute('nonce') || '' : '';

  // Runs a script in the page's global scope, now; returns what it threw (or its
  // syntax error), else null. A script element added with text runs at once and
  // reports a failure as an error event on the window, which is taken here (and
  // kept from the console's "uncaught" report, as the caller reports it).
  function evaluateGlobal(text) {
    const element = document.createElement('script');
    if (scriptNonce) element.nonce = scriptNonce;
    element.textContent = text;
    let failure = null;
    const onError = (event) => {
      if (failure) return;
      failure = event.error !== undefined && event.error !== null ? event.error : new Error(event.message);
      event.preventDefault();
    };
    global.addEventListener('error', onError);
    try {
      (document.head || document.documentElement).appendChild(element);
    } finally {
      global.removeEventListener('error', onError);
      element.remove();
    }
    return failure;
  }

  function runScript(text) {
    const error = evaluateGlobal(text);
    if (error) scriptFailed(error);
  }

  // The scripts of one <execute> element: its text, or with a lengths attribute the
  // run of scripts cut from it. A run is evaluated once (in one script element), each
  // script in a try block of its own, so that each still runs once, in order, and a
  // failing one does not stop the rest; should the run not parse as a whole (one script's syntax error),
  // or should a script start with a directive that a block would void, each script
  // is evaluated on its own instead.
  function runExecute(element) {
    const text = element.textContent;
    const lengths = element.getAttribute('lengths');
    if (lengths === null) {
      runScript(text);
      return;
    }
    const scripts = [];
    let at = 0;
    for (const length of lengths.split(',')) {
      scripts.push(text.slice(at, at + Number(length)));
      at += Number(length);
    }
    if (scripts.some((script) => /^\s*['"]use strict['"]/.test(script))) {
      scripts.forEach(runScript);
      return;
    }
    const run = scripts.map((script) => `try{\n${script}\n}catch(e){OVHost.scriptFailed(e)}`).join('\n');
    // Only a syntax error gets out of the run, and then none of it has run.
    const failure = evaluateGlobal(run);
    if (failure) scripts.forEach(runScript);
  }

  function scriptFailed(error) {
    console.error('orvista host: a response script failed:', error && error.stack ? error.stack : error);
  }

  function applyControl(tag) {
    const container = document.getElementById(tag.getAttribute('id'));
    if (!container) return;
    const style = container.style;
    const px = (name, set) => {
      if (tag.hasAttribute(name)) set(tag.getAttribute(name) + 'px');
    };
    if (tag.hasAttribute('visible')) style.visibility = tag.getAttribute('visible') === 'false' ? 'hidden' : '';
    if (tag.hasAttribute('enabled')) {
      const disabled = tag.getAttribute('enabled') === 'false';
      for (const input of container.querySelectorAll('input,select,textarea,button')) input.disabled = disabled;
    }
    px('left', (v) => { style.left = v; });
    px('top', (v) => { style.top = v; });
    px('width', (v) => { style.width = v; });
    px('height', (v) => { style.height = v; });
    if (tag.hasAttribute('zindex')) style.zIndex = tag.getAttribute('zindex') === '0' ? '' : tag.getAttribute('zindex');
    if (tag.hasAttribute('tabindex')) container.dataset.taborder = tag.getAttribute('tabindex');
    if (tag.hasAttribute('bgcolor')) style.backgroundColor = tag.getAttribute('bgcolor');
    if (tag.hasAttribute('fontcolor')) style.color = tag.getAttribute('fontcolor');
    if (tag.hasAttribute('font')) style.font = tag.getAttribute('font');
  }

  // A small, unobtrusive notice for the page's user: the latest failure, shown for
  // a few seconds in a corner (screen readers hear it as a status message).
  let noticeTimer = 0;
  function notify(text) {
    let notice = document.getElementById('ov-notice');
    if (!notice) {
      notice = document.createElement('div');
      notice.id = 'ov-notice';
      notice.setAttribute('role', 'status');
      notice.style.cssText = 'position:fixed;right:8px;bottom:8px;z-index:2147483647;max-width:24em;' +
        'padding:4px 8px;border-radius:3px;background:rgba(40,40,40,.85);color:#fff;' +
        'font:12px sans-serif;pointer-events:none';
      document.body.appendChild(notice);
    }
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => { notice.hidden = true; }, 8000);
  }

  function report(message, detail) {
    console.error('orvista host: ' + message + (detail ? ': ' + detail : ''));
    notify(message);
  }

  // Applies an answer's controls and scripts; false when it cannot be read.
  function applyResponse(call, text) {
    const doc = new DOMParser().parseFromString(text, 'application/xml');
    if (doc.getElementsByTagName('parsererror').length > 0 || !doc.documentElement ||
        doc.documentElement.localName !== 'response') {
      return false;
    }
    for (const element of Array.from(doc.documentElement.children)) {
      if (element.localName === 'control') applyControl(element);
      else if (element.localName === 'execute') runExecute(element);
    }
    return true;
  }

  // The page's session is gone: a dialog over the page says so and links to a
  // fresh page (the page's own path, without its query); the page behind it is
  // made inert, as nothing on it can reach the server any more.
  function showSessionEnded() {
    if (document.getElementById('ov-session-ended')) return;
    const overlay = document.createElement('div');
    overlay.id = 'ov-session-ended';
    overlay.style.cssText = 'position:fixed;inset:0;z-index:2147483647;display:flex;' +
      'align-items:center;justify-content:center;background:rgba(0,0,0,.45)';
    const dialog = document.createElement('div');
    dialog.setAttribute('role', 'alertdialog');
    dialog.setAttribute('aria-modal', 'true');
    dialog.setAttribute('aria-labelledby', 'ov-session-ended-title');
    dialog.setAttribute('aria-describedby', 'ov-session-ended-text');
    dialog.style.cssText = 'max-width:28em;margin:16px;padding:16px 20px;border-radius:4px;' +
      'background:#fff;color:#222;font:15px/1.4 sans-serif;box-shadow:0 2px 12px rgba(0,0,0,.4)';
    const title = document.createElement('h2');
    title.id = 'ov-session-ended-title';
    title.textContent = 'Session ended';
    title.style.cssText = 'margin:0 0 8px;font-size:20px';
    const text = document.createElement('p');
    text.id = 'ov-session-ended-text';
    text.textContent = "This page's session has ended, so what you did last was not received. " +
      'Sessions end after a time without use or when the server restarts.';
    const link = document.createElement('a');
    link.href = global.location.pathname;
    link.textContent = 'Start again';
    link.style.cssText = 'color:#0645ad;font-weight:bold';
    const action = document.createElement('p');
    action.style.margin = '0';
    action.appendChild(link);
    dialog.append(title, text, action);
    overlay.appendChild(dialog);
    for (const child of Array.from(document.body.children)) child.inert = true;
    document.body.appendChild(overlay);
    link.focus();
  }

  function endSession() {
    sessionEnded = true;
    queue.length = 0;
    console.warn('orvista host: the session has ended; callbacks are no longer sent');
    showSessionEnded();
  }

  function saysSessionEnded(response) {
    return response.status === 403 && response.headers.get('x-orvista-session') === 'ended';
  }

  function isXml(response) {
    return /xml/.test(response.headers.get('content-type') || '');
  }

  async function send(call) {
    const name = call.callbackName;
    let response;
    let text;
    try {
      response = await fetch(callbackUrl, {
        method: 'POST',
        body: requestBody(call),
        credentials: 'same-origin',
        cache: 'no-store',
      });
      text = await response.text();
    } catch (error) {
      report('the server could not be reached (' + name + ')', String(error));
      return;
    }
    if (saysSessionEnded(response)) {
      endSession();
      return;
    }
    // A live page applies callback answers and pushes in the server's one order.
    const sequence = Number(response.headers.get('x-orvista-seq'));
    if (sequence > 0 && global.OVLive) {
      global.OVLive.inOrder(sequence, () => applyAnswer(call, response, text));
      return;
    }
    applyAnswer(call, response, text);
  }

  function applyAnswer(call, response, text) {
    const name = call.callbackName;
    if (response.ok) {
      if (!applyResponse(call, text)) report('unreadable answer to ' + name);
      return;
    }
    // A failed handler's answer still carries what it did before it failed.
    if (isXml(response) && applyResponse(call, text)) {
      report(name + ' failed on the server (' + response.status + ')');
      return;
    }
    report(name + ' answered ' + response.status, text.trim());
  }

  async function pump() {
    if (inFlight) return;
    inFlight = true;
    try {
      while (queue.length > 0) {
        const hold = holdTime(queue[0]);
        if (hold > 0) {
          await waitHeld(hold); // the call may have been merged meanwhile: look again
          continue;
        }
        const call = queue.shift();
        if (highRateEvent.test(call.eventType)) lastSentAt.set(call.callbackName, performance.now());
        try {
          await send(call);
        } catch (error) {
          report('callback ' + call.callbackName + ' failed in the page', String(error));
        }
      }
    } finally {
      inFlight = false;
      if (global.OVLive) global.OVLive.drain(); // a gap no callback can fill now is passed
      const waiting = whenIdle;
      whenIdle = [];
      for (const resume of waiting) resume();
    }
  }

  function afterCallbacks(action) {
    if (!inFlight && queue.length === 0) action();
    else whenIdle.push(action);
  }

  function SubmitClick(controlName, param, validate, confirmText) {
    void validate;
    if (confirmText && !global.confirm(String(confirmText))) return false;
    afterCallbacks(() => {
      const form = document.getElementById('ov-form');
      form.elements['ov-submit'].value = String(controlName);
      form.elements['ov-param'].value = param === undefined || param === null ? '' : String(param);
      form.submit();
    });
    return false;
  }

  global.FindElem = FindElem;
  global.containsName = containsName;
  global.processAjaxEvent = processAjaxEvent;
  global.SubmitClick = SubmitClick;
  global.OVHost = {
    // The client object of a control, declared by the page for each control.
    control(name) {
      return { name, element: () => document.getElementById(name) };
    },
    // Reports a failed response script (used by the runs of runExecute).
    scriptFailed,
    // For the live connection: whether a callback is on its way, and applying a push.
    busy: () => inFlight,
    applyAnswer(text) {
      if (!applyResponse(null, text)) report('unreadable push');
      else if (/<error[\s>]/.test(text)) report('a push failed on the server');
    },
    // Resolves once every callback raised so far has been answered.
    idle() {
      return new Promise((resolve) => afterCallbacks(resolve));
    },
  };

  global.addEventListener('load', () => {
    const startup = document.getElementById('ov-startup');
    if (startup && startup.textContent.trim() !== '') runScript(startup.textContent);
  });
})(window);
