// The live connection of a page whose application pushes to it: a WebSocket to
// "live" beside this script, authenticated by the session cookie and the page's
// token. Each frame is "<sequence>\n<answer>", an answer as callbacks get; callback
// answers carry their number in X-Orvista-Seq. Both are applied in the one order
// the server produced them. A dropped connection comes back and asks for what it
// missed; a page that cannot be brought up to date ("resync") loads itself again.
(function (global) {
  'use strict';

  const own = document.currentScript;
  const pageId = own.dataset.page;
  const base = new URL('live', own.src);
  base.protocol = base.protocol === 'https:' ? 'wss:' : 'ws:';
  const RETRY_FIRST_MS = 250;
  const RETRY_LONGEST_MS = 5000;

  let applied = 0; // the last number applied
  const waiting = new Map(); // number -> apply(), for answers that came early
  let retry = RETRY_FIRST_MS;

  function token() {
    const field = document.getElementById('ov-form').elements['ov-token'];
    return field ? field.value : '';
  }

  // Applies what is next in order. A gap that no callback in flight can fill
  // belongs to a callback whose answer was lost: it is passed over.
  function drain() {
    for (;;) {
      let apply = waiting.get(applied + 1);
      if (!apply) {
        if (waiting.size === 0 || global.OVHost.busy()) return;
        applied = Math.min(...waiting.keys()) - 1;
        apply = waiting.get(applied + 1);
      }
      waiting.delete(applied + 1);
      applied += 1;
      try {
        apply();
      } catch (error) {
        console.error('orvista live: an answer failed in the page', error);
      }
    }
  }

  function inOrder(sequence, apply) {
    if (sequence <= applied) return; // already applied (a frame sent again)
    waiting.set(sequence, apply);
    drain();
  }

  function connect() {
    const url = new URL(base);
    url.searchParams.set('page', pageId);
    url.searchParams.set('token', token());
    url.searchParams.set('since', String(applied));
    const socket = new WebSocket(url);
    socket.onopen = () => {
      retry = RETRY_FIRST_MS;
    };
    socket.onmessage = (event) => {
      const text = String(event.data);
      if (text === 'resync') {
        console.warn('orvista live: the page missed pushes; it is loaded again');
        global.location.reload();
        return;
      }
      const newline = text.indexOf('\n');
      const sequence = Number(text.slice(0, newline));
      const answer = text.slice(newline + 1);
      inOrder(sequence, () => global.OVHost.applyAnswer(answer));
    };
    socket.onclose = () => {
      setTimeout(connect, retry);
      retry = Math.min(retry * 2, RETRY_LONGEST_MS);
    };
  }

  global.OVLive = { inOrder, drain, applied: () => applied };
  global.addEventListener('load', connect);
})(window);
