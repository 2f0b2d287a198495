// Pages under the host's strict Content-Security-Policy (scripts only with the page's
// nonce, no eval): the demo and the test host's page start, run their callbacks and
// their answers' scripts without a single policy violation.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launchBrowser, openPage } from './support/chromium.mjs';
import { buildDir, startHost, testHostExecutable } from './support/host.mjs';

let browser;
let demo;
let probes;
before(async () => {
  browser = await launchBrowser();
  const env = { ORVISTA_CSP: 'on', ORVISTA_CSP_EXTRA: '' };
  demo = await startHost(path.join(buildDir(), 'apps/demo/orvista-demo'), ['--port', '0'], { env });
  probes = await startHost(testHostExecutable(), ['--port', '0'], { env });
});
after(async () => {
  await demo?.stop();
  await probes?.stop();
  await browser?.close();
});

function urlOf(host) {
  return host.url.match(/http:\/\/\S+/)[0];
}

// Opens the page with every policy violation recorded from its first script on.
async function openWatched(url, options) {
  const context = await browser.newContext();
  await context.addInitScript(() => {
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (e) => {
      window.__violations.push(`${e.violatedDirective} ${e.blockedURI} ${e.sourceFile}:${e.lineNumber}`);
    });
  });
  const page = await openPage(context, url, options);
  return { page, context };
}


test('the demo starts, answers a map click and a button under the policy with no violation', async () => {
  const response = await fetch(urlOf(demo));
  const policy = response.headers.get('content-security-policy');
  assert.match(policy, /^script-src 'nonce-[0-9a-f]{32}' 'strict-dynamic'; object-src 'none'; base-uri 'self'/);
  assert.doesNotMatch(policy, /unsafe/);

  const { page, context } = await openWatched(urlOf(demo));
  await page.waitForFunction((n) => google.maps.__engine.snapshot(MAP1map).overlays
    .filter((o) => o.kind === 'marker').length === n, 4);
  // The policy is in force: the page's own code may not eval, and a handler written
  // as an attribute does not run (each is one violation, checked and cleared here).
  await page.evaluate(() => {
    document.getElementById('MAP1map').addEventListener('keyup', () => {
      try { eval('1'); window.__eval = 'ran'; } catch (e) { window.__eval = e.name; }
    }, { once: true });
    const probe = document.createElement('div');
    probe.innerHTML = '<img src="data:," onload="window.__attribute = true">';
    document.body.appendChild(probe);
  });
  await page.locator('#MAP1map').press('Shift');
  await page.waitForFunction(() => window.__violations.length === 2);
  assert.equal(await page.evaluate(() => [window.__eval, window.__attribute].join()), 'EvalError,');
  await page.evaluate(() => { window.__violations.length = 0; });
  const probeReports = page.scriptErrors.filter((text) => /Content Security Policy/.test(text));
  assert.ok(probeReports.length >= 1);
  page.scriptErrors.splice(0, page.scriptErrors.length,
    ...page.scriptErrors.filter((text) => !probeReports.includes(text)));

  const box = await page.locator('#MAP1map').boundingBox();
  await page.mouse.click(box.x + 150, box.y + 120);
  await page.waitForFunction((n) => google.maps.__engine.snapshot(MAP1map).overlays
    .filter((o) => o.kind === 'marker').length === n, 5);
  // A button's handler is attached from script: its click reaches the server.
  await page.locator('#BTNBOUNDS button').click();
  await page.waitForFunction(() => [...document.querySelectorAll('#EVENTLOG_LINES li')]
    .some((li) => li.textContent.startsWith('OnAsyncBoundsRetrieved')));
  await page.evaluate(() => OVHost.idle());
  assert.deepEqual(await page.evaluate(() => window.__violations), []);
  assert.equal(await page.locator('[onclick],[oninput]').count(), 0);
  assert.deepEqual(page.scriptErrors, []);
  await context.close();
});

test('answer scripts run once each, in order, past a failing one, with no violation', async () => {
  const { page, context } = await openWatched(urlOf(probes), { allowConsoleErrors: true });
  const errors = [];
  page.on('console', (msg) => { if (msg.type() === 'error') errors.push(msg.text()); });
  assert.equal(await page.evaluate(() => OVTest.started), 2);
  const log = await page.evaluate(async () => {
    PROBE1Fire('x', 'Scripts');
    PROBE1Fire('y', 'Echo');
    await OVHost.idle();
    return OVTest.log.slice();
  });
  assert.deepEqual(log, ['first', 'wrapped', 'a]]>b', true, 'PROBE1=y']);
  assert.equal(await page.evaluate(() => window.ovDeclaredByResponse), 42);
  assert.equal(errors.filter((text) => text.includes('a response script failed') &&
    text.includes('planned script failure')).length, 1);
  // The scripts ran through elements of their own, which are gone again.
  assert.equal(await page.evaluate(() => document.querySelectorAll('head script:not([src])').length), 0);
  assert.deepEqual(await page.evaluate(() => window.__violations), []);
  assert.deepEqual(page.scriptErrors, []);
  await context.close();
});
